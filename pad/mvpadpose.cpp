/*
 * Moves a pose between a figure's controls, a list of records and the scene file. Records and
 * nodes are matched by position alone, so each exchange rebuilds figureNodeList and walks both
 * lists by the same index. Records hold rotation as a quaternion while the controls hold degrees,
 * and both conversions use the node's own rotation order. On load, loadSection sizes the list with
 * nulls, setPointer fills the slots, and loadComplete destroys what was not claimed and normalises
 * older poses.
 */
#include "mvpadpose.h"

#include "clipload.h"
#include "clipstore.h"
#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzinfile.h"
#include "dzmatrix3.h"
#include "dznode.h"
#include "dzoutfile.h"
#include "dzscene.h"
#include "mvpadnodedata.h"
#include "mvpadnodes.h"

#include <algorithm>

using namespace vivengine;

namespace {

// These numbers are stored in scene files, so changing one makes the pose skip that section in
// existing files.
enum Section : int {
    CompatSection = 521,
    PadPosSection = 528,
    FigureSection = 529,
    RecordsSection = 530,
    ClipSection = 536,
};

// More records than any figure has nodes; a larger count in a file is damage, not a figure.
constexpr int kMaxRecords = 1 << 16;

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// The rotation of a node's X, Y, Z rotate controls (degrees) in its rotation order.
DzQuat rotationFromControls(const DzNode* node)
{
    // The controls give degrees and the quaternion is built from radians: 90 becomes about 1.5708.
    const DzVec3 radians(float(node->getXRotControl()->getValue() * kDegToRad),
                         float(node->getYRotControl()->getValue() * kDegToRad),
                         float(node->getZRotControl()->getValue() * kDegToRad));
    DzQuat rot;
    rot.setValue(node->getRotationOrder(), radians);
    return rot;
}

// The general scale is a control of its own beside the three axis scales, so all four are written.
void writeScale(DzNode* node, const MvPadNodeData* rec)
{
    const DzVec3 scale = rec->getScale();
    node->getXScaleControl()->setValue(scale.x());
    node->getYScaleControl()->setValue(scale.y());
    node->getZScaleControl()->setValue(scale.z());
    node->getScaleControl()->setValue(float(rec->getGenScale()));
}

void writeProperties(DzNode* node, const MvPadNodeData* rec)
{
    // A property the record has no value for is not reset; it keeps its present value on the
    // figure.
    for (DzFloatProperty* p : poseProperties(node)) {
        if (rec->hasPropVal(p))
            p->setValue(float(rec->propVal(p)));
    }
}

} // namespace

MvPadPose::MvPadPose(MvBlock* block, float padX, float padY, DzNode* figure, bool capture,
                     QObject* parent)
    : DzBase(parent), m_padX(padX), m_padY(padY), m_figure(figure), m_block(block)
{
    // Without a figure there is no node list to size the records by, so the pose starts empty,
    // ready for a load to fill.
    if (!figure)
        return;
    if (capture) {
        captureFigure();
        return;
    }
    QList<MvPadNodeData*> records;
    const int n = int(figureNodeList(figure).size());
    for (int i = 0; i < n; ++i)
        records.append(new MvPadNodeData(this));
    setRecords(records);
}

MvPadPose::~MvPadPose() = default;

void MvPadPose::setPadPos(float x, float y)
{
    m_padX = x;
    m_padY = y;
}

MvPadNodeData* MvPadPose::getNodeData(int i) const
{
    return i >= 0 && i < m_nodeData.size() ? m_nodeData[i] : nullptr;
}

void MvPadPose::clearRecords()
{
    // The list is moved out first, so m_nodeData is already empty while the records are being
    // destroyed.
    const QList<MvPadNodeData*> old = std::move(m_nodeData);
    m_nodeData.clear();
    qDeleteAll(old);
}

// Takes ownership of the new records. The old ones are destroyed first, so the list passed in must
// not contain any of them.
void MvPadPose::setRecords(QList<MvPadNodeData*> records)
{
    clearRecords();
    m_nodeData = std::move(records);
}

void MvPadPose::captureFigure()
{
    DzNode* figure = m_figure;
    if (!figure)
        return;
    const QList<DzNode*> nodes = figureNodeList(figure);
    // The new records are gathered in a local list, and the old ones stay in place until
    // setRecords swaps them at the end.
    QList<MvPadNodeData*> records;
    records.reserve(nodes.size());
    for (DzNode* node : nodes) {
        auto* rec = new MvPadNodeData(this);
        rec->setPos(DzVec3(node->getXPosControl()->getValue(), node->getYPosControl()->getValue(),
                           node->getZPosControl()->getValue()));
        rec->setScale(DzVec3(node->getXScaleControl()->getValue(),
                             node->getYScaleControl()->getValue(),
                             node->getZScaleControl()->getValue()),
                      node->getScaleControl()->getValue());
        rec->setRot(rotationFromControls(node));
        for (DzFloatProperty* p : poseProperties(node))
            rec->setPropVal(p, p->getValue());
        records.append(rec);
    }
    setRecords(records);
}

void MvPadPose::applyToFigure()
{
    DzNode* figure = m_figure;
    if (!figure)
        return;
    const QList<DzNode*> nodes = figureNodeList(figure);
    for (int i = 0; i < nodes.size(); ++i) {
        const MvPadNodeData* rec = getNodeData(i);
        if (!rec)
            continue;
        DzNode* node = nodes[i];
        const DzVec3 pos = rec->getPos();
        node->getXPosControl()->setValue(pos.x());
        node->getYPosControl()->setValue(pos.y());
        node->getZPosControl()->setValue(pos.z());
        writeScale(node, rec);
        // The reverse of rotationFromControls. A quaternion does not keep whole turns, so a
        // control captured at 370 degrees can come back as 10.
        const DzVec3 euler = rec->getRot().getValue(node->getRotationOrder());
        node->getXRotControl()->setValue(float(euler.x() * kRadToDeg));
        node->getYRotControl()->setValue(float(euler.y() * kRadToDeg));
        node->getZRotControl()->setValue(float(euler.z() * kRadToDeg));
        writeProperties(node, rec);
    }
    dzScene->update();
}

void MvPadPose::applyAndNormalize()
{
    DzNode* figure = m_figure;
    if (!figure)
        return;
    const QList<DzNode*> nodes = figureNodeList(figure);
    // All properties of all nodes are written before the first transform, so no later property
    // write can disturb the controls once they are read back into the records.
    for (int i = 0; i < nodes.size(); ++i) {
        if (const MvPadNodeData* rec = getNodeData(i))
            writeProperties(nodes[i], rec);
    }
    for (int i = 0; i < nodes.size(); ++i) {
        MvPadNodeData* rec = getNodeData(i);
        if (!rec)
            continue;
        DzNode* node = nodes[i];
        // The scale passed here is neutral, so this call carries only position and rotation;
        // writeScale then puts the record's own scale into the controls. Only position and
        // rotation are read back, since the scale was written to the controls directly.
        node->setLocalTransform(rec->getPos(), rec->getRot(), DzMatrix3(true), 1.0);
        writeScale(node, rec);
        rec->setPos(DzVec3(node->getXPosControl()->getValue(), node->getYPosControl()->getValue(),
                           node->getZPosControl()->getValue()));
        rec->setRot(rotationFromControls(node));
    }
    dzScene->update();
}

void MvPadPose::setNodeData(QString nodeName, DzVec3 pos, DzVec3 scale, double genScale, DzQuat rot)
{
    DzNode* figure = m_figure;
    if (!figure)
        return;
    const QList<DzNode*> nodes = figureNodeList(figure);
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes[i]->objectName() != nodeName)
            continue;
        // Pads with nulls until slot i exists: with 2 records and a match at index 4, three nulls
        // are added. Deleting a null slot below does nothing.
        while (m_nodeData.size() <= i)
            m_nodeData.append(nullptr);
        auto* rec = new MvPadNodeData(this);
        rec->setPos(pos);
        rec->setScale(scale, genScale);
        rec->setRot(rot);
        delete m_nodeData[i];
        m_nodeData[i] = rec;
    }
}

MvPadNodeData* MvPadPose::findNodeData(QString nodeName)
{
    return findNodeData(nodeName, false);
}

MvPadNodeData* MvPadPose::findNodeData(QString nodeName, bool isTopLevel)
{
    DzNode* figure = m_figure;
    if (!figure)
        return nullptr;
    const QList<DzNode*> nodes = figureNodeList(figure);
    for (int i = 0; i < nodes.size(); ++i) {
        // The first node that passes either test answers. A skeleton's bones come before the
        // skeleton itself, so with isTopLevel a bone of that name still wins over the figure. The
        // result is null if that node has no record.
        if (nodes[i]->objectName() == nodeName || (isTopLevel && !nodes[i]->inherits("DzBone")))
            return getNodeData(i);
    }
    return nullptr;
}

void MvPadPose::save(DzOutFile* out)
{
    DzNode* figure = m_figure;
    out->writePointerSection(FigureSection, figure);
    // The presence of this section, holding false, is what keeps loadComplete from normalising the
    // pose again.
    out->writeBoolSection(CompatSection, false);
    out->startSection(PadPosSection);
    out->writeFloat(m_padX);
    out->writeFloat(m_padY);
    out->endSection();
    if (m_block)
        out->writeStringSection(ClipSection, QString::fromStdString(m_block->mPath));
    else if (!m_unreadClip.isEmpty())
        out->writeStringSection(ClipSection, m_unreadClip);
    out->writePointerSection(FigureSection, figure);
    out->startSection(RecordsSection);
    out->writeInt(int(m_nodeData.size()));
    // Null slots are written with their index too, so every record keeps its position when read
    // back.
    for (int i = 0; i < m_nodeData.size(); ++i)
        out->writePointer(m_nodeData[i], i);
    out->endSection();
    DzBase::save(out);
}

void MvPadPose::loadSection(DzInFile* in, int sectionId)
{
    switch (sectionId) {
    case CompatSection:
        m_backwardCompatible = in->readBool();
        break;
    case PadPosSection:
        m_padX = in->readFloat();
        m_padY = in->readFloat();
        break;
    case FigureSection:
        // The object itself arrives later through setPointer. The section occurs twice in a saved
        // pose, and both occurrences set the same member.
        in->readPointer();
        break;
    case RecordsSection: {
        // Each record is a pointer of 9 bytes (tag, object id, index): a count past what the
        // section holds would size a list for records that are not there.
        const int claimed = in->readInt();
        // With 45 bytes left, at most 5 records are accepted even if the file claims 1000; a
        // negative claim gives 0.
        const int stored = int(std::min<qsizetype>(in->bytesLeftInSection() / 9, kMaxRecords));
        const int count = std::clamp(claimed, 0, stored);
        clearRecords();
        m_nodeData = QList<MvPadNodeData*>(count, nullptr);
        // Reads until readPointer reports an end rather than count times, so surplus pointers are
        // consumed as well; setPointer refuses them because their index is out of range.
        while (in->readPointer() == 0) {
        }
        break;
    }
    case ClipSection: {
        const QString path = in->readString();
        m_block = path.isEmpty() ? nullptr : findOrLoadClip(path.toStdString());
        m_unreadClip = m_block ? QString() : path;
        break;
    }
    default:
        DzBase::loadSection(in, sectionId);
        break;
    }
}

void MvPadPose::setPointer(DzInFile* in, int sectionId, int pointerId, DzBase* object)
{
    switch (sectionId) {
    case FigureSection:
        m_figure = object ? qobject_cast<DzNode*>(object->assertCast("DzNode")) : nullptr;
        break;
    case RecordsSection: {
        auto* rec =
            object ? qobject_cast<MvPadNodeData*>(object->assertCast("MvPadNodeData")) : nullptr;
        // The claim is tried last, so a record is claimed only when its slot exists and is free. A
        // second record for the same index is refused and the first one stays.
        if (rec && pointerId >= 0 && pointerId < m_nodeData.size() && !m_nodeData[pointerId] &&
            MvPadLoadClaim::claim(rec, this))
            m_nodeData[pointerId] = rec;
        else
            m_claim.refuse(object);
        break;
    }
    default:
        DzBase::setPointer(in, sectionId, pointerId, object);
        break;
    }
}

void MvPadPose::loadComplete(DzInFile* in)
{
    DzBase::loadComplete(in);
    m_claim.destroyUnclaimed();
    // The flag starts true and only section 521 can clear it. Normalising waits until here because
    // it needs the figure and the records that setPointer delivers.
    if (m_backwardCompatible)
        applyAndNormalize();
}
