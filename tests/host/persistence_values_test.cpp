// The typed-value layer of the scene file: values written by DzOutFile inside numbered sections
// and read back by DzInFile from one object's block.

#include "dzbase.h"
#include "dzinfile.h"
#include "dzoutfile.h"
#include "dzvec3.h"

#include <QList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Records what the reader hands to an object.
class Recorder : public DzBase
{
public:
    // Runs inside loadSection, so it can read the values of the current section. Left unset, the
    // section is recorded and its values stay unread.
    std::function<void(DzInFile*, int)> onSection;
    QList<int> sections;
    struct Ptr
    {
        int section;
        int index;
        DzBase* object;
    };
    // Holds one entry per setPointer call in call order, null objects included, so its size also
    // shows when a pointer arrived.
    QList<Ptr> pointers;

    void loadSection(DzInFile* in, int id) override
    {
        // The id is recorded before the callback runs, so a section shows up here even when the
        // callback ignores it.
        sections.append(id);
        if (onSection)
            onSection(in, id);
    }
    void setPointer(DzInFile*, int section, int index, DzBase* object) override
    {
        pointers.append({section, index, object});
    }
};

// A tagged value: type says which one of the members below counts, and the others keep their
// defaults. It lets one table mix all the types.
struct Value
{
    enum Type { Int, Float, Double, Bool, String, Vec } type = Int;
    int i = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    QString s;
    DzVec3 v;
};

Value make(Value::Type type, const std::function<void(Value&)>& fill)
{
    Value v;
    v.type = type;
    fill(v);
    return v;
}
Value vInt(int i)
{
    return make(Value::Int, [&](Value& v) { v.i = i; });
}
Value vFloat(float f)
{
    return make(Value::Float, [&](Value& v) { v.f = f; });
}
Value vDouble(double d)
{
    return make(Value::Double, [&](Value& v) { v.d = d; });
}
Value vBool(bool b)
{
    return make(Value::Bool, [&](Value& v) { v.b = b; });
}
Value vString(const QString& s)
{
    return make(Value::String, [&](Value& v) { v.s = s; });
}
Value vVec(float x, float y, float z)
{
    return make(Value::Vec, [&](Value& v) { v.v = DzVec3(x, y, z); });
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Must cover the same types as expectRead. A type missing here writes nothing, and each later read
// in the section would then meet the wrong value.
void write(DzOutFile& out, const Value& v)
{
    switch (v.type) {
    case Value::Int:
        out.writeInt(v.i);
        break;
    case Value::Float:
        out.writeFloat(v.f);
        break;
    case Value::Double:
        out.writeDouble(v.d);
        break;
    case Value::Bool:
        out.writeBool(v.b);
        break;
    case Value::String:
        out.writeString(v.s);
        break;
    case Value::Vec:
        out.writeVec(v.v);
        break;
    }
}

// Reads v's type and checks the value came back bit for bit.
void expectRead(DzInFile* in, const Value& v, int row)
{
    // Starts false, so the final check passes only if the reader sets it to true.
    bool ok = false;
    switch (v.type) {
    case Value::Int:
        EXPECT_EQ(in->readInt(&ok), v.i) << row;
        break;
    case Value::Float:
        EXPECT_TRUE(sameBits(in->readFloat(&ok), v.f)) << row;
        break;
    case Value::Double:
        EXPECT_TRUE(sameBits(in->readDouble(&ok), v.d)) << row;
        break;
    case Value::Bool:
        EXPECT_EQ(in->readBool(&ok), v.b) << row;
        break;
    case Value::String:
        // QString's == treats null and empty strings as equal, so this doesn't tell which of the
        // two came back.
        EXPECT_EQ(in->readString(&ok), v.s) << row;
        break;
    case Value::Vec: {
        const DzVec3 r = in->readVec(&ok);
        EXPECT_TRUE(sameBits(r.x(), v.v.x()) && sameBits(r.y(), v.v.y()) &&
                    sameBits(r.z(), v.v.z()))
            << row;
        break;
    }
    }
    EXPECT_TRUE(ok) << row;
}

// Loads a whole block into target. The objects count is the limit that pointer ids are checked
// against, while targets supplies the objects themselves. Returns false, without calling
// loadSection, when setBlock refuses the block.
bool readBlock(const QByteArray& block, Recorder* target, quint32 objects = 0,
               const QList<DzBase*>& targets = {}, QString* error = nullptr)
{
    DzInFile in;
    // Must come before loadObject, because readPointer resolves its object while the section is
    // being read.
    in.setPointerTargets(targets);
    if (!in.setBlock(block, 0, -1, objects, error))
        return false;
    in.loadObject(target);
    return true;
}

} // namespace

TEST(DzOutFileValues, RoundTripEveryTypeBitForBit)
{
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    // The rows favour values that a careless conversion would alter: integer limits, negative
    // zero, denormals, infinity, NaN, text with a surrogate pair, and a string with a nul inside,
    // which a terminator-based length would cut short.
    const Value table[] = {
        vInt(0),
        vInt(-1),
        vInt(std::numeric_limits<int>::min()),
        vInt(std::numeric_limits<int>::max()),
        vFloat(0.1f),
        vFloat(-0.0f),
        vFloat(std::numeric_limits<float>::denorm_min()),
        vFloat(std::numeric_limits<float>::infinity()),
        vFloat(nanF),
        vDouble(0.1),
        vDouble(-1.0e308),
        vDouble(std::numeric_limits<double>::denorm_min()),
        vBool(true),
        vBool(false),
        vString(QString()),
        vString(QStringLiteral("lForeArm")),
        vString(QString::fromUtf8("Ma\xC3\xAFs \xE2\x86\x92 \xF0\x9F\x98\x80")),
        vString(QString(QChar(0)) + "after nul"),
        vVec(1.5f, -2.25f, 99.24f),
        vVec(-0.0f, nanF, 3.0e38f),
    };

    DzOutFile out;
    // All rows share one section, so a read that took too few or too many bytes would also upset
    // the rows after it.
    out.startSection(7);
    for (const Value& v : table)
        write(out, v);
    out.endSection();

    Recorder r;
    r.onSection = [&](DzInFile* in, int) {
        // Values carry a type but no name, so they have to be read in the order they were written.
        for (int row = 0; row < int(std::size(table)); ++row)
            expectRead(in, table[row], row);
        EXPECT_TRUE(in->atSectionEnd());
    };
    ASSERT_TRUE(readBlock(out.takeBlock(), &r));
    // The checks on the rows live in the callback. If it never ran they would pass unnoticed, and
    // this line catches that.
    EXPECT_EQ(r.sections, QList<int>{7});
}

TEST(DzOutFileValues, OneValueSectionsCarryTheirValue)
{
    DzBase target;
    DzOutFile out;
    out.writeStringSection(514, QStringLiteral("Layer 1"));
    out.writeBoolSection(521, false);
    out.writeBoolSection(522, true);
    out.writeVecSection(531, DzVec3(1.0f, 2.0f, 3.0f));
    out.writePointerSection(512, &target);
    // Index 4 differs from the default, so the check further down proves that the index is stored
    // for a null pointer too.
    out.writePointerSection(515, nullptr, 4);

    Recorder r;
    r.onSection = [](DzInFile* in, int id) {
        switch (id) {
        case 514:
            EXPECT_EQ(in->readString(), QString("Layer 1"));
            break;
        case 521:
            EXPECT_FALSE(in->readBool());
            break;
        case 522:
            EXPECT_TRUE(in->readBool());
            break;
        case 531: {
            const DzVec3 v = in->readVec();
            EXPECT_EQ(v.x(), 1.0f);
            EXPECT_EQ(v.y(), 2.0f);
            EXPECT_EQ(v.z(), 3.0f);
            break;
        }
        default:
            // A result of 0 means success. The object itself doesn't come back from this call but
            // goes to setPointer.
            EXPECT_EQ(in->readPointer(), 0) << id;
            break;
        }
        EXPECT_TRUE(in->atSectionEnd()) << id;
    };
    // The null pointer adds no entry, so the table holds one object and the block is read with a
    // count of 1.
    ASSERT_EQ(out.getPointerTargets(), QList<DzBase*>{&target});
    ASSERT_TRUE(readBlock(out.takeBlock(), &r, 1, out.getPointerTargets()));
    // Sections arrive in the order written, not sorted by id: 512 follows 531.
    EXPECT_EQ(r.sections, (QList<int>{514, 521, 522, 531, 512, 515}));
    ASSERT_EQ(r.pointers.size(), 2);
    EXPECT_EQ(r.pointers[0].section, 512);
    EXPECT_EQ(r.pointers[0].index, 0);
    EXPECT_EQ(r.pointers[0].object, &target);
    // A null pointer still reaches setPointer, as null, with its index.
    EXPECT_EQ(r.pointers[1].section, 515);
    EXPECT_EQ(r.pointers[1].index, 4);
    EXPECT_EQ(r.pointers[1].object, nullptr);
}

TEST(DzInFileValues, ReadPointerResolvesAtOnceAndStopsAtTheFirstNonPointer)
{
    DzBase a, b;
    DzOutFile out;
    out.startSection(530);
    out.writeInt(3);
    out.writePointer(&a, 0);
    out.writePointer(nullptr, 1);
    out.writePointer(&b, 2);
    out.writeDouble(0.5); // not a pointer: ends the pointer run
    // This is the second use of a. The block is read with an object count of 2, so a repeated
    // target has to share its table entry instead of adding a third.
    out.writePointer(&a, 9);
    out.endSection();

    Recorder r;
    QList<int> pointersSeenAfterEachRead;
    r.onSection = [&](DzInFile* in, int) {
        EXPECT_EQ(in->readInt(), 3);
        // Takes the pointers to a, null and b, then stops at the double. The failed call consumes
        // nothing, which is why readDouble below still finds 0.5.
        while (in->readPointer() == 0)
            pointersSeenAfterEachRead.append(r.pointers.size());
        EXPECT_EQ(in->readDouble(), 0.5);
        EXPECT_EQ(in->readPointer(), 0);
        EXPECT_NE(in->readPointer(), 0); // end of section
        // Asking again at the end must fail the same way, so a loop on readPointer can't run on
        // into another section.
        EXPECT_NE(in->readPointer(), 0);
    };
    ASSERT_TRUE(readBlock(out.takeBlock(), &r, 2, out.getPointerTargets()));
    // setPointer ran inside each readPointer call, not later.
    EXPECT_EQ(pointersSeenAfterEachRead, (QList<int>{1, 2, 3}));
    // Three come from the loop and the fourth from the read after the double.
    ASSERT_EQ(r.pointers.size(), 4);
    const DzBase* expected[] = {&a, nullptr, &b, &a};
    const int indexes[] = {0, 1, 2, 9};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.pointers[i].section, 530);
        EXPECT_EQ(r.pointers[i].index, indexes[i]);
        EXPECT_EQ(r.pointers[i].object, expected[i]);
    }
}

TEST(DzInFileValues, MisreadGivesZeroAndConsumesNothing)
{
    DzOutFile out;
    out.startSection(1);
    out.writeString(QStringLiteral("name"));
    out.writeFloat(2.5f);
    out.endSection();

    Recorder r;
    r.onSection = [](DzInFile* in, int) {
        // Starts true here, so the checks prove that a failed read clears it.
        bool ok = true;
        EXPECT_EQ(in->readInt(&ok), 0);
        EXPECT_FALSE(ok);
        EXPECT_EQ(in->readVec(&ok).x(), 0.0f);
        EXPECT_FALSE(ok);
        EXPECT_NE(in->readPointer(), 0);
        EXPECT_EQ(in->readString(&ok), QString("name")); // still there
        EXPECT_TRUE(ok);
        EXPECT_EQ(in->readDouble(&ok), 0.0); // a float is not a double
        EXPECT_FALSE(ok);
        EXPECT_EQ(in->readFloat(&ok), 2.5f);
        EXPECT_TRUE(ok);
        // Past the end.
        EXPECT_TRUE(in->atSectionEnd());
        EXPECT_EQ(in->readString(&ok), QString());
        EXPECT_FALSE(ok);
        EXPECT_FALSE(in->readBool(&ok));
        EXPECT_FALSE(ok);
        // Filled with sevens so that the zeros checked below must have been put there by the
        // failed read.
        double d[4] = {7, 7, 7, 7};
        EXPECT_FALSE(in->readDoubles(d, 4));
        EXPECT_EQ(d[0], 0.0);
        EXPECT_EQ(d[3], 0.0);
        // Seven calls fail in this callback but the count is nine, so the counter doesn't simply
        // add one per failed call.
        EXPECT_EQ(in->getNumReadErrors(), 9);
    };
    ASSERT_TRUE(readBlock(out.takeBlock(), &r));
}

TEST(DzInFileValues, UnknownAndPartlyReadSectionsAreSkipped)
{
    // [1: int 11, int 12] [900: string, vec, pointer] [2: double] [0xFFFF: empty] [3: bool]
    DzOutFile out;
    out.startSection(1);
    out.writeInt(11);
    out.writeInt(12);
    out.endSection();
    out.startSection(900);
    out.writeString(QStringLiteral("from a newer writer"));
    out.writeVec(DzVec3(1.0f, 2.0f, 3.0f));
    // Gives the unread section a pointer, so the test can show that skipping it makes no
    // setPointer call.
    out.writePointer(nullptr, 0);
    out.endSection();
    out.startSection(2);
    out.writeDouble(-4.75);
    out.endSection();
    out.startSection(0xFFFF);
    out.endSection();
    out.writeBoolSection(3, true);

    // A reader that knows ids 1, 2 and 3 and reads only the first value of section 1.
    Recorder r;
    // Holds doubles so that the int, the double and the bool, stored as 1 or 0, fit in one list.
    QList<double> got;
    r.onSection = [&](DzInFile* in, int id) {
        if (id == 1)
            got.append(in->readInt());
        else if (id == 2)
            got.append(in->readDouble());
        else if (id == 3)
            got.append(in->readBool() ? 1 : 0);
    };
    ASSERT_TRUE(readBlock(out.takeBlock(), &r));
    // Ids the callback doesn't know are still passed to loadSection, and so is the empty section,
    // whose id is the highest that 16 bits can hold.
    EXPECT_EQ(r.sections, (QList<int>{1, 900, 2, 0xFFFF, 3}));
    EXPECT_EQ(got, (QList<double>{11, -4.75, 1}));
    EXPECT_TRUE(r.pointers.isEmpty());
}

TEST(DzOutFileValues, MisuseIsRepairedSoTheBlockStaysReadable)
{
    DzOutFile out;
    out.writeInt(1);  // outside a section: dropped
    out.endSection(); // nothing open: ignored
    out.startSection(5);
    out.writeInt(5);
    out.startSection(6); // closes 5 first
    out.writeInt(6);
    out.startSection(0x10000); // out of range: closes 6, drops itself
    out.writeInt(99);
    out.startSection(-1);
    out.writeInt(98);
    out.startSection(8);
    out.writeInt(8); // left open: takeBlock closes it

    Recorder r;
    QList<int> values;
    r.onSection = [&](DzInFile* in, int) {
        // Reads everything in each section, so a stray value would show. Had 99 been added to
        // section 6, the list would be 5, 6, 99, 8.
        while (!in->atSectionEnd())
            values.append(in->readInt());
    };
    ASSERT_TRUE(readBlock(out.takeBlock(), &r));
    EXPECT_EQ(r.sections, (QList<int>{5, 6, 8}));
    EXPECT_EQ(values, (QList<int>{5, 6, 8}));
    // The first takeBlock handed over the data and left the writer empty.
    EXPECT_TRUE(out.takeBlock().isEmpty());
}

TEST(DzInFileBlock, DamagedBlocksAreRefused)
{
    DzBase a;
    DzOutFile out;
    out.startSection(1);
    out.writeInt(42);
    out.writeString(QStringLiteral("abc"));
    out.writePointer(&a, 0);
    out.endSection();
    const QByteArray good = out.takeBlock();
    // Layout: [id u16][len u32] | 01 int32 | 05 u32=3 'abc' | 07 u32 id, i32 index
    //          0       2          6          11              19
    ASSERT_EQ(good.size(), 6 + 5 + 8 + 9);
    // The undamaged block must be accepted first, or the refusals below would prove nothing about
    // the damage.
    ASSERT_TRUE(DzInFile().setBlock(good, 0, -1, 1));

    struct Case
    {
        const char* what;
        std::function<void(QByteArray&)> damage;
        quint32 objects;
    };
    // Offsets follow the layout above, low byte first. The section holds 22 bytes, so adding 1 at
    // offset 2 claims 23, one past the end, and taking 2 away cuts into the pointer. Offset 12 is
    // the low byte of the string length, and offset 20 that of the pointer id, which becomes 5
    // with only one object.
    const Case cases[] = {
        {"section length past the end", [](QByteArray& b) { b[2] = char(b[2] + 1); }, 1},
        {"huge section length", [](QByteArray& b) { b[5] = char(0x80); }, 1},
        {"header cut off", [](QByteArray& b) { b.append(char(1)); }, 1},
        {"unknown value type", [](QByteArray& b) { b[6] = char(0x42); }, 1},
        {"string longer than its section", [](QByteArray& b) { b[12] = char(200); }, 1},
        {"value cut by a shorter section", [](QByteArray& b) { b[2] = char(b[2] - 2); }, 1},
        {"pointer to an object beyond the table", [](QByteArray&) {}, 0},
        {"pointer id damaged", [](QByteArray& b) { b[20] = char(5); }, 1},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so the changes don't add up.
        QByteArray bad = good;
        c.damage(bad);
        DzInFile in;
        QString error;
        EXPECT_FALSE(in.setBlock(bad, 0, -1, c.objects, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        // A refused block must leave no sections behind, not even those ahead of the damage.
        EXPECT_EQ(in.getNumSections(), 0) << c.what;
    }
    // A range that lies outside the data.
    EXPECT_FALSE(DzInFile().setBlock(good, 4, good.size(), 1));
}
