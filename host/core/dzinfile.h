#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

class DzBase;
class DzVec3;

// Reads the typed values of one object's sections back, in the order they were written
// (DzOutFile). The scene file reader (dzscenefile.h) calls DzBase::loadSection once per stored
// section with this file positioned at the start of that section.
//
// Reading a value checks its stored type: a value of another type, or reading past the end of
// the section, gives the type's zero (0, 0.0, false, empty string, zero vector), sets *ok to false
// and consumes nothing, so one misread does not shift the values after it. Values left unread at
// the end of a section are skipped.
//
// readPointer reads the next pointer of the section and immediately calls setPointer on the
// object being read with the current section id, the stored index and the resolved object (null
// for a null pointer or an object that could not be re-created); it returns 0. When the next value
// is not a pointer, or the section holds no further value, it reads nothing and returns non-zero.
class DzInFile
{
public:
    DzInFile();
    virtual ~DzInFile();

    DzInFile(const DzInFile&) = delete;
    DzInFile& operator=(const DzInFile&) = delete;

    int readInt(bool* ok = nullptr);
    float readFloat(bool* ok = nullptr);
    double readDouble(bool* ok = nullptr);
    // Reads count doubles into values; false when fewer than count were stored (the missing ones
    // are set to 0).
    bool readDoubles(double* values, int count);
    bool readBool(bool* ok = nullptr);
    QString readString(bool* ok = nullptr);
    DzVec3 readVec(bool* ok = nullptr);
    int readPointer();

    // True when every value of the current section has been read.
    bool atSectionEnd() const;
    // Bytes of the current section not read yet (tags included), 0 outside a section. A count
    // read from a file sizes nothing beyond what these bytes can hold: an int takes 5 of them,
    // a pointer 9.
    qsizetype bytesLeftInSection() const { return m_end > m_pos ? m_end - m_pos : 0; }
    // Id of the section being read, -1 outside loadObject.
    int getCurrentSectionId() const { return m_sectionId; }
    // The object whose sections are being read (receiver of setPointer), or null.
    DzBase* getCurrentObject() const { return m_object; }
    // Values that could not be read as asked since this file was made.
    int getNumReadErrors() const { return m_readErrors; }

    // Format version of the file being read (set by the scene file reader; 0 when unset).
    int getFormatVersion() const { return m_formatVersion; }
    void setFormatVersion(int version) { m_formatVersion = version; }

    // Block layer, used by the scene file reader (and by tests on a single block).
    //
    // Takes the sections stored in data[offset, offset + length) (length -1: to the end) after
    // checking all of them: every section must lie inside the range, every value inside it must
    // be of a known type and lie inside its section, and every pointer must name an object id
    // below objectCount (or be null). On failure nothing is kept, *error says why, false.
    bool setBlock(const QByteArray& data, qsizetype offset, qsizetype length, quint32 objectCount,
                  QString* error = nullptr);
    int getNumSections() const { return int(m_sections.size()); }
    int getSectionId(int i) const;
    // The objects pointer ids name (entry i for id i; null entries stay null).
    void setPointerTargets(const QList<DzBase*>& targets) { m_targets = targets; }
    // Non-null objects readPointer has handed to setPointer so far.
    const QSet<DzBase*>& getDeliveredObjects() const { return m_delivered; }
    // Calls object->loadSection(this, id) for every section of the block, in stored order.
    void loadObject(DzBase* object);
    // Positions the file at the start of section i with receiver as the object being read, for
    // the host's own sections; false for an index out of range. endSection() leaves it.
    bool beginSection(int i, DzBase* receiver);
    void endSection();
    // Reads a pointer and returns its object without calling setPointer (the host's own
    // sections); null with *ok false when the next value is not a pointer.
    DzBase* readPointerObject(int* index = nullptr, bool* ok = nullptr);

private:
    struct Section
    {
        int id;
        qsizetype begin; // first payload byte in m_data
        qsizetype end;   // one past the last
    };

    // Position of the next value's payload when it has type `type`, else -1 (and counts the
    // error, clears *ok).
    qsizetype take(unsigned char type, qsizetype payload, bool* ok);
    DzBase* targetAt(qsizetype payloadPos, int* index) const;
    bool nextIs(unsigned char type) const;

    QByteArray m_data;
    QList<Section> m_sections;
    QList<DzBase*> m_targets;
    QSet<DzBase*> m_delivered;
    DzBase* m_object = nullptr;
    int m_sectionId = -1;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    int m_readErrors = 0;
    int m_formatVersion = 0;
};
