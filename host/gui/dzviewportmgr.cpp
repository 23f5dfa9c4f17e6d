/*
 * Keeps a nesting count for manipulations and a table of overlay kinds, each holding its overlays
 * keyed by node address. A kind has to be added before overlays can be set on it; calls naming an
 * unknown kind fall through without effect. Changes to what is drawn end in changed(), which
 * raises the revision and signals the viewports, while a node's destroyed signal leads to
 * forgetNode(), which drops its entries from the kinds.
 */
#include "dzviewportmgr.h"

#include "dznode.h"

#include <utility>

DzViewportMgr::DzViewportMgr(QObject* parent) : QObject(parent) {}

DzViewportMgr::~DzViewportMgr() = default;

void DzViewportMgr::startManipulation()
{
    // The count rises before the signal, so slots already see isManipulating() as true. With two
    // nested starts, only the step from 0 to 1 emits.
    if (m_depth++ == 0)
        emit manipulationStarted();
}

void DzViewportMgr::endManipulation()
{
    if (m_depth == 0)
        return;
    if (--m_depth == 0) {
        emit manipulationFinished();
        emit updateRequested();
    }
}

void DzViewportMgr::addOverlayKind(const QString& kind, const QString& text, bool selectedOnly,
                                   bool shown)
{
    if (kind.isEmpty())
        return;
    auto it = m_kinds.find(kind);
    // A repeated registration must not reach the append below, or the kind would be listed twice
    // in m_kindOrder.
    if (it != m_kinds.end()) {
        it->text = text;
        it->selectedOnly = selectedOnly;
        return;
    }
    Kind k;
    k.text = text;
    k.selectedOnly = selectedOnly;
    k.shown = shown;
    m_kinds.insert(kind, k);
    m_kindOrder.append(kind);
    emit overlayKindAdded(kind);
}

QString DzViewportMgr::getOverlayText(const QString& kind) const
{
    const auto it = m_kinds.constFind(kind);
    return it == m_kinds.constEnd() ? QString() : it->text;
}

bool DzViewportMgr::isOverlaySelectedOnly(const QString& kind) const
{
    const auto it = m_kinds.constFind(kind);
    return it != m_kinds.constEnd() && it->selectedOnly;
}

bool DzViewportMgr::isOverlayShown(const QString& kind) const
{
    const auto it = m_kinds.constFind(kind);
    return it != m_kinds.constEnd() && it->shown;
}

void DzViewportMgr::setOverlayShown(const QString& kind, bool shown)
{
    auto it = m_kinds.find(kind);
    if (it == m_kinds.end() || it->shown == shown)
        return;
    it->shown = shown;
    emit overlayShownChanged(kind, shown);
    changed();
}

void DzViewportMgr::setOverlay(const QString& kind, DzNode* node, const DzViewOverlay& overlay)
{
    setOverlay(kind, node, DzViewOverlay(overlay));
}

void DzViewportMgr::setOverlay(const QString& kind, DzNode* node, DzViewOverlay&& overlay)
{
    auto it = m_kinds.find(kind);
    if (it == m_kinds.end() || !node)
        return;
    if (overlay.isEmpty()) {
        removeOverlay(kind, node);
        return;
    }
    it->overlays[node] = Entry{node, std::move(overlay)};
    // A node may be set many times and under several kinds; the unique connection still gives one
    // forgetNode() call.
    connect(node, &QObject::destroyed, this, &DzViewportMgr::forgetNode, Qt::UniqueConnection);
    changed();
}

void DzViewportMgr::removeOverlay(const QString& kind, DzNode* node)
{
    auto it = m_kinds.find(kind);
    if (it == m_kinds.end())
        return;
    // The count is taken before clear(), so removing nothing leaves the revision alone.
    const qsizetype removed = node ? it->overlays.remove(node) : it->overlays.size();
    if (!node)
        it->overlays.clear();
    if (removed)
        changed();
}

DzViewOverlay DzViewportMgr::takeOverlay(const QString& kind, const DzNode* node)
{
    auto it = m_kinds.find(kind);
    if (it == m_kinds.end() || !node)
        return DzViewOverlay();
    auto entry = it->overlays.find(node);
    if (entry == it->overlays.end())
        return DzViewOverlay();
    DzViewOverlay taken = entry->node ? std::move(entry->overlay) : DzViewOverlay();
    // The revision stays as it is here; the caller's following setOverlay() raises it once for the
    // whole exchange.
    it->overlays.erase(entry);
    return taken;
}

const DzViewOverlay* DzViewportMgr::getOverlay(const QString& kind, const DzNode* node) const
{
    const auto it = m_kinds.constFind(kind);
    if (it == m_kinds.constEnd() || !node)
        return nullptr;
    const auto entry = it->overlays.constFind(node);
    // QPointer turns null before destroyed is emitted, so an entry can briefly outlast its node.
    if (entry == it->overlays.constEnd() || !entry->node)
        return nullptr;
    return &entry->overlay;
}

QList<DzNode*> DzViewportMgr::getOverlayNodes(const QString& kind) const
{
    QList<DzNode*> nodes;
    const auto it = m_kinds.constFind(kind);
    if (it == m_kinds.constEnd())
        return nodes;
    for (const Entry& e : it->overlays) {
        if (e.node)
            nodes.append(e.node.data());
    }
    return nodes;
}

void DzViewportMgr::changed()
{
    // Raised first, so that slots of the signal read the new revision.
    ++m_revision;
    emit overlaysChanged();
}

void DzViewportMgr::forgetNode(QObject* node)
{
    // Called while the node is destroyed: only its address is used.
    bool removed = false;
    // remove() stands left of || because short-circuiting would otherwise skip the remaining kinds
    // after the first hit.
    for (Kind& k : m_kinds)
        removed = k.overlays.remove(node) || removed;
    if (removed)
        changed();
}
