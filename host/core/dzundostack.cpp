/*
 * Items pushed while a hold is open gather in m_open, and closing the outermost hold turns them
 * into one step on m_undo, reverts them or drops them. undo() and redo() move whole steps between
 * the backs of m_undo and m_redo, so the newest step sits last in each. DzUndoStackHold ties one
 * hold level to a C++ scope and compares generations to notice that the stack was cleared
 * meanwhile.
 */
#include "dzundostack.h"

DzUndoItem::~DzUndoItem() = default;

QString DzUndoItem::getDescription() const
{
    return QString();
}

int DzUndoItem::size() const
{
    return static_cast<int>(sizeof(*this));
}

DzUndoStack::DzUndoStack(QObject* parent) : QObject(parent) {}

DzUndoStack::~DzUndoStack() = default;

bool DzUndoStack::canPushItems() const
{
    return m_holdDepth > 0 && !m_undoing && !m_redoing;
}

bool DzUndoStack::push(DzUndoItem* item)
{
    // Owning the item before the check means a refused push deletes it on return, so the caller
    // must not use the pointer after false.
    std::unique_ptr<DzUndoItem> owned(item);
    if (!owned || !canPushItems()) {
        return false;
    }
    m_open.push_back(std::move(owned));
    return true;
}

void DzUndoStack::beginHold()
{
    // Undo and redo are unavailable while a hold is open, so views must hear of it.
    if (m_holdDepth++ == 0) {
        emit stackChanged();
    }
}

bool DzUndoStack::accept(const QString& caption)
{
    return closeHold(true, false, caption);
}

bool DzUndoStack::cancel()
{
    return closeHold(false, true, QString());
}

bool DzUndoStack::drop()
{
    return closeHold(false, false, QString());
}

bool DzUndoStack::closeHold(bool keep, bool undoItems, const QString& caption)
{
    if (m_holdDepth == 0) {
        return false;
    }
    // Inner holds join the outermost one, which alone decides what becomes of the items.
    if (--m_holdDepth == 0) {
        closeOutermost(keep, undoItems, caption);
    }
    return true;
}

void DzUndoStack::closeOutermost(bool keep, bool undoItems, const QString& caption)
{
    std::vector<std::unique_ptr<DzUndoItem>> items;
    // Emptying m_open before any item runs leaves the member ready for the next hold, while the
    // new serial tells callers that earlier items can no longer be amended.
    items.swap(m_open);
    ++m_openSerial;
    if (undoItems) {
        m_undoing = true;
        // Newest first, because a later item may build on an earlier one: after pushing A then B,
        // B is reverted before A.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            (*it)->undo();
        }
        m_undoing = false;
    }
    // An accepted hold without items leaves through here too, so it keeps the existing redo steps.
    if (!keep || items.empty()) {
        emit stackChanged();
        return;
    }
    Step step;
    step.caption = caption;
    step.items = std::move(items);
    m_undo.push_back(std::move(step));
    m_redo.clear();
    trim();
    emit stackChanged();
}

void DzUndoStack::trim()
{
    if (static_cast<int>(m_undo.size()) > m_maxSteps) {
        // The oldest steps are at the front: with 1003 steps and a maximum of 1000, the first
        // three go.
        m_undo.erase(m_undo.begin(), m_undo.begin() + (m_undo.size() - m_maxSteps));
    }
}

bool DzUndoStack::canUndo() const
{
    return !m_undo.empty() && m_holdDepth == 0 && !m_undoing && !m_redoing;
}

bool DzUndoStack::canRedo() const
{
    return !m_redo.empty() && m_holdDepth == 0 && !m_undoing && !m_redoing;
}

bool DzUndoStack::undo()
{
    if (!canUndo()) {
        return false;
    }
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    // While this is set, canPushItems() refuses whatever the items try to record, and nested
    // undo() or redo() calls return false.
    m_undoing = true;
    for (auto it = step.items.rbegin(); it != step.items.rend(); ++it) {
        (*it)->undo();
    }
    m_undoing = false;
    m_redo.push_back(std::move(step));
    emit stackChanged();
    return true;
}

bool DzUndoStack::redo()
{
    if (!canRedo()) {
        return false;
    }
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    m_redoing = true;
    for (auto& item : step.items) {
        item->redo();
    }
    m_redoing = false;
    m_undo.push_back(std::move(step));
    emit stackChanged();
    return true;
}

QString DzUndoStack::getUndoCaption() const
{
    return m_undo.empty() ? QString() : m_undo.back().caption;
}

QString DzUndoStack::getRedoCaption() const
{
    return m_redo.empty() ? QString() : m_redo.back().caption;
}

int DzUndoStack::getNumUndoSteps() const
{
    return static_cast<int>(m_undo.size());
}

int DzUndoStack::getNumRedoSteps() const
{
    return static_cast<int>(m_redo.size());
}

void DzUndoStack::setMaxSteps(int steps)
{
    // Zero and negative limits become 1, so the newest step survives trimming.
    m_maxSteps = steps < 1 ? 1 : steps;
    trim();
}

void DzUndoStack::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_open.clear();
    ++m_openSerial;
    // Holds still alive in callers are not told directly; the new generation below is how they
    // learn that their level is gone.
    m_holdDepth = 0;
    ++m_generation;
    emit stackChanged();
}

DzUndoStack* DzUndoStackHandle::get() const
{
    static DzUndoStack* stack = new DzUndoStack;
    return stack;
}

const DzUndoStackHandle dzUndoStack;

// The generation is read before beginHold() emits its signal, so a clear made by a connected slot
// also counts as outliving this hold.
DzUndoStackHold::DzUndoStackHold() : m_generation(dzUndoStack->generation())
{
    dzUndoStack->beginHold();
}

DzUndoStackHold::~DzUndoStackHold()
{
    if (m_open && m_generation == dzUndoStack->generation()) {
        dzUndoStack->drop();
    }
}

void DzUndoStackHold::accept(const QString& caption)
{
    if (m_open) {
        // Marked closed first so that the destructor doesn't close a second level, which would
        // belong to an enclosing hold.
        m_open = false;
        if (m_generation == dzUndoStack->generation()) {
            dzUndoStack->accept(caption);
        }
    }
}

void DzUndoStackHold::cancel()
{
    if (m_open) {
        m_open = false;
        if (m_generation == dzUndoStack->generation()) {
            dzUndoStack->cancel();
        }
    }
}
