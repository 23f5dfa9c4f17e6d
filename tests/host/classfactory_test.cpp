/*
 * Checks the 16-byte class ids and the registry that finds class factories by them. The first half
 * covers reading and writing ids as text, the mapping of older 32-bit ids, and equality and
 * hashing. The second half registers factories built on the stack and looks them up by id or by
 * class name. The registry is shared by the whole process, so each test must take its factories
 * out again, by unregistering them or by letting them be destroyed.
 */
#include "dzclassfactory.h"
#include "dzguid.h"

#include <QObject>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

// ---- DzGUID ---------------------------------------------------------------------------------

TEST(DzGUID, ParsesRegistryTextFormAndWritesItBack)
{
    const DzGUID g = DzGUID::fromString("{0c1d2e3f-4A5B-6c7D-8E9f-A0B1C2D3E4F5}");
    ASSERT_FALSE(g.isNull());
    EXPECT_EQ(g.getData1(), 0x0C1D2E3Fu);
    EXPECT_EQ(g.getData2(), 0x4A5Bu);
    EXPECT_EQ(g.getData3(), 0x6C7Du);
    // The last eight bytes come from the final two groups of the text in reading order: 8E 9F from
    // the fourth group, then the six of the fifth. The input mixes upper and lower case, but the
    // text written back is upper case throughout.
    const std::array<quint8, 8> d4{0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5};
    EXPECT_EQ(g.getData4(), d4);
    EXPECT_EQ(g.toString(), QString("{0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5}"));
    EXPECT_EQ(DzGUID::fromString(g.toString()), g);
}

// Parsing reports failure only through the null id, and nothing read before the error may remain
// in it. The misplaced dash keeps the text at its full 38 characters, so checking the length alone
// would not catch it.
TEST(DzGUID, InvalidTextGivesNull)
{
    const char* cases[] = {
        "",
        "0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5",    // no braces
        "{0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5",   // no closing brace
        "{0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F}",   // one digit short
        "{0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F55}", // one digit long
        "{0C1D2E3F-4A5B-6C7D-8E9FA-0B1C2D3E4F5}",  // dash misplaced
        "{0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4G5}",  // non-hex digit
        " {0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5}", // leading blank
        "{0C1D2E3F+4A5B-6C7D-8E9F-A0B1C2D3E4F5}",  // wrong separator
    };
    for (const char* text : cases) {
        const DzGUID g = DzGUID::fromString(QString::fromLatin1(text));
        EXPECT_TRUE(g.isNull()) << text;
        EXPECT_EQ(g, DzGUID()) << text;
    }
    EXPECT_EQ(DzGUID().toString(), QString("{00000000-0000-0000-0000-000000000000}"));
}

// The old id becomes the first field and the rest is a fixed pattern, so even an old id of 0 gives
// an id that is not null.
TEST(DzGUID, LegacyClassIdMapsToTheDocumentedGuid)
{
    EXPECT_EQ(DzGUID::fromLegacyClassID(0x12AB34CD).toString(),
              QString("{12AB34CD-0000-0000-C000-4C6567616379}"));
    EXPECT_FALSE(DzGUID::fromLegacyClassID(0).isNull());

    // Consecutive legacy ids stay distinct, and none equals a generated (version 4) GUID that
    // happens to share data1.
    QSet<DzGUID> seen;
    for (quint32 id = 7000; id < 7004; ++id)
        seen.insert(DzGUID::fromLegacyClassID(id));
    EXPECT_EQ(seen.size(), 4);
    // 7000 is 1B58 in hex, so this id shares its first field with one in the set. It differs only
    // in the third group, 4000 against 0000, and that has to be enough to keep them apart.
    EXPECT_FALSE(seen.contains(DzGUID::fromString("{00001B58-0000-4000-C000-4C6567616379}")));
    EXPECT_TRUE(seen.contains(DzGUID::fromString("{00001B58-0000-0000-C000-4C6567616379}")));
}

TEST(DzGUID, EqualityAndHashFollowAllSixteenBytes)
{
    const DzGUID base = DzGUID::fromString("{11111111-2222-3333-4444-555555555555}");
    // Each variant differs from base in one field only.
    const char* variants[] = {
        "{11111112-2222-3333-4444-555555555555}", "{11111111-2223-3333-4444-555555555555}",
        "{11111111-2222-3334-4444-555555555555}", "{11111111-2222-3333-4445-555555555555}",
        "{11111111-2222-3333-4444-555555555556}",
    };
    QSet<DzGUID> set{base};
    for (const char* v : variants) {
        const DzGUID g = DzGUID::fromString(v);
        EXPECT_NE(g, base) << v;
        set.insert(g);
    }
    // The base and its five variants. If equality skipped a field, the variant that differs there
    // would be taken for the base and the set would be smaller.
    EXPECT_EQ(set.size(), 6);
    // Equal ids must hash equally under the same seed, or QSet would not find them.
    EXPECT_EQ(qHash(base, 7), qHash(DzGUID::fromString(base.toString()), 7));

    char bytes[16];
    // Writes exactly 16 raw bytes with no terminator, so the buffer needs no more room.
    base.toBytes(bytes);
    EXPECT_EQ(DzGUID::fromBytes(bytes), base);
}

// ---- DzClassFactory -------------------------------------------------------------------------

class ClassFactoryTestObject : public QObject
{
    Q_OBJECT
};

// A second class, so that two factories can be registered under different class names. Q_OBJECT
// gives each class its own meta-object, and having it in a .cpp file is why the generated moc file
// is included at the end.
class ClassFactoryOtherObject : public QObject
{
    Q_OBJECT
};

namespace {

// A factory for T that takes its class name from T's meta-object. The plain entry returns a new
// object that the caller owns; the entry with arguments makes nothing, so a test can tell which of
// the two was called.
template <class T> class TestFactory : public DzClassFactory
{
public:
    explicit TestFactory(const DzGUID& guid) : DzClassFactory(&T::staticMetaObject, guid) {}
    QObject* createInstance() override { return new T; }
    QObject* createInstance(const QVariantList&) override { return nullptr; }
};

const DzGUID kGuidA = DzGUID::fromString("{A0000000-0000-4000-8000-00000000000A}");
const DzGUID kGuidB = DzGUID::fromString("{B0000000-0000-4000-8000-00000000000B}");

} // namespace

TEST(DzClassFactory, CreatesThroughItsTwoEntries)
{
    TestFactory<ClassFactoryTestObject> f(kGuidA);
    EXPECT_EQ(f.getClassName(), QString("ClassFactoryTestObject"));
    EXPECT_EQ(f.getGUID(), kGuidA);
    std::unique_ptr<QObject> made(f.createInstance());
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->inherits("ClassFactoryTestObject"));
    EXPECT_EQ(f.createInstance(QVariantList{1}), nullptr);

    // The base class makes nothing through either entry.
    DzClassFactory plain(&ClassFactoryTestObject::staticMetaObject, kGuidA);
    EXPECT_EQ(plain.createInstance(), nullptr);
    EXPECT_EQ(plain.createInstance(QVariantList{}), nullptr);
}

TEST(DzClassFactory, RegistryFindsByGuidAndClassNameUntilUnregistered)
{
    TestFactory<ClassFactoryTestObject> a(kGuidA);
    TestFactory<ClassFactoryOtherObject> b(kGuidB);
    ASSERT_TRUE(DzClassFactory::registerFactory(&a));
    ASSERT_TRUE(DzClassFactory::registerFactory(&b));
    EXPECT_TRUE(DzClassFactory::registerFactory(&a)); // twice is harmless

    EXPECT_EQ(DzClassFactory::findFactory(kGuidA), &a);
    EXPECT_EQ(DzClassFactory::findFactory(kGuidB), &b);
    EXPECT_EQ(DzClassFactory::findFactory(QString("ClassFactoryOtherObject")), &b);
    // Registering the same factory again returns true but must not list it twice.
    EXPECT_EQ(DzClassFactory::getFactories().count(&a), 1);
    EXPECT_EQ(DzClassFactory::findFactory(DzGUID()), nullptr);
    EXPECT_EQ(DzClassFactory::findFactory(QString()), nullptr);

    DzClassFactory::unregisterFactory(&a);
    EXPECT_EQ(DzClassFactory::findFactory(kGuidA), nullptr);
    EXPECT_EQ(DzClassFactory::findFactory(QString("ClassFactoryTestObject")), nullptr);
    // Removing one factory leaves the other registered.
    EXPECT_EQ(DzClassFactory::findFactory(kGuidB), &b);
    DzClassFactory::unregisterFactory(&a); // unknown now: ignored
    DzClassFactory::unregisterFactory(&b);
    EXPECT_EQ(DzClassFactory::findFactory(kGuidB), nullptr);
}

// Ids and class names must each be unique in the registry, since either can be used for a lookup.
// Every factory below breaks one rule only, so each refusal has a single cause.
TEST(DzClassFactory, RegistryRefusesClashesAndIncompleteFactories)
{
    TestFactory<ClassFactoryTestObject> a(kGuidA);
    ASSERT_TRUE(DzClassFactory::registerFactory(&a));

    TestFactory<ClassFactoryOtherObject> sameGuid(kGuidA);
    TestFactory<ClassFactoryTestObject> sameName(kGuidB);
    // The braces matter: with round brackets this line would declare a function instead of a
    // factory.
    TestFactory<ClassFactoryOtherObject> nullGuid{DzGUID()};
    DzClassFactory noClass(nullptr, kGuidB);
    EXPECT_FALSE(DzClassFactory::registerFactory(&sameGuid));
    EXPECT_FALSE(DzClassFactory::registerFactory(&sameName));
    EXPECT_FALSE(DzClassFactory::registerFactory(&nullGuid));
    EXPECT_FALSE(DzClassFactory::registerFactory(&noClass));
    EXPECT_FALSE(DzClassFactory::registerFactory(nullptr));
    EXPECT_EQ(DzClassFactory::findFactory(kGuidA), &a);
    // Two of the refused factories carried this id, so finding nothing shows that a refusal leaves
    // no entry behind.
    EXPECT_EQ(DzClassFactory::findFactory(kGuidB), nullptr);
    DzClassFactory::unregisterFactory(&a);
}

TEST(DzClassFactory, DestroyedFactoryLeavesTheRegistry)
{
    {
        // The registry hands out plain pointers, so a factory has to leave it when destroyed.
        // Otherwise the lookups after this block would return the address of a dead object.
        TestFactory<ClassFactoryTestObject> a(kGuidA);
        ASSERT_TRUE(DzClassFactory::registerFactory(&a));
    }
    EXPECT_EQ(DzClassFactory::findFactory(kGuidA), nullptr);
    EXPECT_EQ(DzClassFactory::findFactory(QString("ClassFactoryTestObject")), nullptr);
}

#include "classfactory_test.moc"
