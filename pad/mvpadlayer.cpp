#include "mvpadlayer.h"

#include "dzinfile.h"
#include "dznode.h"
#include "dzoutfile.h"
#include "dzpointcontrol0.h"
#include "dzscene.h"
#include "dzundostack.h"
#include "mvpadlayerview.h"
#include "mvpadlinks.h"
#include "mvpadnodes.h"
#include "mvpadpane.h"
#include "mvpadpose.h"
#include "player.h"

#include <QTimer>

using namespace vivengine;

namespace {

enum Section : int {
    NameSection = 514,
    FigureSection = 515,
    PosesSection = 516,
    ViewSection = 517,
};

} // namespace

MvPadLayer::MvPadLayer(QObject* parent) : DzBase(parent), m_pane(MvPadPane::findPadPane())
{
    setObjectName(QStringLiteral("MvPadLayer"));
    init(nullptr);
}

MvPadLayer::MvPadLayer(MvPadPane* pane, QObject* parent, QWidget* viewParent, const QString& name)
    : DzBase(parent), m_name(name), m_pane(pane)
{
    setObjectName(QStringLiteral("Layer"));
    init(viewParent);
}

void MvPadLayer::init(QWidget* viewParent)
{
    m_pointer = std::make_unique<DzPointControl0>();
    m_view = new MvPadLayerView(this, viewParent);
    m_strokeTimer = new QTimer(this);
    m_strokeTimer->setInterval(0);
    connect(m_strokeTimer, &QTimer::timeout, this, &MvPadLayer::timerUpdate);
}

MvPadLayer::~MvPadLayer()
{
    // Dots first, while the list that tracks them still exists.
    const QList<MvPadPose*> poses = std::move(m_poses);
    m_poses.clear();
    qDeleteAll(poses);
    delete m_view.data();
}

void MvPadLayer::setCurrentPose(MvPadPose* pose)
{
    m_currentPose = pose && m_poses.contains(pose) ? pose : nullptr;
}

void MvPadLayer::setFigure(DzNode* node)
{
    if (node != m_figure) {
        m_figure = node;
        resetNodeFlags();
    }
    if (m_view)
        m_view->update();
}

void MvPadLayer::resetNodeFlags()
{
    m_clearAnimFlags.clear();
    m_clearKeyFlags.clear();
    if (DzNode* figure = m_figure) {
        const qsizetype n = figureNodeList(figure).size();
        m_clearAnimFlags = QList<bool>(n, false);
        m_clearKeyFlags = QList<bool>(n, false);
    }
}

void MvPadLayer::clearPoses()
{
    const QList<MvPadPose*> poses = std::move(m_poses);
    m_poses.clear();
    m_currentPose = nullptr;
    qDeleteAll(poses);
    if (m_view)
        m_view->update();
}

void MvPadLayer::applyPose(MvPadPose* pose)
{
    if (!pose)
        return;
    DzUndoStackHold hold;
    pose->applyToFigure();
    hold.accept(tr("vivPad Apply Pose"));
}

void MvPadLayer::takePose(MvPadPose* pose)
{
    if (auto* other = qobject_cast<MvPadLayer*>(pose->parent()); other && other != this)
        other->m_poses.removeOne(pose);
    pose->setParent(this);
    m_poses.append(pose);
    // A dot destroyed from outside (a script) leaves the list by itself.
    connect(pose, &QObject::destroyed, this, [this, pose] {
        m_poses.removeOne(pose);
        if (m_view)
            m_view->update();
    });
}

MvPadPose* MvPadLayer::newPose(int x, int y)
{
    return new MvPadPose(nullptr, float(x), float(y), m_figure, false);
}

MvPadPose* MvPadLayer::addPose(MvBlock* block, int x, int y)
{
    auto* pose = new MvPadPose(block, float(x), float(y), m_figure, true);
    takePose(pose);
    m_currentPose = pose;
    if (m_view)
        m_view->update();
    return pose;
}

void MvPadLayer::addPose(MvPadPose* pose)
{
    addPose(pose, true);
}

void MvPadLayer::addPose(MvPadPose* pose, bool backwardCompatible)
{
    if (!pose || m_poses.contains(pose))
        return;
    takePose(pose);
    if (m_view)
        m_view->update();
    if (backwardCompatible)
        pose->applyAndNormalize();
}

void MvPadLayer::removePose(MvPadPose* pose)
{
    if (!pose || !m_poses.contains(pose))
        return;
    if (m_currentPose == pose)
        m_currentPose = nullptr;
    m_poses.removeOne(pose);
    delete pose;
    resetNodeFlags();
    if (m_view)
        m_view->update();
}

void MvPadLayer::setPose(MvPadPose* pose)
{
    if (pose)
        pose->captureFigure();
}

void MvPadLayer::zoomToFit()
{
    if (m_view)
        m_view->fit(true, true);
}

void MvPadLayer::centerView()
{
    if (m_view)
        m_view->fit(false, true);
}

void MvPadLayer::resetView()
{
    if (m_view)
        m_view->resetView();
}

void MvPadLayer::zoomOutToFit()
{
    if (m_view)
        m_view->zoomOutToFit();
}

void MvPadLayer::beginStroke()
{
    m_strokeTimer->start();
    m_strokeStart = dzScene->getTime();
}

void MvPadLayer::endStroke()
{
    if (m_view)
        m_view->setPointerMoved(false);
    m_strokeTimer->stop();
    for (const MvPadPose* pose : m_poses) {
        if (pose->getBlock() && isCurrentBlock(pose->getBlock()))
            mvPadPlayLive(0.0f);
    }
}

bool MvPadLayer::isStroking() const
{
    return m_strokeTimer->isActive();
}

void MvPadLayer::timerUpdate()
{
    if (m_view && dzScene->getPlayRange().contains(m_strokeStart))
        m_view->updateLiveClip();
}

void MvPadLayer::save(DzOutFile* out)
{
    out->writeStringSection(NameSection, m_name);
    out->startSection(ViewSection);
    const MvPadViewState view = m_view ? m_view->viewState() : MvPadViewState();
    out->writeFloat(view.zoom);
    out->writeFloat(view.originX);
    out->writeFloat(view.originY);
    out->endSection();
    out->writePointerSection(FigureSection, m_figure.data());
    out->startSection(PosesSection);
    for (int i = 0; i < m_poses.size(); ++i)
        out->writePointer(m_poses[i], i);
    out->endSection();
    DzBase::save(out);
}

void MvPadLayer::loadSection(DzInFile* in, int sectionId)
{
    switch (sectionId) {
    case NameSection:
        m_name = in->readString();
        break;
    case ViewSection: {
        MvPadViewState view;
        view.zoom = in->readFloat();
        view.originX = in->readFloat();
        view.originY = in->readFloat();
        if (m_view)
            m_view->setViewState(view);
        break;
    }
    case FigureSection:
        in->readPointer();
        break;
    case PosesSection:
        while (in->readPointer() == 0) {
        }
        break;
    default:
        DzBase::loadSection(in, sectionId);
        break;
    }
}

void MvPadLayer::setPointer(DzInFile* in, int sectionId, int pointerId, DzBase* object)
{
    switch (sectionId) {
    case FigureSection:
        setFigure(object ? qobject_cast<DzNode*>(object->assertCast("DzNode")) : nullptr);
        break;
    case PosesSection: {
        auto* pose = object ? qobject_cast<MvPadPose*>(object->assertCast("MvPadPose")) : nullptr;
        if (pose && MvPadLoadClaim::claim(pose, this))
            takePose(pose);
        else
            m_claim.refuse(object);
        break;
    }
    default:
        DzBase::setPointer(in, sectionId, pointerId, object);
        break;
    }
}

void MvPadLayer::loadComplete(DzInFile* in)
{
    DzBase::loadComplete(in);
    m_claim.destroyUnclaimed();
}
