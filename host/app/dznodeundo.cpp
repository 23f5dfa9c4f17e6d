/*
 * Makes adding and removing a node undoable. Both commands change the scene first and then push a
 * step that records the node, its parent and which state counts as done. Undo and redo both end in
 * setPresent(), which moves the node in or out through enter() and leave().
 */
#include "dznodeundo.h"

#include "dznode.h"
#include "dzscene.h"
#include "dzundostack.h"

#include <QPointer>

namespace {

// One node entering (inAfter true) or leaving the scene. redo() makes the change, undo() takes
// it back.
class NodePresenceUndo : public DzUndoItem
{
public:
    NodePresenceUndo(DzNode* node, DzNode* parent, bool inAfter, bool selectOnEntry)
        : m_node(node), m_parent(parent), m_inAfter(inAfter), m_selectOnEntry(selectOnEntry)
    {
    }
    ~NodePresenceUndo() override
    {
        // Out of the scene, the node belongs to this step.
        if (m_node && !m_node->getScene() && !m_node->getNodeParent())
            delete m_node.data();
    }

    void undo() override { setPresent(!m_inAfter); }
    void redo() override { setPresent(m_inAfter); }
    QString getDescription() const override { return m_node ? m_node->getLabel() : QString(); }

    static void enter(DzNode* node, DzNode* parent, bool select)
    {
        // A parent that was deleted or is itself out of the scene cannot take the node back, so it
        // returns as a top-level node.
        if (parent && parent->getScene())
            parent->addNodeChild(node);
        else
            dzScene->addNode(node);
        if (select)
            dzScene->setPrimarySelection(node);
    }
    static void leave(DzNode* node)
    {
        if (DzNode* parent = node->getNodeParent())
            parent->removeNodeChild(node);
        else
            dzScene->removeNode(node);
    }

private:
    void setPresent(bool present)
    {
        DzNode* node = m_node.data();
        // Nothing is done when the node was deleted elsewhere or is already in the wanted state,
        // so a repeated call cannot add or remove it twice.
        if (!node || present == bool(node->getScene()))
            return;
        if (present)
            enter(node, m_parent.data(), m_selectOnEntry);
        else
            leave(node);
    }

    QPointer<DzNode> m_node;
    QPointer<DzNode> m_parent;
    bool m_inAfter;
    bool m_selectOnEntry;
};

} // namespace

bool dzAddNodeUndoable(DzNode* node, const QString& caption)
{
    if (!node)
        return false;
    DzUndoStackHold hold;
    if (!dzScene->addNode(node)) {
        delete node;
        return false;
    }
    dzUndoStack->push(new NodePresenceUndo(node, nullptr, true, true));
    dzScene->setPrimarySelection(node);
    hold.accept(caption);
    return true;
}

bool dzRemoveNodeUndoable(DzNode* node, const QString& caption)
{
    if (!node || !dzScene->contains(node))
        return false;
    // The selection and the parent are read before leave() detaches the node, since undo needs
    // both as they were.
    const bool wasPrimary = dzScene->getPrimarySelection() == node;
    DzNode* parent = node->getNodeParent();
    DzUndoStackHold hold;
    NodePresenceUndo::leave(node);
    dzUndoStack->push(new NodePresenceUndo(node, parent, false, wasPrimary));
    hold.accept(caption);
    return true;
}
