#pragma once

#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

#include <array>

// A 128-bit class identity. Saved scene files name scene-data and element-data classes by it,
// so a class's value must never change once files exist that use it.
//
// Layout (as in the registry text form): data1 (32 bits), data2 (16), data3 (16), data4 (8 bytes).
class DzGUID
{
public:
    // The null GUID (all bits zero).
    DzGUID() = default;
    DzGUID(quint32 data1, quint16 data2, quint16 data3, const std::array<quint8, 8>& data4);

    // Parses the registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits in any
    // letter case, braces required, no surrounding blanks). Any other text gives the null GUID.
    static DzGUID fromString(const QString& text);

    // Maps a 32-bit legacy class identifier into a GUID:
    //     {IIIIIIII-0000-0000-C000-4C6567616379}
    // where IIIIIIII is the identifier in hex and the last eight bytes spell C0 00 "Legacy".
    // Generated GUIDs never carry version 0 (the top nibble of data3), so these values cannot
    // meet one made by a GUID generator. Legacy identifier 0 still gives a non-null GUID.
    static DzGUID fromLegacyClassID(quint32 legacyId);

    // The registry text form, upper-case hex, with braces.
    QString toString() const;

    bool isNull() const;

    quint32 getData1() const { return m_data1; }
    quint16 getData2() const { return m_data2; }
    quint16 getData3() const { return m_data3; }
    const std::array<quint8, 8>& getData4() const { return m_data4; }

    // 16 bytes: data1, data2, data3 little-endian, then data4 as stored. Used by the scene file.
    void toBytes(char* out16) const;
    static DzGUID fromBytes(const char* in16);

    friend bool operator==(const DzGUID& a, const DzGUID& b)
    {
        return a.m_data1 == b.m_data1 && a.m_data2 == b.m_data2 && a.m_data3 == b.m_data3 &&
               a.m_data4 == b.m_data4;
    }
    friend bool operator!=(const DzGUID& a, const DzGUID& b) { return !(a == b); }

private:
    quint32 m_data1 = 0;
    quint16 m_data2 = 0;
    quint16 m_data3 = 0;
    std::array<quint8, 8> m_data4{};
};

size_t qHash(const DzGUID& guid, size_t seed = 0) noexcept;
