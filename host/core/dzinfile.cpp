/*
 * Checks a block of tagged binary values once, then hands them out section by section to the
 * objects that read them. Each section is a little-endian id and size followed by values, each
 * value a type byte and its payload. setBlock walks every value before accepting the block, so the
 * read methods compare only the tag and rely on sizes already proven. They share one cursor,
 * opened on a section by loadObject or beginSection; while it is closed, every read fails as a
 * mismatch.
 */
#include "dzinfile.h"

#include "dzbase.h"
#include "dzcoretext.h"
#include "dzoutfile.h"
#include "dzvec3.h"

#include <QtEndian>

#include <cstring>

namespace {

// A 16-bit id followed by a 32-bit payload size.
constexpr qsizetype kSectionHeaderSize = 6;

// Payload size of a value of the given type at p (bytes after the tag), or -1 when the type is
// unknown or the value does not fit before end.
qsizetype payloadSize(const char* p, const char* end, unsigned char type)
{
    const qsizetype room = end - p;
    qsizetype size = -1;
    switch (type) {
    case DzOutFile::IntValue:
    case DzOutFile::FloatValue:
        size = 4;
        break;
    case DzOutFile::DoubleValue:
        size = 8;
        break;
    case DzOutFile::BoolValue:
        size = 1;
        break;
    case DzOutFile::VecValue:
        size = 12;
        break;
    case DzOutFile::PointerValue:
        size = 8;
        break;
    case DzOutFile::StringValue:
        // The length prefix must itself fit before it can be read. With 10 bytes of room, a string
        // of length 7 needs 4 + 7 = 11 and is refused below.
        if (room < 4)
            return -1;
        size = 4 + qsizetype(qFromLittleEndian<quint32>(p));
        break;
    default:
        return -1;
    }
    return size <= room ? size : -1;
}

// The byte order is settled on the integer, and memcpy then moves the bits without breaking
// alignment or aliasing rules.
float floatAt(const char* p)
{
    const quint32 bits = qFromLittleEndian<quint32>(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

} // namespace

DzInFile::DzInFile() = default;

DzInFile::~DzInFile() = default;

bool DzInFile::setBlock(const QByteArray& data, qsizetype offset, qsizetype length,
                        quint32 objectCount, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // A negative length means everything from offset to the end of the data.
    if (length < 0)
        length = data.size() - offset;
    if (offset < 0 || length < 0 || offset + length > data.size())
        return fail(DzCoreText::blockLiesOutsideFile());

    // Sections gather in a local list, so a block refused halfway leaves the previous block, its
    // sections and the cursor untouched.
    QList<Section> sections;
    const char* base = data.constData();
    qsizetype pos = offset;
    const qsizetype end = offset + length;
    while (pos < end) {
        if (end - pos < kSectionHeaderSize)
            return fail(DzCoreText::sectionHeaderCutOff().arg(pos));
        const int id = qFromLittleEndian<quint16>(base + pos);
        const quint32 size = qFromLittleEndian<quint32>(base + pos + 2);
        const qsizetype begin = pos + kSectionHeaderSize;
        // The header check above keeps end - begin from being negative, so the unsigned comparison
        // holds.
        if (size > quint64(end - begin))
            return fail(DzCoreText::sectionByteClaimsBytes().arg(id).arg(pos).arg(size));
        // Every value must be whole and of a known type, so a reader never runs off a section.
        const char* p = base + begin;
        const char* sectionEnd = p + size;
        while (p < sectionEnd) {
            const unsigned char type = static_cast<unsigned char>(*p++);
            const qsizetype n = payloadSize(p, sectionEnd, type);
            if (n < 0)
                return fail(DzCoreText::sectionByteHoldsDamaged().arg(id).arg(pos));
            if (type == DzOutFile::PointerValue) {
                // The payload is a 32-bit object number, then a 32-bit index. Only the number is
                // checked here; the index reaches the receiver as stored.
                const quint32 target = qFromLittleEndian<quint32>(p);
                if (target != DzOutFile::NullObjectId && target >= objectCount)
                    return fail(
                        DzCoreText::sectionBytePointsObject().arg(id).arg(pos).arg(target).arg(
                            objectCount));
            }
            p += n;
        }
        sections.append(Section{id, begin, begin + qsizetype(size)});
        pos = begin + qsizetype(size);
    }
    // Sections hold offsets from the start of data, not pointers, so they stay valid for this
    // copy.
    m_data = data;
    m_sections = sections;
    m_pos = m_end = 0;
    m_sectionId = -1;
    return true;
}

int DzInFile::getSectionId(int i) const
{
    return i >= 0 && i < m_sections.size() ? m_sections.at(i).id : -1;
}

void DzInFile::loadObject(DzBase* object)
{
    if (!object)
        return;
    DzBase* previous = m_object;
    m_object = object;
    // The cursor is set from each section's own bounds, so values an object leaves unread do not
    // shift the next section.
    for (const Section& s : m_sections) {
        m_sectionId = s.id;
        m_pos = s.begin;
        m_end = s.end;
        object->loadSection(this, s.id);
    }
    m_object = previous;
    m_sectionId = -1;
    m_pos = m_end = 0;
}

// An index out of range changes nothing. With a null receiver, readPointer still consumes pointers
// but delivers none.
bool DzInFile::beginSection(int i, DzBase* receiver)
{
    if (i < 0 || i >= m_sections.size())
        return false;
    const Section& s = m_sections.at(i);
    m_object = receiver;
    m_sectionId = s.id;
    m_pos = s.begin;
    m_end = s.end;
    return true;
}

void DzInFile::endSection()
{
    m_object = nullptr;
    m_sectionId = -1;
    m_pos = m_end = 0;
}

bool DzInFile::atSectionEnd() const
{
    return m_pos >= m_end;
}

bool DzInFile::nextIs(unsigned char type) const
{
    return m_pos < m_end && static_cast<unsigned char>(m_data.at(m_pos)) == type;
}

// Returns the offset of the payload, or -1 on a mismatch, which leaves the cursor in place so
// another type can be tried. For an int with its tag at 20, it returns 21 and moves the cursor to
// 25.
qsizetype DzInFile::take(unsigned char type, qsizetype payload, bool* ok)
{
    // setBlock checked that a value of this tag fits, so only the tag needs checking here.
    if (!nextIs(type)) {
        ++m_readErrors;
        if (ok)
            *ok = false;
        return -1;
    }
    if (ok)
        *ok = true;
    const qsizetype at = m_pos + 1;
    m_pos = at + payload;
    return at;
}

int DzInFile::readInt(bool* ok)
{
    const qsizetype at = take(DzOutFile::IntValue, 4, ok);
    return at < 0 ? 0 : int(qFromLittleEndian<qint32>(m_data.constData() + at));
}

float DzInFile::readFloat(bool* ok)
{
    const qsizetype at = take(DzOutFile::FloatValue, 4, ok);
    return at < 0 ? 0.0f : floatAt(m_data.constData() + at);
}

double DzInFile::readDouble(bool* ok)
{
    const qsizetype at = take(DzOutFile::DoubleValue, 8, ok);
    if (at < 0)
        return 0.0;
    const quint64 bits = qFromLittleEndian<quint64>(m_data.constData() + at);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// A misread does not move the cursor, so after the first failure the remaining entries fail too:
// they become 0.0 and each counts as an error.
bool DzInFile::readDoubles(double* values, int count)
{
    bool all = true;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        values[i] = readDouble(&ok);
        all = all && ok;
    }
    return all;
}

bool DzInFile::readBool(bool* ok)
{
    const qsizetype at = take(DzOutFile::BoolValue, 1, ok);
    return at >= 0 && m_data.at(at) != 0;
}

QString DzInFile::readString(bool* ok)
{
    // The tag is tested before the length is read, since the bytes after another tag are not a
    // length.
    if (!nextIs(DzOutFile::StringValue)) {
        take(DzOutFile::StringValue, 0, ok); // counts the misread
        return QString();
    }
    const quint32 n = qFromLittleEndian<quint32>(m_data.constData() + m_pos + 1);
    const qsizetype at = take(DzOutFile::StringValue, 4 + qsizetype(n), ok);
    return QString::fromUtf8(m_data.constData() + at + 4, qsizetype(n));
}

DzVec3 DzInFile::readVec(bool* ok)
{
    const qsizetype at = take(DzOutFile::VecValue, 12, ok);
    if (at < 0)
        return DzVec3();
    const char* p = m_data.constData() + at;
    return DzVec3(floatAt(p), floatAt(p + 4), floatAt(p + 8));
}

// The index is filled in even when the number lies beyond the target list and the result is null.
DzBase* DzInFile::targetAt(qsizetype at, int* index) const
{
    const quint32 id = qFromLittleEndian<quint32>(m_data.constData() + at);
    if (index)
        *index = qFromLittleEndian<qint32>(m_data.constData() + at + 4);
    return id < quint32(m_targets.size()) ? m_targets.at(int(id)) : nullptr;
}

DzBase* DzInFile::readPointerObject(int* index, bool* ok)
{
    const qsizetype at = take(DzOutFile::PointerValue, 8, ok);
    if (at < 0) {
        if (index)
            *index = 0;
        return nullptr;
    }
    return targetAt(at, index);
}

// Returns 0 when a pointer was consumed and 1 when the next value is not one. Unlike
// readPointerObject, that second case is not counted as a misread, so a caller can loop until it
// gets 1.
int DzInFile::readPointer()
{
    if (!nextIs(DzOutFile::PointerValue))
        return 1;
    const qsizetype at = take(DzOutFile::PointerValue, 8, nullptr);
    int index = 0;
    DzBase* target = targetAt(at, &index);
    // The receiver is told of null targets too, but only real ones are recorded as delivered.
    if (m_object) {
        if (target)
            m_delivered.insert(target);
        m_object->setPointer(this, m_sectionId, index, target);
    }
    return 0;
}
