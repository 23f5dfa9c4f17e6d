/*
 * Encodes typed values into a growing byte buffer of length-prefixed sections, little-endian
 * throughout. startSection appends a header with a zero length and remembers its offset, the write
 * calls append a tag byte and payload, and endSection goes back to fill in the length. The shared
 * state is m_sectionStart: it is -1 between sections, and canWriteValue drops values while it is.
 * takeBlock hands over the bytes and leaves the buffer empty, while the pointer table carries on
 * across blocks.
 */
#include "dzoutfile.h"

#include "dzbase.h"
#include "dzvec3.h"

#include <QtDebug>
#include <QtEndian>

#include <cstring>

namespace {

// Section header: uint16 id, uint32 payload length.
constexpr int kSectionHeaderSize = 6;

} // namespace

DzOutFile::DzOutFile() = default;

DzOutFile::~DzOutFile() = default;

void DzOutFile::startSection(int id)
{
    if (isSectionOpen()) {
        qWarning("DzOutFile::startSection(%d): section still open, closing it", id);
        endSection();
    }
    // Checked after the open section was closed, so a bad id still ends the previous section and
    // leaves none open. The write*Section calls test isSectionOpen for this case.
    if (id < 0 || id > 0xFFFF) {
        qWarning("DzOutFile::startSection(%d): section id out of range, section dropped", id);
        return;
    }
    // An offset and not a pointer, because later appends may move the buffer.
    m_sectionStart = m_block.size();
    char header[kSectionHeaderSize];
    qToLittleEndian<quint16>(quint16(id), header);
    qToLittleEndian<quint32>(0, header + 2); // length, patched by endSection
    m_block.append(header, kSectionHeaderSize);
}

void DzOutFile::endSection()
{
    if (!isSectionOpen()) {
        qWarning("DzOutFile::endSection: no open section");
        return;
    }
    // The header does not count: a section at offset 0 holding one int ends at 11 bytes, so the
    // length is 11 - 0 - 6 = 5 (tag and four bytes).
    const quint32 length = quint32(m_block.size() - m_sectionStart - kSectionHeaderSize);
    qToLittleEndian<quint32>(length, m_block.data() + m_sectionStart + 2);
    m_sectionStart = -1;
}

bool DzOutFile::canWriteValue(const char* what)
{
    if (isSectionOpen())
        return true;
    qWarning("DzOutFile::%s: no open section, value dropped", what);
    return false;
}

void DzOutFile::putTag(ValueType type)
{
    m_block.append(char(type));
}

void DzOutFile::putU32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    m_block.append(b, 4);
}

void DzOutFile::writeInt(int value)
{
    if (!canWriteValue("writeInt"))
        return;
    putTag(IntValue);
    putU32(quint32(qint32(value)));
}

void DzOutFile::writeFloat(float value)
{
    if (!canWriteValue("writeFloat"))
        return;
    quint32 bits;
    // Copies the bit pattern, so NaN and negative zero are stored exactly.
    std::memcpy(&bits, &value, 4);
    putTag(FloatValue);
    putU32(bits);
}

void DzOutFile::writeDouble(double value)
{
    if (!canWriteValue("writeDouble"))
        return;
    quint64 bits;
    std::memcpy(&bits, &value, 8);
    char b[8];
    qToLittleEndian(bits, b);
    putTag(DoubleValue);
    m_block.append(b, 8);
}

void DzOutFile::writeBool(bool value)
{
    if (!canWriteValue("writeBool"))
        return;
    putTag(BoolValue);
    m_block.append(char(value ? 1 : 0));
}

void DzOutFile::writeString(const QString& value)
{
    if (!canWriteValue("writeString"))
        return;
    const QByteArray utf8 = value.toUtf8();
    putTag(StringValue);
    // Counts UTF-8 bytes, not characters: "é" is one QChar but gives 2. Null and empty strings
    // both give 0.
    putU32(quint32(utf8.size()));
    m_block.append(utf8);
}

void DzOutFile::writeVec(const DzVec3& value)
{
    if (!canWriteValue("writeVec"))
        return;
    putTag(VecValue);
    // One tag covers all three components, 13 bytes in total.
    for (int i = 0; i < 3; ++i) {
        const float f = value[i];
        quint32 bits;
        std::memcpy(&bits, &f, 4);
        putU32(bits);
    }
}

void DzOutFile::writePointer(DzBase* object, int index)
{
    if (!canWriteValue("writePointer"))
        return;
    // A null object takes no id from the table, but its index is still written.
    const quint32 id = object ? pointerTarget(object) : NullObjectId;
    putTag(PointerValue);
    putU32(id);
    putU32(quint32(qint32(index)));
}

void DzOutFile::writeStringSection(int id, const QString& value)
{
    startSection(id);
    if (isSectionOpen()) {
        writeString(value);
        endSection();
    }
}

void DzOutFile::writePointerSection(int id, DzBase* object, int index)
{
    startSection(id);
    if (isSectionOpen()) {
        writePointer(object, index);
        endSection();
    }
}

void DzOutFile::writeBoolSection(int id, bool value)
{
    startSection(id);
    if (isSectionOpen()) {
        writeBool(value);
        endSection();
    }
}

void DzOutFile::writeVecSection(int id, const DzVec3& value)
{
    startSection(id);
    if (isSectionOpen()) {
        writeVec(value);
        endSection();
    }
}

QByteArray DzOutFile::takeBlock()
{
    if (isSectionOpen()) {
        qWarning("DzOutFile: section left open by the object's save, closing it");
        endSection();
    }
    QByteArray block;
    block.swap(m_block);
    return block;
}

quint32 DzOutFile::pointerTarget(DzBase* object)
{
    auto it = m_targetIds.constFind(object);
    if (it != m_targetIds.constEnd())
        return *it;
    // Taken before the append, so the first object gets 0 and the id equals its list position. A
    // repeated object returned its earlier id above.
    const quint32 id = quint32(m_targets.size());
    m_targets.append(object);
    m_targetIds.insert(object, id);
    return id;
}
