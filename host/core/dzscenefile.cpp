#include "dzscenefile.h"

#include "dzbone.h"
#include "dzclassfactory.h"
#include "dzelementdata.h"
#include "dzfloatproperty.h"
#include "dzguid.h"
#include "dzinfile.h"
#include "dzmorph.h"
#include "dzobject.h"
#include "dzoutfile.h"
#include "dzscene.h"
#include "dzscenedata.h"
#include "dzskeleton.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QtDebug>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <vector>

// Scene file format, version 1. Every integer is little-endian.
//
//   header (24 bytes)
//     0  magic        8 bytes: 'D' 'Z' 'S' 'C' 'N' '\r' '\n' 0x1A
//     8  version      uint32, DZ_SCENE_FILE_VERSION
//     12 objects      uint32, N: entries in the object table (object ids 0 .. N-1)
//     16 body length  uint32, bytes after the header (the file is exactly 24 + this long)
//     20 checksum     uint32, CRC-32 (as zlib computes it) of the body
//   body
//     object table    N entries, in id order:
//                       uint8 kind, 16 bytes class GUID (DzGUID::toBytes; null where unused),
//                       uint32 owner id (0xFFFFFFFF: none), uint32 byte count + UTF-8 key
//     blocks          N blocks, one per entry in table order: uint32 byte length, then sections
//   section           uint16 id, uint32 payload length, payload: values, each a uint8 type tag
//                     and its bytes (DzOutFile::ValueType). A pointer value holds an object id of
//                     the table (0xFFFFFFFF: null) and the writer's index.
//   value tags        1 int (int32), 2 float (IEEE single), 3 double (IEEE double),
//                     4 bool (1 byte, 0 or 1), 5 string (uint32 byte count, UTF-8),
//                     6 vec (3 singles x, y, z), 7 pointer (uint32 object id, int32 index)
//
// Entry kinds, with owner and key:
//   1 scene         exactly one, id 0; no owner. Block: the scene's settings (0xFF01..).
//   2 node          class of a node (host factory); key = name. Block: 0xFF10.. then the
//                   node's own DzBase::save sections. Nodes come in depth-first order (parent
//                   before children, children in order), so re-adding them keeps the order.
//   3 geometry      the node's DzObject; owner = its node; key = name.
//   4 modifier      a modifier of a geometry object; owner = the object; key = name.
//   5 channel       a DzFloatProperty of a node, geometry or modifier; owner = that element;
//                   key = property name (the n-th entry of a name matches the n-th property of
//                   that name). Block: 0xFF20.. then the property's own sections. A channel the
//                   re-created element lacks is added to it.
//   6 scene data    class GUID of a DzSceneData; no owner. Block: its DzBase::save.
//   7 element data  class GUID of a DzElementData; owner = its element. Block: its save.
//   8 object        class GUID of any other DzBase reached through a pointer. Block: its save.
// An owner always comes before what it owns. The object table lets the reader create every
// object before any section is read, so each pointer resolves as soon as it is read.
//
// Section ids 0xFF00 and up are the host's. Reading checks the header, the checksum, the table
// (kinds, owners) and every block, section and value before it makes any object, then builds the
// nodes and channels from the host sections (hierarchy, key order); any failure refuses the file.
// Sections the host does not handle go to the object's loadSection, which ignores ids it does
// not know. A data or object entry whose class has no factory is left out (pointers to it read
// null); a node, geometry or modifier of an unknown class refuses the file.

namespace {

const char kMagic[8] = {'D', 'Z', 'S', 'C', 'N', '\r', '\n', '\x1A'};
constexpr int kHeaderSize = 24;
constexpr int kMinEntrySize = 1 + 16 + 4 + 4;
constexpr quint32 kNone = DzOutFile::NullObjectId;

enum Kind : quint8 {
    SceneKind = 1,
    NodeKind = 2,
    GeometryKind = 3,
    ModifierKind = 4,
    ChannelKind = 5,
    SceneDataKind = 6,
    ElementDataKind = 7,
    ObjectKind = 8,
};

// The host's own sections.
enum HostSection : int {
    SceneTime = 0xFF01,      // int ticks
    SceneTimeStep = 0xFF02,  // int ticks
    ScenePlayRange = 0xFF03, // int start, int end
    SceneAnimRange = 0xFF04, // int start, int end
    SceneLoop = 0xFF05,      // bool
    ScenePrimary = 0xFF06,   // pointer: primary selection
    NodeLabel = 0xFF10,      // string
    NodeParent = 0xFF11,     // pointer: parent node (null for a top-level node)
    NodeOrigin = 0xFF12,     // vec
    NodeRotOrder = 0xFF13,   // string "XYZ", ...
    NodeHidden = 0xFF14,     // bool
    NodeSelected = 0xFF15,   // bool
    NodeFollow = 0xFF16,     // pointer: a bone's follow bone or a figure's follow target
    ChanLabel = 0xFF20,      // string
    ChanValues = 0xFF21,     // float unkeyed value, float default value
    ChanLimits = 0xFF22,     // bool clamped, double min, double max
    ChanFlags = 0xFF23,      // bool hidden, bool can animate, int XYZ interest
    ChanKeys = 0xFF24,       // int n, then n times (int time, float value), times increasing
};

quint32 crc32(const char* data, qsizetype size)
{
    static const auto table = [] {
        std::vector<quint32> t(256);
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Factories of the host classes the reader re-creates. The GUIDs name them in files: never
// change them. createInstance(args) takes the object name, because a morph names its channel
// after itself while it is constructed.
template <class T> class HostFactory : public DzClassFactory
{
public:
    explicit HostFactory(const char* guid)
        : DzClassFactory(&T::staticMetaObject, DzGUID::fromString(QString::fromLatin1(guid)))
    {
    }
    QObject* createInstance() override { return new T; }
    QObject* createInstance(const QVariantList& args) override
    {
        return new T(args.value(0).toString());
    }
};

void registerHostFactories()
{
    static HostFactory<DzNode> node("{5A0D1C2E-7B41-4C7E-9E0A-3C1B7D2F6A01}");
    static HostFactory<DzSkeleton> skeleton("{5A0D1C2E-7B41-4C7E-9E0A-3C1B7D2F6A02}");
    static HostFactory<DzBone> bone("{5A0D1C2E-7B41-4C7E-9E0A-3C1B7D2F6A03}");
    static HostFactory<DzObject> object("{5A0D1C2E-7B41-4C7E-9E0A-3C1B7D2F6A04}");
    static HostFactory<DzModifier> modifier("{5A0D1C2E-7B41-4C7E-9E0A-3C1B7D2F6A05}");
    static HostFactory<DzMorph> morph("{5A0D1C2E-7B41-4C7E-9E0A-3C1B7D2F6A06}");
    static const bool done = [] {
        for (DzClassFactory* f : std::initializer_list<DzClassFactory*>{&node, &skeleton, &bone,
                                                                        &object, &modifier, &morph})
            DzClassFactory::registerFactory(f);
        return true;
    }();
    Q_UNUSED(done);
}

// The factory of object's own class; with nearest, of its nearest registered base class (a host
// element of a class the host does not save by itself is saved as that base).
DzClassFactory* factoryFor(const QObject* object, bool nearest)
{
    for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass()) {
        if (DzClassFactory* f = DzClassFactory::findFactory(QString::fromLatin1(mo->className())))
            return f;
        if (!nearest)
            break;
    }
    return nullptr;
}

// The float channels of an element: its properties, plus the node controls and a morph's value
// channel should they not be among them.
QList<DzFloatProperty*> elementChannels(DzElement* element)
{
    QList<DzFloatProperty*> channels;
    auto add = [&](DzProperty* p) {
        if (auto* f = qobject_cast<DzFloatProperty*>(p); f && !channels.contains(f))
            channels.append(f);
    };
    for (int i = 0; i < element->getNumProperties(); ++i)
        add(element->getProperty(i));
    if (auto* n = qobject_cast<DzNode*>(element)) {
        for (DzFloatProperty* p :
             {n->getXPosControl(), n->getYPosControl(), n->getZPosControl(), n->getXRotControl(),
              n->getYRotControl(), n->getZRotControl(), n->getXScaleControl(),
              n->getYScaleControl(), n->getZScaleControl(), n->getScaleControl()})
            add(p);
    }
    if (auto* m = qobject_cast<DzMorph*>(element))
        add(m->getValueChannel());
    return channels;
}

void appendU32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// ---- writing --------------------------------------------------------------------------------

class SceneWriter : public DzOutFile
{
public:
    QByteArray write();

protected:
    quint32 pointerTarget(DzBase* object) override;

private:
    struct Entry
    {
        Kind kind;
        DzGUID guid;
        quint32 owner;
        QString key;
        DzBase* object;
    };

    quint32 add(Kind kind, const DzGUID& guid, quint32 owner, const QString& key, DzBase* object);
    void addElement(Kind kind, DzElement* element, quint32 owner);
    void addNode(DzNode* node);
    void addDataItems(DzElement* element, quint32 owner);
    void writeBlock(const Entry& e);

    QList<Entry> m_entries;
    QHash<DzBase*, quint32> m_ids;
};

quint32 SceneWriter::add(Kind kind, const DzGUID& guid, quint32 owner, const QString& key,
                         DzBase* object)
{
    const quint32 id = quint32(m_entries.size());
    m_entries.append(Entry{kind, guid, owner, key, object});
    if (object)
        m_ids.insert(object, id);
    return id;
}

void SceneWriter::addElement(Kind kind, DzElement* element, quint32 owner)
{
    DzClassFactory* f = factoryFor(element, true);
    if (!f) {
        qWarning("dzSaveScene: no factory for %s; not saved", element->metaObject()->className());
        return;
    }
    const quint32 id = add(kind, f->getGUID(), owner, element->getName(), element);
    for (DzFloatProperty* p : elementChannels(element))
        add(ChannelKind, DzGUID(), id, p->getName(), p);
}

void SceneWriter::addNode(DzNode* node)
{
    addElement(NodeKind, node, kNone);
    if (!m_ids.contains(node))
        return;
    if (DzObject* object = node->getObject()) {
        addElement(GeometryKind, object, m_ids.value(node));
        if (m_ids.contains(object)) {
            for (int i = 0; i < object->getNumModifiers(); ++i)
                addElement(ModifierKind, object->getModifier(i), m_ids.value(object));
        }
    }
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        addNode(node->getNodeChild(i));
}

void SceneWriter::addDataItems(DzElement* element, quint32 owner)
{
    for (int i = 0; i < element->getNumDataItems(); ++i) {
        DzElementData* item = element->getDataItem(i);
        if (!item->isPersistent())
            continue;
        if (DzClassFactory* f = factoryFor(item, false))
            add(ElementDataKind, f->getGUID(), owner, QString(), item);
    }
}

quint32 SceneWriter::pointerTarget(DzBase* object)
{
    if (auto it = m_ids.constFind(object); it != m_ids.constEnd())
        return *it;
    // Nodes, elements and channels outside the saved scene cannot be re-created on their own.
    if (object->inherits("DzElement") || object->inherits("DzProperty"))
        return kNone;
    DzClassFactory* f = factoryFor(object, false);
    if (!f) {
        qWarning("dzSaveScene: %s has no class factory; a pointer to it is saved as null",
                 object->metaObject()->className());
        return kNone;
    }
    return add(ObjectKind, f->getGUID(), kNone, QString(), object);
}

void SceneWriter::writeBlock(const Entry& e)
{
    switch (e.kind) {
    case SceneKind: {
        startSection(SceneTime);
        writeInt(dzScene->getTime());
        endSection();
        startSection(SceneTimeStep);
        writeInt(dzScene->getTimeStep());
        endSection();
        for (auto [id, range] : {std::pair{ScenePlayRange, dzScene->getPlayRange()},
                                 std::pair{SceneAnimRange, dzScene->getAnimRange()}}) {
            startSection(id);
            writeInt(range.getStart());
            writeInt(range.getEnd());
            endSection();
        }
        writeBoolSection(SceneLoop, dzScene->isLoopingPlayback());
        writePointerSection(ScenePrimary, dzScene->getPrimarySelection());
        return;
    }
    case NodeKind: {
        auto* node = static_cast<DzNode*>(e.object);
        writeStringSection(NodeLabel, node->getLabel());
        writePointerSection(NodeParent, node->getNodeParent());
        writeVecSection(NodeOrigin, node->getOrigin());
        writeStringSection(NodeRotOrder, QString::fromLatin1(node->getRotationOrder().toString()));
        writeBoolSection(NodeHidden, node->isHidden());
        writeBoolSection(NodeSelected, node->isSelected());
        if (auto* bone = qobject_cast<DzBone*>(node))
            writePointerSection(NodeFollow, bone->getFollowBone());
        else if (auto* figure = qobject_cast<DzSkeleton*>(node))
            writePointerSection(NodeFollow, figure->getFollowTarget());
        break;
    }
    case ChannelKind: {
        auto* p = static_cast<DzFloatProperty*>(e.object);
        writeStringSection(ChanLabel, p->getLabel());
        startSection(ChanValues);
        writeFloat(p->getUnkeyedValue());
        writeFloat(p->getDefaultValue());
        endSection();
        startSection(ChanLimits);
        writeBool(p->isClamped());
        writeDouble(p->getMinValue());
        writeDouble(p->getMaxValue());
        endSection();
        startSection(ChanFlags);
        writeBool(p->isHidden());
        writeBool(p->canAnimate());
        writeInt(p->getXYZInterest());
        endSection();
        startSection(ChanKeys);
        writeInt(p->getNumKeys());
        for (const DzFloatKey& k : p->getKeys()) {
            writeInt(k.time);
            writeFloat(k.value);
        }
        endSection();
        break;
    }
    default:
        break;
    }
    e.object->save(this);
}

QByteArray SceneWriter::write()
{
    add(SceneKind, DzGUID(), kNone, QString(), nullptr);
    const QList<DzNode*> nodes = dzScene->getNodeList();
    for (DzNode* node : nodes) {
        if (!node->getNodeParent())
            addNode(node);
    }
    for (int i = 0; i < dzScene->getNumDataItems(); ++i) {
        DzSceneData* item = dzScene->getDataItem(i);
        if (!item->isPersistent())
            continue;
        if (DzClassFactory* f = factoryFor(item, false))
            add(SceneDataKind, f->getGUID(), kNone, QString(), item);
    }
    const int elements = m_entries.size();
    for (int i = 0; i < elements; ++i) {
        const Kind k = m_entries[i].kind;
        if (k == NodeKind || k == GeometryKind || k == ModifierKind)
            addDataItems(static_cast<DzElement*>(m_entries[i].object), quint32(i));
    }

    // Writing a block may add objects it points at; they get blocks of their own in turn.
    QByteArray blocks;
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry e = m_entries[i];
        writeBlock(e);
        const QByteArray block = takeBlock();
        appendU32(blocks, quint32(block.size()));
        blocks.append(block);
    }

    QByteArray body;
    for (const Entry& e : m_entries) {
        body.append(char(e.kind));
        char guid[16];
        e.guid.toBytes(guid);
        body.append(guid, 16);
        appendU32(body, e.owner);
        const QByteArray key = e.key.toUtf8();
        appendU32(body, quint32(key.size()));
        body.append(key);
    }
    body.append(blocks);

    QByteArray file(kMagic, 8);
    appendU32(file, DZ_SCENE_FILE_VERSION);
    appendU32(file, quint32(m_entries.size()));
    appendU32(file, quint32(body.size()));
    appendU32(file, crc32(body.constData(), body.size()));
    file.append(body);
    return file;
}

// ---- reading --------------------------------------------------------------------------------

struct FileEntry
{
    Kind kind;
    DzGUID guid;
    quint32 owner;
    QString key;
    std::unique_ptr<DzInFile> in;
};

bool isElementKind(quint8 k)
{
    return k == NodeKind || k == GeometryKind || k == ModifierKind;
}

// Checks everything about the file that can be checked without creating objects.
bool parseFile(const QByteArray& data, std::vector<FileEntry>& entries, int* version, QString* why)
{
    auto fail = [why](const QString& text) {
        *why = text;
        return false;
    };
    if (data.size() < kHeaderSize || std::memcmp(data.constData(), kMagic, 8) != 0)
        return fail(QStringLiteral("it is not a scene file"));
    const char* h = data.constData();
    *version = int(qFromLittleEndian<quint32>(h + 8));
    const quint32 count = qFromLittleEndian<quint32>(h + 12);
    const quint32 bodyLength = qFromLittleEndian<quint32>(h + 16);
    const quint32 checksum = qFromLittleEndian<quint32>(h + 20);
    if (*version > DZ_SCENE_FILE_VERSION)
        return fail(QStringLiteral("it was written by a later version (scene format %1)")
                        .arg(quint32(*version)));
    if (*version < 1)
        return fail(QStringLiteral("it is damaged (format version %1)").arg(*version));
    if (quint64(data.size() - kHeaderSize) < bodyLength)
        return fail(QStringLiteral("it is truncated (%1 of %2 bytes)")
                        .arg(data.size())
                        .arg(quint64(bodyLength) + kHeaderSize));
    if (quint64(data.size() - kHeaderSize) > bodyLength)
        return fail(QStringLiteral("it is damaged (%1 bytes after the end)")
                        .arg(quint64(data.size() - kHeaderSize) - bodyLength));
    if (crc32(h + kHeaderSize, bodyLength) != checksum)
        return fail(QStringLiteral("it is damaged (checksum mismatch)"));
    // Each entry needs at least its table row and its block length.
    if (count < 1 || quint64(count) * (kMinEntrySize + 4) > bodyLength)
        return fail(QStringLiteral("it is damaged (object count %1)").arg(count));

    const qsizetype end = data.size();
    qsizetype pos = kHeaderSize;
    entries.clear();
    entries.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        if (end - pos < kMinEntrySize)
            return fail(QStringLiteral("it is damaged (object table cut off)"));
        FileEntry e;
        const quint8 kind = quint8(data.at(pos));
        e.kind = Kind(kind);
        e.guid = DzGUID::fromBytes(h + pos + 1);
        e.owner = qFromLittleEndian<quint32>(h + pos + 17);
        const quint32 keyLength = qFromLittleEndian<quint32>(h + pos + 21);
        pos += kMinEntrySize;
        if (keyLength > quint64(end - pos))
            return fail(QStringLiteral("it is damaged (object %1: key length)").arg(i));
        e.key = QString::fromUtf8(h + pos, keyLength);
        pos += keyLength;

        bool ownerOk = false;
        const quint8 ownerKind = e.owner < i ? quint8(entries[e.owner].kind) : 0;
        switch (kind) {
        case SceneKind:
            ownerOk = i == 0 && e.owner == kNone;
            break;
        case NodeKind:
        case SceneDataKind:
        case ObjectKind:
            ownerOk = i > 0 && e.owner == kNone;
            break;
        case GeometryKind:
            ownerOk = ownerKind == NodeKind;
            break;
        case ModifierKind:
            ownerOk = ownerKind == GeometryKind;
            break;
        case ChannelKind:
        case ElementDataKind:
            ownerOk = isElementKind(ownerKind);
            break;
        default:
            return fail(
                QStringLiteral("it is damaged (object %1: unknown kind %2)").arg(i).arg(kind));
        }
        if (i == 0 && kind != SceneKind)
            return fail(QStringLiteral("it is damaged (the object table does not start with the "
                                       "scene)"));
        if (!ownerOk)
            return fail(QStringLiteral("it is damaged (object %1: owner %2)")
                            .arg(i)
                            .arg(qint64(e.owner == kNone ? -1 : qint64(e.owner))));
        entries.push_back(std::move(e));
    }
    for (quint32 i = 0; i < count; ++i) {
        if (end - pos < 4)
            return fail(QStringLiteral("it is damaged (block %1 cut off)").arg(i));
        const quint32 length = qFromLittleEndian<quint32>(h + pos);
        pos += 4;
        if (length > quint64(end - pos))
            return fail(QStringLiteral("it is damaged (block %1 length)").arg(i));
        auto in = std::make_unique<DzInFile>();
        in->setFormatVersion(*version);
        QString blockWhy;
        if (!in->setBlock(data, pos, length, count, &blockWhy))
            return fail(QStringLiteral("it is damaged (object %1: %2)").arg(i).arg(blockWhy));
        entries[i].in = std::move(in);
        pos += length;
    }
    if (pos != end)
        return fail(QStringLiteral("it is damaged (%1 bytes after the last block)").arg(end - pos));
    return true;
}

struct SceneSettings
{
    DzTime time = 0;
    DzTime timeStep = 160;
    DzTimeRange playRange{0, DZ_TICKS_PER_SECOND};
    DzTimeRange animRange{0, DZ_TICKS_PER_SECOND};
    bool loop = false;
    DzNode* primary = nullptr;
};

class SceneLoader
{
public:
    explicit SceneLoader(std::vector<FileEntry>& entries) : m_entries(entries) {}
    ~SceneLoader();

    // Creates every object and reads the host's own sections; nothing outside the new objects is
    // touched. False with *why when the file cannot be built.
    bool build(QString* why);
    // Replaces the scene with the built one.
    void install();

private:
    bool createObjects(QString* why);
    bool readScene(DzInFile* in, QString* why);
    bool readNode(DzInFile* in, DzNode* node, QString* why);
    bool readChannel(DzInFile* in, DzFloatProperty* p, QString* why);

    std::vector<FileEntry>& m_entries;
    QList<DzBase*> m_targets;
    // Nodes and data objects made, deleted by the destructor unless installed.
    QList<QPointer<QObject>> m_created;
    QList<DzNode*> m_selected;
    SceneSettings m_settings;
    bool m_installed = false;
};

SceneLoader::~SceneLoader()
{
    if (m_installed)
        return;
    // Top-level nodes take their subtrees, objects, modifiers and channels with them; the
    // guards skip data objects that an earlier one deleted as its own.
    for (const QPointer<QObject>& object : m_created) {
        auto* node = qobject_cast<DzNode*>(object.data());
        if (object && (!node || !node->getNodeParent()))
            delete object.data();
    }
}

bool SceneLoader::createObjects(QString* why)
{
    QHash<DzElement*, QSet<DzFloatProperty*>> claimed;
    for (quint32 i = 0; i < m_entries.size(); ++i) {
        const FileEntry& e = m_entries[i];
        DzBase* made = nullptr;
        auto owner = [&] { return m_targets.value(int(e.owner)); };
        switch (e.kind) {
        case SceneKind:
            break;
        case NodeKind:
        case GeometryKind:
        case ModifierKind: {
            static const char* const base[] = {"DzNode", "DzObject", "DzModifier"};
            const char* required = base[e.kind - NodeKind];
            DzClassFactory* f = DzClassFactory::findFactory(e.guid);
            QObject* o = f ? f->createInstance(QVariantList{e.key}) : nullptr;
            if (f && !o)
                o = f->createInstance();
            if (!o || !o->inherits(required)) {
                delete o;
                *why = QStringLiteral("it names an unknown host class %1").arg(e.guid.toString());
                return false;
            }
            made = static_cast<DzBase*>(o);
            made->setName(e.key);
            if (e.kind == NodeKind)
                m_created.append(made);
            if (e.kind == GeometryKind) {
                // A second object would delete the first along with the channels already
                // resolved into it.
                auto* node = static_cast<DzNode*>(owner());
                if (node->getObject() && m_targets.contains(node->getObject())) {
                    delete made;
                    *why = QStringLiteral("it is damaged (object %1: second geometry)").arg(i);
                    return false;
                }
                node->setObject(static_cast<DzObject*>(made));
            } else if (e.kind == ModifierKind)
                static_cast<DzObject*>(owner())->addModifier(static_cast<DzModifier*>(made));
            break;
        }
        case ChannelKind: {
            auto* element = static_cast<DzElement*>(owner());
            QSet<DzFloatProperty*>& taken = claimed[element];
            DzFloatProperty* found = nullptr;
            for (DzFloatProperty* p : elementChannels(element)) {
                if (p->getName() == e.key && !taken.contains(p)) {
                    found = p;
                    break;
                }
            }
            if (!found) {
                found = new DzFloatProperty(e.key);
                element->addProperty(found);
            }
            taken.insert(found);
            made = found;
            break;
        }
        case SceneDataKind:
        case ElementDataKind:
        case ObjectKind: {
            // A class without a factory belongs to a plug-in that is not loaded, and an object
            // of the wrong kind to a file that is not ours: both are left out. Elements and
            // channels are never saved as stand-alone objects.
            static const char* const base[] = {"DzSceneData", "DzElementData", "DzBase"};
            const char* required = base[e.kind - SceneDataKind];
            DzClassFactory* f = DzClassFactory::findFactory(e.guid);
            QObject* o = f ? f->createInstance() : nullptr;
            if (o &&
                (!o->inherits(required) || o->inherits("DzElement") || o->inherits("DzProperty"))) {
                delete o;
                o = nullptr;
            }
            made = static_cast<DzBase*>(o);
            if (made)
                m_created.append(made);
            break;
        }
        }
        m_targets.append(made);
    }
    return true;
}

bool SceneLoader::readScene(DzInFile* in, QString* why)
{
    bool ok = true;
    for (int s = 0; s < in->getNumSections(); ++s) {
        in->beginSection(s, nullptr);
        bool a = true, b = true;
        switch (in->getSectionId(s)) {
        case SceneTime:
            m_settings.time = in->readInt(&a);
            break;
        case SceneTimeStep:
            m_settings.timeStep = in->readInt(&a);
            break;
        case ScenePlayRange:
        case SceneAnimRange: {
            const DzTime start = in->readInt(&a);
            const DzTime end = in->readInt(&b);
            (in->getSectionId(s) == ScenePlayRange ? m_settings.playRange : m_settings.animRange) =
                DzTimeRange(start, end);
            break;
        }
        case SceneLoop:
            m_settings.loop = in->readBool(&a);
            break;
        case ScenePrimary:
            m_settings.primary = qobject_cast<DzNode*>(in->readPointerObject(nullptr, &a));
            break;
        default:
            break; // from a later writer
        }
        in->endSection();
        ok = ok && a && b;
    }
    if (!ok)
        *why = QStringLiteral("it is damaged (scene settings)");
    return ok;
}

bool SceneLoader::readNode(DzInFile* in, DzNode* node, QString* why)
{
    bool ok = true;
    for (int s = 0; s < in->getNumSections() && ok; ++s) {
        const int id = in->getSectionId(s);
        in->beginSection(s, node);
        switch (id) {
        case NodeLabel:
            node->setLabel(in->readString(&ok));
            break;
        case NodeParent: {
            DzBase* parent = in->readPointerObject(nullptr, &ok);
            if (ok && parent) {
                auto* parentNode = qobject_cast<DzNode*>(parent);
                ok = parentNode && parentNode->addNodeChild(node);
            }
            break;
        }
        case NodeOrigin:
            node->setOrigin(in->readVec(&ok));
            break;
        case NodeRotOrder: {
            DzRotationOrder order;
            ok = DzRotationOrder::fromString(in->readString(&ok).toLatin1().constData(), order);
            node->setRotationOrder(order);
            break;
        }
        case NodeHidden:
            node->setHidden(in->readBool(&ok));
            break;
        case NodeSelected:
            if (in->readBool(&ok))
                m_selected.append(node);
            break;
        case NodeFollow: {
            DzBase* target = in->readPointerObject(nullptr, &ok);
            if (auto* bone = qobject_cast<DzBone*>(node))
                bone->setFollowBone(qobject_cast<DzBone*>(target));
            else if (auto* figure = qobject_cast<DzSkeleton*>(node))
                figure->setFollowTarget(qobject_cast<DzSkeleton*>(target));
            break;
        }
        default:
            node->loadSection(in, id);
            break;
        }
        in->endSection();
    }
    if (!ok)
        *why = QStringLiteral("it is damaged (node \"%1\")").arg(node->getName());
    return ok;
}

bool SceneLoader::readChannel(DzInFile* in, DzFloatProperty* p, QString* why)
{
    bool ok = true;
    for (int s = 0; s < in->getNumSections() && ok; ++s) {
        const int id = in->getSectionId(s);
        in->beginSection(s, p);
        bool a = true, b = true, c = true;
        switch (id) {
        case ChanLabel:
            p->setLabel(in->readString(&a));
            break;
        case ChanValues:
            p->setUnkeyedValue(in->readFloat(&a));
            p->setDefaultValue(in->readFloat(&b));
            break;
        case ChanLimits: {
            p->setIsClamped(in->readBool(&a));
            const double min = in->readDouble(&b);
            const double max = in->readDouble(&c);
            p->setMinMax(min, max);
            break;
        }
        case ChanFlags:
            p->setHidden(in->readBool(&a));
            p->setCanAnimate(in->readBool(&b));
            p->setXYZInterest(in->readInt(&c));
            break;
        case ChanKeys: {
            const int n = in->readInt(&a);
            std::vector<DzFloatKey> keys;
            if (a && n >= 0) {
                keys.reserve(size_t(std::min(n, 1 << 20)));
                for (int k = 0; k < n && a && b; ++k) {
                    DzFloatKey key;
                    key.time = in->readInt(&a);
                    key.value = in->readFloat(&b);
                    keys.push_back(key);
                }
            }
            // setKeys refuses keys out of time order.
            c = a && b && n >= 0 && p->setKeys(keys);
            break;
        }
        default:
            p->loadSection(in, id);
            break;
        }
        in->endSection();
        ok = a && b && c;
    }
    if (!ok)
        *why = QStringLiteral("it is damaged (channel \"%1\")").arg(p->getName());
    return ok;
}

bool SceneLoader::build(QString* why)
{
    if (!createObjects(why))
        return false;
    for (const FileEntry& e : m_entries)
        e.in->setPointerTargets(m_targets);
    for (quint32 i = 0; i < m_entries.size(); ++i) {
        DzInFile* in = m_entries[i].in.get();
        DzBase* object = m_targets[int(i)];
        bool ok = true;
        switch (m_entries[i].kind) {
        case SceneKind:
            ok = readScene(in, why);
            break;
        case NodeKind:
            ok = readNode(in, static_cast<DzNode*>(object), why);
            break;
        case GeometryKind:
        case ModifierKind:
            in->loadObject(object);
            break;
        case ChannelKind:
            ok = readChannel(in, static_cast<DzFloatProperty*>(object), why);
            break;
        default:
            break; // data objects are read once the scene is theirs
        }
        if (!ok)
            return false;
    }
    return true;
}

void SceneLoader::install()
{
    m_installed = true;
    DzScene* scene = dzScene;
    scene->clear();
    scene->beginSceneLoad();
    scene->setTimeStep(m_settings.timeStep);
    scene->setPlayRange(m_settings.playRange);
    scene->setAnimRange(m_settings.animRange);
    scene->loopPlayback(m_settings.loop);

    for (quint32 i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].kind != NodeKind)
            continue;
        auto* node = static_cast<DzNode*>(m_targets[int(i)]);
        if (!node->getNodeParent())
            scene->addNode(node);
    }
    for (quint32 i = 0; i < m_entries.size(); ++i) {
        DzBase* object = m_targets[int(i)];
        if (!object)
            continue;
        bool kept = true;
        if (m_entries[i].kind == SceneDataKind)
            kept = scene->addDataItem(static_cast<DzSceneData*>(object));
        else if (m_entries[i].kind == ElementDataKind)
            kept = static_cast<DzElement*>(m_targets[int(m_entries[i].owner)])
                       ->addDataItem(static_cast<DzElementData*>(object));
        if (!kept) {
            qWarning("dzLoadScene: data item %s was not accepted",
                     object->metaObject()->className());
            delete object;
            m_targets[int(i)] = nullptr;
        }
    }
    scene->setTime(m_settings.time);
    for (DzNode* node : m_selected)
        node->select(true);
    if (m_settings.primary)
        scene->setPrimarySelection(m_settings.primary);

    // From here on plug-in code runs; it may delete objects of the file, hence the guards.
    QList<QPointer<DzBase>> live;
    for (DzBase* object : m_targets)
        live.append(object);
    for (const FileEntry& e : m_entries)
        e.in->setPointerTargets(m_targets);
    for (quint32 i = 0; i < m_entries.size(); ++i) {
        const Kind k = m_entries[i].kind;
        if ((k == SceneDataKind || k == ElementDataKind || k == ObjectKind) && live[int(i)])
            m_entries[i].in->loadObject(live[int(i)]);
    }
    for (const QPointer<DzBase>& object : live) {
        if (object)
            object->finishLoad();
    }
    for (quint32 i = 0; i < m_entries.size(); ++i) {
        if (live[int(i)])
            live[int(i)]->loadComplete(m_entries[i].in.get());
    }
    // A stand-alone object that no one received (its pointer was damaged or ignored) has no
    // owner; it goes rather than leaks.
    QSet<DzBase*> delivered;
    for (const FileEntry& e : m_entries)
        delivered.unite(e.in->getDeliveredObjects());
    for (quint32 i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].kind == ObjectKind && live[int(i)] && !delivered.contains(live[int(i)]))
            delete live[int(i)].data();
    }
    scene->update();
    scene->endSceneLoad();
}

QString fileLabel(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

bool dzSaveScene(const QString& path, QString* error)
{
    registerHostFactories();
    SceneWriter writer;
    const QByteArray bytes = writer.write();

    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    // A disk that fills part way takes a short write, which Qt reports without an error; writing
    // the rest brings the reason ("No space left on device") out.
    for (qint64 done = 0; ok && done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        ok = n > 0;
        done += n;
    }
    if (!ok || !file.commit()) {
        if (error)
            *error = QStringLiteral("Could not save the scene to \"%1\": %2.")
                         .arg(path, file.errorString());
        return false;
    }
    return true;
}

bool dzLoadScene(const QString& path, QString* error)
{
    registerHostFactories();
    auto refuse = [&](const QString& why) {
        if (error)
            *error =
                QStringLiteral("Could not open the scene \"%1\": %2.").arg(fileLabel(path), why);
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    file.close();

    std::vector<FileEntry> entries;
    int version = 0;
    QString why;
    if (!parseFile(data, entries, &version, &why))
        return refuse(why);
    SceneLoader loader(entries);
    if (!loader.build(&why))
        return refuse(why);
    loader.install();
    return true;
}
