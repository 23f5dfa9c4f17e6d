/*
 * Converts a 128-bit class identity between its fields, registry text, a 16-byte block and a hash.
 * The text form shows the numeric fields highest digit first, while the byte form stores them
 * little-endian, so the two differ in byte order for the first three fields. Parsing reports
 * failure only by giving the null GUID, which callers can test with isNull().
 */
#include "dzguid.h"

#include <QtEndian>

#include <cstring>

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits starting at `pos`; false on any non-hex character.
bool readHex(const QString& text, int pos, int digits, quint64* value)
{
    quint64 v = 0;
    for (int i = 0; i < digits; ++i) {
        const int h = hexValue(text.at(pos + i));
        if (h < 0)
            return false;
        // Each digit moves the earlier ones up four bits: "1F" gives 1, then 16 + 15 = 31. Up to
        // 16 digits fit in the result.
        v = (v << 4) | quint64(h);
    }
    *value = v;
    return true;
}

} // namespace

DzGUID::DzGUID(quint32 data1, quint16 data2, quint16 data3, const std::array<quint8, 8>& data4)
    : m_data1(data1), m_data2(data2), m_data3(data3), m_data4(data4)
{
}

DzGUID DzGUID::fromString(const QString& text)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    // 0        9    14   19   24          37
    if (text.size() != 38 || text.at(0) != QLatin1Char('{') || text.at(37) != QLatin1Char('}'))
        return DzGUID();
    // The length was tested first, so these fixed positions, and those read below, lie inside the
    // text.
    for (int dash : {9, 14, 19, 24}) {
        if (text.at(dash) != QLatin1Char('-'))
            return DzGUID();
    }
    quint64 d1, d2, d3, d4a, d4b;
    if (!readHex(text, 1, 8, &d1) || !readHex(text, 10, 4, &d2) || !readHex(text, 15, 4, &d3) ||
        !readHex(text, 20, 4, &d4a) || !readHex(text, 25, 12, &d4b))
        return DzGUID();
    std::array<quint8, 8> d4;
    // The fourth group holds the first two bytes of data4, high byte first; the last group holds
    // the other six, from a shift of 40 bits down to 0.
    d4[0] = quint8(d4a >> 8);
    d4[1] = quint8(d4a);
    for (int i = 0; i < 6; ++i)
        d4[2 + i] = quint8(d4b >> (8 * (5 - i)));
    return DzGUID(quint32(d1), quint16(d2), quint16(d3), d4);
}

DzGUID DzGUID::fromLegacyClassID(quint32 legacyId)
{
    return DzGUID(legacyId, 0x0000, 0x0000, {0xC0, 0x00, 'L', 'e', 'g', 'a', 'c', 'y'});
}

QString DzGUID::toString() const
{
    QString s = QStringLiteral("{%1-%2-%3-")
                    .arg(m_data1, 8, 16, QLatin1Char('0'))
                    .arg(m_data2, 4, 16, QLatin1Char('0'))
                    .arg(m_data3, 4, 16, QLatin1Char('0'));
    // The dash after two bytes separates the fourth group from the fifth.
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            s += QLatin1Char('-');
        s += QStringLiteral("%1").arg(m_data4[i], 2, 16, QLatin1Char('0'));
    }
    s += QLatin1Char('}');
    return s.toUpper();
}

bool DzGUID::isNull() const
{
    return m_data1 == 0 && m_data2 == 0 && m_data3 == 0 && m_data4 == std::array<quint8, 8>{};
}

void DzGUID::toBytes(char* out16) const
{
    // The byte order is fixed whatever the machine: 0x11223344 is stored as 44 33 22 11. The
    // caller provides 16 bytes.
    qToLittleEndian(m_data1, out16);
    qToLittleEndian(m_data2, out16 + 4);
    qToLittleEndian(m_data3, out16 + 6);
    std::memcpy(out16 + 8, m_data4.data(), 8);
}

DzGUID DzGUID::fromBytes(const char* in16)
{
    std::array<quint8, 8> d4;
    std::memcpy(d4.data(), in16 + 8, 8);
    return DzGUID(qFromLittleEndian<quint32>(in16), qFromLittleEndian<quint16>(in16 + 4),
                  qFromLittleEndian<quint16>(in16 + 6), d4);
}

size_t qHash(const DzGUID& guid, size_t seed) noexcept
{
    char bytes[16];
    // Equal GUIDs give equal bytes and therefore equal hashes for the same seed, as QHash
    // requires.
    guid.toBytes(bytes);
    return qHashBits(bytes, sizeof bytes, seed);
}
