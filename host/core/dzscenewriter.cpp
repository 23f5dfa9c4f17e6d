/*
 * Turns the open scene into the bytes of a scene file. The writer first lists what is to be saved:
 * the scene, the node trees with their objects and modifiers, scene data, then element data. A
 * row's position in that list is its id, which owners and pointers refer to. It then writes one
 * block per row, and a pointer met on the way may append rows. The row table is built after the
 * blocks, when no more rows can appear, yet stands before them in the file.
 */
#include "dzscenewriter.h"

#include "dzaudioclip.h"
#include "dzbone.h"
#include "dzclassfactory.h"
#include "dzelementdata.h"
#include "dzfloatproperty.h"
#include "dzguid.h"
#include "dzmodifier.h"
#include "dzobject.h"
#include "dzoutfile.h"
#include "dzscene.h"
#include "dzscenedata.h"
#include "dzscenefile.h"
#include "dzsceneformat.h"
#include "dzskeleton.h"

#include <QHash>
#include <QList>
#include <QtDebug>

using namespace dzscene;

namespace {

// One instance makes one file: write() starts from empty lists and does not clear them afterwards.
class SceneWriter : public DzOutFile
{
public:
    QByteArray write();

protected:
    // Gives the id to store for a pointer, adding an entry for the object if need be. The object
    // must not be null, as one without an id is dereferenced.
    quint32 pointerTarget(DzBase* object) override;

private:
    struct Entry
    {
        Kind kind;
        DzGUID guid;
        // Id of the entry this one belongs to, or kNone. Owners are added first, so an owner's id
        // is smaller than the entry's own.
        quint32 owner;
        // Name of an element or channel; empty for the scene, data items and objects reached
        // through pointers.
        QString key;
        // Not owned; null for the scene entry, whose block reads dzScene instead.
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

// A plug-in may add a fresh scene-data item of a name already in the scene (after every load, for
// example); only the newest of the same class and name speaks for the scene, so the file never
// carries two that would both be read back.
bool supersededLater(int index)
{
    const DzSceneData* item = dzScene->getDataItem(index);
    // Unnamed items cannot be told apart by name, so none of them replaces another.
    if (item->getName().isEmpty())
        return false;
    for (int j = index + 1; j < dzScene->getNumDataItems(); ++j) {
        const DzSceneData* later = dzScene->getDataItem(j);
        // A later item that is not persistent must not count, or neither of the two would be
        // saved. The class must match exactly; a subclass of the same name does not replace.
        if (later->isPersistent() && later->getName() == item->getName() &&
            later->metaObject() == item->metaObject())
            return true;
    }
    return false;
}

quint32 SceneWriter::add(Kind kind, const DzGUID& guid, quint32 owner, const QString& key,
                         DzBase* object)
{
    const quint32 id = quint32(m_entries.size());
    m_entries.append(Entry{kind, guid, owner, key, object});
    if (object)
        m_ids.insert(object, id);
    return id;
}

// Adds the element and then its channels, which need its id as their owner. Without a factory
// nothing is added, and callers notice by the element's absence from m_ids.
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
    // A node that was not added takes its whole subtree with it, since its object and children
    // would have no saved parent.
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

// Unlike elements, data items without a factory are passed over with no warning.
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
    // The id is registered before the object's own block is written, so objects pointing at each
    // other share ids instead of being added without end.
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
        if (const DzAudioClip* audio = dzScene->getAudio()) {
            startSection(SceneAudio);
            writeString(audio->getFileName());
            writeInt(dzScene->getAudioStartFrame());
            endSection();
        }
        // The scene entry has no object, so it must not reach the save() call at the end.
        return;
    }
    case NodeKind: {
        auto* node = static_cast<DzNode*>(e.object);
        writeStringSection(NodeLabel, node->getLabel());
        // Node entries have no owner; this pointer is what records the hierarchy.
        writePointerSection(NodeParent, node->getNodeParent());
        writeVecSection(NodeOrigin, node->getOrigin());
        writeStringSection(NodeRotOrder, QString::fromLatin1(node->getRotationOrder().toString()));
        writeBoolSection(NodeHidden, node->isHidden());
        writeBoolSection(NodeSelected, node->isSelected());
        // Bones and figures share one section id, the node's class telling what kind of target it
        // holds.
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
        // The count goes first so that the time and value pairs need no end mark; a channel
        // without keys stores just 0.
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
    // The object adds its own data after the common sections. For geometry, modifiers, data items
    // and pointed-at objects this is the whole block.
    e.object->save(this);
}

QByteArray SceneWriter::write()
{
    add(SceneKind, DzGUID(), kNone, QString(), nullptr);
    const QList<DzNode*> nodes = dzScene->getNodeList();
    for (DzNode* node : nodes) {
        // addNode descends by itself, so starting from parentless nodes alone keeps children from
        // being added twice.
        if (!node->getNodeParent())
            addNode(node);
    }
    for (int i = 0; i < dzScene->getNumDataItems(); ++i) {
        DzSceneData* item = dzScene->getDataItem(i);
        if (!item->isPersistent() || supersededLater(i))
            continue;
        if (DzClassFactory* f = factoryFor(item, false))
            add(SceneDataKind, f->getGUID(), kNone, QString(), item);
    }
    // The count is taken beforehand because addDataItems appends to the list being walked.
    const int elements = m_entries.size();
    for (int i = 0; i < elements; ++i) {
        const Kind k = m_entries[i].kind;
        if (k == NodeKind || k == GeometryKind || k == ModifierKind)
            addDataItems(static_cast<DzElement*>(m_entries[i].object), quint32(i));
    }

    // Writing a block may add objects it points at; they get blocks of their own in turn.
    QByteArray blocks;
    // The size is read again on each pass, so entries appended by writeBlock get their blocks too.
    for (int i = 0; i < m_entries.size(); ++i) {
        // A copy, because an append during writeBlock can move the list's storage and leave a
        // reference dangling.
        const Entry e = m_entries[i];
        writeBlock(e);
        const QByteArray block = takeBlock();
        // An empty block still gets its length, which keeps block n matched to entry n.
        appendU32(blocks, quint32(block.size()));
        blocks.append(block);
    }

    QByteArray body;
    // A row is 1 byte of kind, 16 of GUID, 4 of owner, 4 of key length and the key: 28 bytes for
    // the key "hip".
    for (const Entry& e : m_entries) {
        body.append(char(e.kind));
        char guid[16];
        e.guid.toBytes(guid);
        body.append(guid, 16);
        appendU32(body, e.owner);
        // The length counts UTF-8 bytes, not characters.
        const QByteArray key = e.key.toUtf8();
        appendU32(body, quint32(key.size()));
        body.append(key);
    }
    body.append(blocks);

    // The header takes 8 + 4 * 4 = 24 bytes. The stored size and checksum cover the body alone.
    QByteArray file(kMagic, 8);
    appendU32(file, DZ_SCENE_FILE_VERSION);
    appendU32(file, quint32(m_entries.size()));
    appendU32(file, quint32(body.size()));
    appendU32(file, checksum(body.constData(), body.size()));
    file.append(body);
    return file;
}

} // namespace

QByteArray dzscene::writeScene()
{
    // Must come before write(), which looks up a factory for nearly everything it saves.
    registerHostFactories();
    SceneWriter writer;
    return writer.write();
}
