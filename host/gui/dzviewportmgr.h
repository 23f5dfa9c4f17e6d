#pragma once

#include "dzviewoverlay.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class DzNode;

// The viewports of the main window. A manipulation brackets a burst of interactive changes
// (a drag over a pad, a handle being pulled) so the viewports can redraw cheaply meanwhile.
// Manipulations nest; the viewports redraw fully after the outermost one ends.
//
// Overlays: drawings over the scene that plug-ins provide (see DzViewOverlay). Each overlay has
// a kind, registered once with the text of its toggle in the View menu (addOverlayKind), and a
// node it belongs to; there is at most one overlay per kind and node. A kind is shown or hidden
// as a whole (the View menu's toggle; the host keeps the choice with its settings). A kind
// registered as selectedOnly is drawn only for the figure of the primary selection (its own
// overlay, that is, the overlay of the node that is the selection's skeleton); otherwise for
// every node that is in the scene and not hidden. An overlay is forgotten when its node is
// destroyed. Providers may skip their work while their kind is hidden, and should redo it when
// overlayShownChanged says it is shown again.
class DzViewportMgr : public QObject
{
    Q_OBJECT
public:
    explicit DzViewportMgr(QObject* parent = nullptr);
    ~DzViewportMgr() override;

    void startManipulation();
    // Without an open manipulation, does nothing.
    void endManipulation();
    bool isManipulating() const { return m_depth > 0; }

    // Registers a kind (a name without spaces, such as "Trajectory"; its View menu entry is
    // named "View" + kind) with its menu text and whether it starts shown. A kind registered
    // again keeps its shown state and takes the new text. An empty kind is ignored.
    void addOverlayKind(const QString& kind, const QString& text, bool selectedOnly,
                        bool shown = true);
    // The kinds in the order they were registered.
    QStringList getOverlayKinds() const { return m_kindOrder; }
    bool hasOverlayKind(const QString& kind) const { return m_kinds.contains(kind); }
    // The menu text; empty for an unknown kind.
    QString getOverlayText(const QString& kind) const;
    bool isOverlaySelectedOnly(const QString& kind) const;
    // False for an unknown kind.
    bool isOverlayShown(const QString& kind) const;
    // Changing it emits overlayShownChanged and overlaysChanged; an unknown kind is ignored.
    void setOverlayShown(const QString& kind, bool shown);

    // Replaces the kind's overlay of node (an empty overlay removes it). Ignored for an unknown
    // kind or a null node.
    void setOverlay(const QString& kind, DzNode* node, const DzViewOverlay& overlay);
    // The same, taking the overlay's points over instead of copying them.
    void setOverlay(const QString& kind, DzNode* node, DzViewOverlay&& overlay);
    // Takes the kind's overlay of node out (empty when there is none), for a caller that
    // changes a large overlay and sets it again at once: nothing is announced meanwhile.
    DzViewOverlay takeOverlay(const QString& kind, const DzNode* node);
    // Removes the kind's overlay of node; with a null node, every overlay of the kind.
    void removeOverlay(const QString& kind, DzNode* node = nullptr);
    // The kind's overlay of node, or null. The pointer is valid until the overlays change.
    const DzViewOverlay* getOverlay(const QString& kind, const DzNode* node) const;
    // The nodes that have an overlay of the kind.
    QList<DzNode*> getOverlayNodes(const QString& kind) const;
    // Counts the changes of overlays and of their kinds' shown state: equal revisions mean
    // nothing to draw changed.
    quint64 getRevision() const { return m_revision; }

signals:
    // The outermost start and end.
    void manipulationStarted();
    void manipulationFinished();
    // The viewports should redraw.
    void updateRequested();
    void overlayKindAdded(const QString& kind);
    void overlayShownChanged(const QString& kind, bool shown);
    // An overlay was set or removed, or a kind shown or hidden: the viewports should redraw.
    void overlaysChanged();

public slots:
    void update() { emit updateRequested(); }

private:
    struct Entry
    {
        QPointer<DzNode> node;
        DzViewOverlay overlay;
    };
    struct Kind
    {
        QString text;
        bool selectedOnly = true;
        bool shown = true;
        QHash<const QObject*, Entry> overlays; // by the node's address
    };
    void changed();
    void forgetNode(QObject* node);

    int m_depth = 0;
    quint64 m_revision = 0;
    QHash<QString, Kind> m_kinds;
    QStringList m_kindOrder;
};
