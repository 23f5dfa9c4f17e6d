/*
 * Rebuilds a scene from the bytes of a scene file in two phases, so that a refusal always comes
 * before the open scene is touched. The bytes are first checked as a whole: header, then object
 * table, then one block per table entry. SceneLoader then creates every object and reads the
 * host's sections into them, off to the side, and only then clears the scene and moves the new
 * objects in. The entry vector and the loader's target list share one index, the object id of the
 * file, and pointers resolve through it. The calls must therefore run in the order header, table,
 * blocks, build, install, each only after the one before has succeeded.
 */
#include "dzscenereader.h"

#include "dzaudioclip.h"
#include "dzbone.h"
#include "dzclassfactory.h"
#include "dzcoretext.h"
#include "dzelementdata.h"
#include "dzfloatproperty.h"
#include "dzguid.h"
#include "dzinfile.h"
#include "dzmodifier.h"
#include "dzobject.h"
#include "dzscene.h"
#include "dzscenedata.h"
#include "dzscenefile.h"
#include "dzsceneformat.h"
#include "dzskeleton.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QtDebug>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace dzscene;

namespace {

// One row of the object table together with its block. The position in the vector is the object
// id, so entries must not be reordered or dropped once read. The reader member makes the type
// move-only.
struct FileEntry
{
    Kind kind;
    DzGUID guid;
    // The id of an earlier entry, or kNone. readObjectTable enforces this, so a single pass in
    // table order meets each owner before what it owns.
    quint32 owner;
    QString key;
    // Empty until readBlocks fills it. It is used twice for data objects: build() checks their
    // sections through it and install() loads them.
    std::unique_ptr<DzInFile> in;
};

// The header's fields, once checked.
struct Header
{
    int version = 0;
    quint32 count = 0; // entries of the object table
};

// Magic, version, length and checksum: whether the bytes are a whole scene file of a version
// this reader knows.
bool readHeader(const QByteArray& data, Header* header, QString* why)
{
    // Writes through why without a test, so callers must pass a real string. The helpers below do
    // the same.
    auto fail = [why](const QString& text) {
        *why = text;
        return false;
    };
    // The size test has to come first: it keeps the magic comparison and the fixed-offset reads
    // below inside the buffer.
    if (data.size() < kHeaderSize || std::memcmp(data.constData(), kMagic, 8) != 0)
        return fail(DzCoreText::notSceneFile());
    const char* h = data.constData();
    const int version = int(qFromLittleEndian<quint32>(h + 8));
    const quint32 count = qFromLittleEndian<quint32>(h + 12);
    const quint32 bodyLength = qFromLittleEndian<quint32>(h + 16);
    const quint32 sum = qFromLittleEndian<quint32>(h + 20);
    // Tested before length and checksum, so a file from a later host is reported as such and not
    // as damaged, even if that format uses the rest of the header differently.
    if (version > DZ_SCENE_FILE_VERSION)
        return fail(DzCoreText::wasWrittenLaterVersion().arg(quint32(version)));
    // Catches zero and also stored values from 0x80000000 up, which become negative as an int and
    // so slip past the test above.
    if (version < 1)
        return fail(DzCoreText::damagedFormatVersion().arg(version));
    // Compared in 64 bits, as bodyLength + 24 could wrap in 32. With 100 bytes in hand, 76 follow
    // the header: a stated length of 80 is reported as 100 bytes out of 104, while one of 70 falls
    // through to the next test as 6 bytes too many.
    if (quint64(data.size() - kHeaderSize) < bodyLength)
        return fail(
            DzCoreText::truncatedBytes().arg(data.size()).arg(quint64(bodyLength) + kHeaderSize));
    if (quint64(data.size() - kHeaderSize) > bodyLength)
        return fail(DzCoreText::damagedBytesAfterEnd().arg(quint64(data.size() - kHeaderSize) -
                                                           bodyLength));
    // Runs only once the length is known to match exactly, so the sum covers the whole body and
    // reads nothing beyond the data.
    if (checksum(h + kHeaderSize, bodyLength) != sum)
        return fail(DzCoreText::damagedChecksumMismatch());
    // Each entry needs at least its table row and its block length.
    if (count < 1 || quint64(count) * (kMinEntrySize + 4) > bodyLength)
        return fail(DzCoreText::damagedObjectCount().arg(count));
    // Filled in only after every check has passed. The count is then at most the body length
    // divided by 29 (a 25-byte row plus a 4-byte block length), so a body of 2900 bytes allows 100
    // entries at most, and the table's reserve stays in proportion to the file.
    header->version = version;
    header->count = count;
    return true;
}

// The object table from *pos on: kinds, class GUIDs, owners and keys; every owner must come
// before what it owns and be of a kind that can own it. *pos ends after the table.
bool readObjectTable(const QByteArray& data, quint32 count, qsizetype* pos,
                     std::vector<FileEntry>& entries, QString* why)
{
    auto fail = [why](const QString& text) {
        *why = text;
        return false;
    };
    const char* h = data.constData();
    const qsizetype end = data.size();
    entries.clear();
    entries.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        // Covers the fixed part of the row: kind at 0, GUID at 1, owner at 17, key length at 21,
        // key from 25. The key itself is checked separately once its length is known.
        if (end - *pos < kMinEntrySize)
            return fail(DzCoreText::damagedObjectTableCut());
        FileEntry e;
        const quint8 kind = quint8(data.at(*pos));
        // Kind has quint8 as its underlying type, so any byte can be held here; the switch below
        // refuses the values that are not kinds.
        e.kind = Kind(kind);
        e.guid = DzGUID::fromBytes(h + *pos + 1);
        e.owner = qFromLittleEndian<quint32>(h + *pos + 17);
        const quint32 keyLength = qFromLittleEndian<quint32>(h + *pos + 21);
        *pos += kMinEntrySize;
        // The remaining byte count cannot be negative after the test above, so the unsigned
        // comparison holds for any 32-bit key length.
        if (keyLength > quint64(end - *pos))
            return fail(DzCoreText::damagedObjectKeyLength().arg(i));
        e.key = QString::fromUtf8(h + *pos, keyLength);
        *pos += keyLength;

        bool ownerOk = false;
        // Stays 0, which is no kind, when the owner is kNone, the entry itself or a later one.
        // Kinds that need an owner then fail their test without a lookup past the entries read so
        // far.
        const quint8 ownerKind = e.owner < i ? quint8(entries[e.owner].kind) : 0;
        switch (kind) {
        case SceneKind:
            // Also limits the file to one scene entry, since a second one would have an id above
            // 0.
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
            return fail(DzCoreText::damagedObjectUnknownKind().arg(i).arg(kind));
        }
        if (i == 0 && kind != SceneKind)
            return fail(DzCoreText::damagedObjectTableDoes());
        if (!ownerOk)
            return fail(DzCoreText::damagedObjectOwner().arg(i).arg(
                qint64(e.owner == kNone ? -1 : qint64(e.owner))));
        entries.push_back(std::move(e));
    }
    // A node, object or modifier comes with its channels and takes kilobytes of memory, while its
    // entry takes a few dozen bytes; every one this host writes takes more than a kilobyte of the
    // file with its channels. Past one in kMinElementBytes (beyond a few hundred, which any file
    // may hold) the file makes far more than it holds.
    quint64 elements = 0;
    for (const FileEntry& e : entries)
        elements += isElementKind(quint8(e.kind)) ? 1 : 0;
    // The allowance alone covers 65536 / 256 = 256 elements whatever the body size. A file with
    // 1000 elements needs a body of at least 1000 * 256 - 65536 = 190464 bytes. Channels and data
    // entries are not counted.
    if (elements * kMinElementBytes > quint64(data.size() - kHeaderSize) + kElementAllowance)
        return fail(
            DzCoreText::holdsMoreNodesThan().arg(data.size()).arg(elements).arg(kMinElementBytes));
    return true;
}

// One block per entry from pos on, each checked whole (sections, values, pointer ids) and kept
// for the entry; nothing may follow the last block.
bool readBlocks(const QByteArray& data, int version, qsizetype pos, std::vector<FileEntry>& entries,
                QString* why)
{
    auto fail = [why](const QString& text) {
        *why = text;
        return false;
    };
    const char* h = data.constData();
    const qsizetype end = data.size();
    const quint32 count = quint32(entries.size());
    for (quint32 i = 0; i < count; ++i) {
        if (end - pos < 4)
            return fail(DzCoreText::damagedBlockCutOff().arg(i));
        const quint32 length = qFromLittleEndian<quint32>(h + pos);
        pos += 4;
        // Checked before the block is handed on, so each reader is given a range that lies within
        // the data and the next block starts right behind it.
        if (length > quint64(end - pos))
            return fail(DzCoreText::damagedBlockLength().arg(i));
        auto in = std::make_unique<DzInFile>();
        in->setFormatVersion(version);
        QString blockWhy;
        // The entry count goes along because pointer values in the block are object ids and must
        // lie below it.
        if (!in->setBlock(data, pos, length, count, &blockWhy))
            return fail(DzCoreText::damagedObjectReason().arg(i).arg(blockWhy));
        entries[i].in = std::move(in);
        pos += length;
    }
    if (pos != end)
        return fail(DzCoreText::damagedBytesAfterLast().arg(end - pos));
    return true;
}

// Scene settings held back until install(). The initial values are what the scene gets when the
// file lacks the matching section.
struct SceneSettings
{
    DzTime time = 0;
    DzTime timeStep = 160;
    DzTimeRange playRange{0, DZ_TICKS_PER_SECOND};
    DzTimeRange animRange{0, DZ_TICKS_PER_SECOND};
    bool loop = false;
    DzNode* primary = nullptr;
    bool hasAudio = false;
    QString audioPath;
    int audioStartFrame = 0;
};

// Holds the new objects between checking and installing. Call build() once, and install() only if
// it returned true; if install() was not called, the destructor deletes what was made. The entries
// are kept by reference and must outlive the loader.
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
    bool checkData(DzInFile* in, DzBase* object, QString* why);

    std::vector<FileEntry>& m_entries;
    // Indexed by object id. Null for the scene entry and for data objects left out or refused, so
    // pointers to those read as null.
    QList<DzBase*> m_targets;
    // Nodes and data objects made, deleted by the destructor unless installed.
    QList<QPointer<QObject>> m_created;
    // Nodes marked as selected in the file. They are only noted while reading and selected once
    // they are in the scene.
    QList<DzNode*> m_selected;
    SceneSettings m_settings;
    bool m_installed = false;
};

// After a failed build() some nodes may already hang under a parent while others do not, as
// parents are set block by block. Only the roots are deleted directly; a node with a parent goes
// with that parent, wherever the two stand in the list.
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

// Creates one object per entry in table order and hangs geometry, modifiers and channels on their
// owners at once. Any owner looked up here is a node, geometry or modifier, and a missing class
// for one of those ends the pass, so owner() is not null where it is used. Returning false leaves
// the objects made so far to the destructor.
bool SceneLoader::createObjects(QString* why)
{
    // The channels already matched to an entry, per element. With two channels named "Value" on an
    // element, the first entry of that name takes the first and the second entry the second; a
    // third entry finds none free and gets a new channel.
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
            // Relies on the three element kinds having consecutive values: ModifierKind is 4 and
            // NodeKind 2, which gives index 2, "DzModifier". Renumbering the kinds breaks this,
            // and the same holds for the data kinds below.
            const char* required = base[e.kind - NodeKind];
            DzClassFactory* f = DzClassFactory::findFactory(e.guid);
            // The name goes to the constructor because a morph names its channel after itself
            // there, and the channel entries that follow are matched by name. A factory that
            // returns nothing for arguments is tried again without them.
            QObject* o = f ? f->createInstance(QVariantList{e.key}) : nullptr;
            if (f && !o)
                o = f->createInstance();
            // This test is what permits the static_cast to DzBase here and the casts by kind later
            // on, in the other methods too.
            if (!o || !o->inherits(required)) {
                delete o;
                *why = DzCoreText::namesUnknownHostClass().arg(e.guid.toString());
                return false;
            }
            made = static_cast<DzBase*>(o);
            made->setName(e.key);
            // Only nodes are noted for deletion. Geometry and modifiers pass to their owner a few
            // lines down and go with its node.
            if (e.kind == NodeKind)
                m_created.append(made);
            if (e.kind == GeometryKind) {
                // A second object would delete the first along with the channels already
                // resolved into it.
                auto* node = static_cast<DzNode*>(owner());
                // An object the node already has but that is not from this file may be replaced,
                // since no entry refers to it. The new object has no owner yet, so it is deleted
                // by hand.
                if (node->getObject() && m_targets.contains(node->getObject())) {
                    delete made;
                    *why = DzCoreText::damagedObjectSecondGeometry().arg(i);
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
            // Happens for channels that the class does not create by itself. Adding the property
            // to the element also gives it an owner, so it needs no note in m_created.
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
        // Runs exactly once per entry, even when nothing was made. Skipping a null would shift all
        // later ids and make pointers resolve to the wrong objects.
        m_targets.append(made);
    }
    return true;
}

// Reads into m_settings only, so the open scene does not change. A failed value does not stop the
// loop; the failures are gathered and reported once at the end.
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
            // Read in two statements because the order in which function arguments are evaluated
            // is not fixed, and the start comes first in the file.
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
            // A pointer to something other than a node becomes null here, and the file then counts
            // as having no primary selection instead of being refused.
            m_settings.primary = qobject_cast<DzNode*>(in->readPointerObject(nullptr, &a));
            break;
        case SceneAudio:
            m_settings.hasAudio = true;
            m_settings.audioPath = in->readString(&a);
            m_settings.audioStartFrame = in->readInt(&b);
            break;
        default:
            break; // from a later writer
        }
        in->endSection();
        ok = ok && a && b;
    }
    if (!ok)
        *why = DzCoreText::damagedSceneSettings();
    return ok;
}

// Applies a node's block and stops at the first section that fails. The node is not in the scene
// yet, so a half-filled one is simply deleted with the loader.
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
                // A parent that is no node, or one that does not accept the child, refuses the
                // file. A null parent leaves the node at top level, where install() picks it up.
                // Children are appended as their blocks are read, so table order becomes child
                // order.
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
            // The value is read for any node but used only for bones and skeletons, each of which
            // accepts only its own type: a target of another type is passed on as null.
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
        *why = DzCoreText::damagedNode().arg(node->getName());
    return ok;
}

bool SceneLoader::readChannel(DzInFile* in, DzFloatProperty* p, QString* why)
{
    bool ok = true;
    for (int s = 0; s < in->getNumSections() && ok; ++s) {
        const int id = in->getSectionId(s);
        in->beginSection(s, p);
        // One flag per value, so a later successful read cannot hide an earlier failure. They
        // start as true because most sections use fewer than three.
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
            // The count is only what the file states, so memory is reserved by what the section
            // can hold: a count of 1000000 with 50 bytes left reserves min(1000000, 50 / 10) = 5
            // keys. The loop ends at the first failed read, and a negative count skips it and
            // fails below.
            if (a && n >= 0) {
                // A key is an int and a float of 5 bytes each.
                keys.reserve(size_t(std::min<qsizetype>(n, in->bytesLeftInSection() / 10)));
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
        *why = DzCoreText::damagedChannel().arg(p->getName());
    return ok;
}

// Creates all objects first and reads sections second, because a block may point at any entry. On
// false, why is set and the destructor cleans up.
bool SceneLoader::build(QString* why)
{
    if (!createObjects(why))
        return false;
    // Must come before the first section is read: the scene's own block is entry 0, and the
    // primary selection it names is always a later entry.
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
            // Data objects are read once the scene is theirs; here they only check their
            // sections, so one that does not add up refuses the file while it can still be.
            ok = !object || checkData(in, object, why);
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Lets a data object judge its sections while the file can still be refused; install() has no way
// to fail. The sections are opened again later for the actual load. An object that gives no reason
// is reported by section id.
bool SceneLoader::checkData(DzInFile* in, DzBase* object, QString* why)
{
    for (int s = 0; s < in->getNumSections(); ++s) {
        in->beginSection(s, nullptr);
        QString reason;
        const bool ok = object->checkSection(in, in->getSectionId(s), &reason);
        in->endSection();
        if (!ok) {
            *why = DzCoreText::damagedReason().arg(
                QString::fromLatin1(object->metaObject()->className()),
                reason.isEmpty() ? DzCoreText::sectionN().arg(in->getSectionId(s)) : reason);
            return false;
        }
    }
    return true;
}

// Moves the built objects into the scene. The old scene is gone after clear() and there is no way
// back, so everything that can refuse the file has to happen in build().
void SceneLoader::install()
{
    // Set before anything is handed over, so the destructor no longer deletes objects that now
    // belong to the scene.
    m_installed = true;
    DzScene* scene = dzScene;
    scene->clear();
    scene->beginSceneLoad();
    scene->setTimeStep(m_settings.timeStep);
    scene->setPlayRange(m_settings.playRange);
    scene->setAnimRange(m_settings.animRange);
    scene->loopPlayback(m_settings.loop);
    if (m_settings.hasAudio) {
        // A sound file that has gone keeps its path (saving the scene again keeps it) but is
        // silent.
        DzAudioClip* audio = DzAudioClip::fromWavFile(m_settings.audioPath, nullptr);
        if (!audio)
            audio = new DzAudioClip(m_settings.audioPath, 0);
        scene->setAudio(audio, m_settings.audioStartFrame);
    }

    for (quint32 i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].kind != NodeKind)
            continue;
        auto* node = static_cast<DzNode*>(m_targets[int(i)]);
        // Child nodes enter with their parents. Adding only the roots, in table order, keeps the
        // order of the top level.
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
            // Clears the slot so that the deleted item is skipped by the passes below and pointers
            // to it resolve to null.
            m_targets[int(i)] = nullptr;
        }
    }
    scene->setTime(m_settings.time);
    // Follows addNode, so nodes are selected as members of the scene. The primary selection is set
    // afterwards; if the file names none, whatever these calls leave stands.
    for (DzNode* node : m_selected)
        node->select(true);
    if (m_settings.primary)
        scene->setPrimarySelection(m_settings.primary);

    // From here on plug-in code runs; it may delete objects of the file, hence the guards.
    QList<QPointer<DzBase>> live;
    for (DzBase* object : m_targets)
        live.append(object);
    // Handed over again because refused data items have been set to null since build() did this.
    for (const FileEntry& e : m_entries)
        e.in->setPointerTargets(m_targets);
    for (quint32 i = 0; i < m_entries.size(); ++i) {
        const Kind k = m_entries[i].kind;
        // Nodes, geometry, modifiers and channels had their sections read in build(); loading them
        // here would apply the sections twice.
        if ((k == SceneDataKind || k == ElementDataKind || k == ObjectKind) && live[int(i)])
            m_entries[i].in->loadObject(live[int(i)]);
    }
    // A pass of its own: by the time the first loadComplete runs, finishLoad has been called on
    // every surviving object, so neither depends on table order.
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
        // Limited to ObjectKind, since data items belong to the scene or their element whether or
        // not a pointer reached them. The guard is tested anew each time, as deleting one object
        // may take another with it.
        if (m_entries[i].kind == ObjectKind && live[int(i)] && !delivered.contains(live[int(i)]))
            delete live[int(i)].data();
    }
    scene->update();
    scene->endSceneLoad();
}

} // namespace

// Returns false with why set and the scene untouched, or true with the scene replaced. The
// factories must be registered before build() looks up classes by GUID, and entries is declared
// before the loader so that it outlives the reference kept there.
bool dzscene::readScene(const QByteArray& data, QString* why)
{
    registerHostFactories();
    Header header;
    qsizetype pos = kHeaderSize;
    std::vector<FileEntry> entries;
    if (!readHeader(data, &header, why) ||
        !readObjectTable(data, header.count, &pos, entries, why) ||
        !readBlocks(data, header.version, pos, entries, why))
        return false;
    SceneLoader loader(entries);
    if (!loader.build(why))
        return false;
    loader.install();
    return true;
}
