#include "dzsceneformat.h"

#include "dzbone.h"
#include "dzclassfactory.h"
#include "dzfloatproperty.h"
#include "dzguid.h"
#include "dzmorph.h"
#include "dzobject.h"
#include "dzskeleton.h"

#include <QMetaObject>
#include <QtEndian>

#include <algorithm>
#include <vector>

#include <zlib.h>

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

} // namespace

namespace dzscene {

quint32 checksum(const char* data, qsizetype size)
{
    // zlib's, which reads several bytes a step: the reader and the fuzzer run it over every file.
    uLong c = crc32(0L, Z_NULL, 0);
    for (qsizetype done = 0; done < size;) {
        const uInt n = uInt(std::min<qsizetype>(size - done, 1 << 30));
        c = crc32(c, reinterpret_cast<const Bytef*>(data + done), n);
        done += n;
    }
    return quint32(c);
}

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

} // namespace dzscene
