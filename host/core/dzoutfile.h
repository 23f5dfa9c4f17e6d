#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class DzBase;
class DzVec3;

// Writes the typed values of one object into numbered sections. The scene file writer
// (dzscenefile.h) hands one to every object's DzBase::save; the byte encoding is described next to
// the scene file code (dzsceneformat.cpp).
//
// A section is opened with startSection(id) and closed with endSection(); values are written in
// order inside it, each with its type, and the section records its length, so a reader can skip a
// section it does not know. Section ids are 16-bit (0 to 0xFFFF); ids 0xFF00 and up are the
// host's own. The write*Section calls write a whole section holding one value.
//
// Misuse is reported with qWarning and repaired so that the output stays readable: a value
// written outside a section is dropped, a section opened while another is open closes the open
// one first, endSection without a section is ignored, an id out of range drops the section.
class DzOutFile
{
public:
    // Reserved ids start here; an object's own sections use ids below.
    static constexpr int HOST_SECTION_BASE = 0xFF00;

    DzOutFile();
    virtual ~DzOutFile();

    DzOutFile(const DzOutFile&) = delete;
    DzOutFile& operator=(const DzOutFile&) = delete;

    void startSection(int id);
    void endSection();
    bool isSectionOpen() const { return m_sectionStart >= 0; }

    void writeInt(int value);
    void writeFloat(float value);
    void writeDouble(double value);
    void writeBool(bool value);
    void writeString(const QString& value);
    void writeVec(const DzVec3& value);
    // A reference to object (null allowed) with the caller's index; the reader hands both back
    // through DzBase::setPointer on the object being read. The object itself is saved by the
    // scene file when it can be (see dzscenefile.h); otherwise the reader receives null.
    void writePointer(DzBase* object, int index);

    void writeStringSection(int id, const QString& value);
    void writePointerSection(int id, DzBase* object, int index = 0);
    void writeBoolSection(int id, bool value);
    void writeVecSection(int id, const DzVec3& value);

    // The sections written since the last call, closing an open section (with a warning).
    QByteArray takeBlock();

    // Objects named by pointers when no scene writer assigns ids: the id of a pointer is its
    // object's position in this list (first written first). A scene writer overrides
    // pointerTarget and keeps its own table.
    const QList<DzBase*>& getPointerTargets() const { return m_targets; }

    // Type tags of the stored values.
    enum ValueType : unsigned char {
        IntValue = 1,     // int32
        FloatValue = 2,   // IEEE single
        DoubleValue = 3,  // IEEE double
        BoolValue = 4,    // one byte, 0 or 1
        StringValue = 5,  // uint32 byte count, then UTF-8 bytes
        VecValue = 6,     // three IEEE singles x, y, z
        PointerValue = 7, // uint32 object id (NullObjectId for none), int32 index
    };
    static constexpr quint32 NullObjectId = 0xFFFFFFFFu;

protected:
    // The id under which object is written; NullObjectId writes a null pointer. The base numbers
    // objects in order of first appearance (getPointerTargets()).
    virtual quint32 pointerTarget(DzBase* object);

private:
    bool canWriteValue(const char* what);
    void putTag(ValueType type);
    void putU32(quint32 v);

    QByteArray m_block;
    qsizetype m_sectionStart = -1; // offset of the open section's header in m_block
    QList<DzBase*> m_targets;
    QHash<DzBase*, quint32> m_targetIds;
};
