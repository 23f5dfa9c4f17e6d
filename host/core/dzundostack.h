#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// One undoable change. The stack calls undo() and redo(); while it does so canPushItems() is
// false, so the operations an item calls record nothing new.
class DzUndoItem
{
public:
    DzUndoItem() = default;
    virtual ~DzUndoItem();
    DzUndoItem(const DzUndoItem&) = delete;
    DzUndoItem& operator=(const DzUndoItem&) = delete;

    virtual void undo() = 0;
    virtual void redo() = 0;
    // A short text for menus; the step's caption is what the user sees.
    virtual QString getDescription() const;
    // Approximate memory held by the item, in bytes.
    virtual int size() const;
};

// The host's undo stack: a list of named steps, each a group of items.
//
// Items are accepted only while a hold is open (beginHold / DzUndoStackHold); everything pushed
// until the outermost hold is accepted becomes one step. Outside a hold, and while a step is being
// undone or redone, canPushItems() is false and push() discards the item. So plain edits (for
// example keys written by playback or evaluation) never fill the stack; commands that want to be
// undoable open a hold.
//
// Accepting a step discards the redo steps. The stack keeps at most getMaxSteps() steps, dropping
// the oldest. Host scripts call the methods marked Q_INVOKABLE (the UndoStack object).
class DzUndoStack : public QObject
{
    Q_OBJECT
public:
    explicit DzUndoStack(QObject* parent = nullptr);
    ~DzUndoStack() override;

    // True while a hold is open and no step is being undone or redone.
    bool canPushItems() const;
    // Takes ownership. Returns false (and deletes the item) when items cannot be pushed now.
    bool push(DzUndoItem* item);

    // Opens a hold; holds nest.
    void beginHold();
    // Closes the innermost hold. Closing the outermost one makes one step named caption out of
    // the items pushed since it opened (no step when none were pushed). Returns false when no
    // hold was open.
    bool accept(const QString& caption);
    // Closes the innermost hold; closing the outermost undoes the items pushed since it opened
    // and discards them.
    bool cancel();
    // Closes the innermost hold; closing the outermost discards the items without undoing them
    // (the changes stay but cannot be undone).
    bool drop();
    bool isHolding() const { return m_holdDepth > 0; }

    Q_INVOKABLE bool canUndo() const;
    Q_INVOKABLE bool canRedo() const;
    // Undo the newest step / redo the step undone last. Refused (false) while a hold is open or
    // nothing is there.
    Q_INVOKABLE bool undo();
    Q_INVOKABLE bool redo();
    Q_INVOKABLE QString getUndoCaption() const;
    Q_INVOKABLE QString getRedoCaption() const;
    // Steps that can be undone / redone.
    Q_INVOKABLE int getNumUndoSteps() const;
    Q_INVOKABLE int getNumRedoSteps() const;
    bool isUndoing() const { return m_undoing; }
    bool isRedoing() const { return m_redoing; }

    int getMaxSteps() const { return m_maxSteps; }
    void setMaxSteps(int steps);

    // Drops every step and any open hold (used when the scene is cleared).
    void clear();
    // Changes with every clear(): a hold opened before a clear must not close a later one.
    quint64 generation() const { return m_generation; }
    // Changes whenever the items pushed so far leave the open hold (its outermost level closes,
    // or a clear): while it reads the same, an item pushed earlier is still there, unchanged in
    // its place, and may still be amended.
    quint64 openSerial() const { return m_openSerial; }

signals:
    // Steps were added, undone, redone or dropped, or a hold opened or closed.
    void stackChanged();

private:
    struct Step
    {
        QString caption;
        std::vector<std::unique_ptr<DzUndoItem>> items;
    };
    // Closes one level of hold; when it was the outermost, keeps its items as a step named
    // caption (keep), reverts them (undoItems) or drops them. False when no hold is open.
    bool closeHold(bool keep, bool undoItems, const QString& caption);
    void closeOutermost(bool keep, bool undoItems, const QString& caption);
    void trim();

    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    std::vector<std::unique_ptr<DzUndoItem>> m_open;
    int m_holdDepth = 0;
    quint64 m_generation = 0;
    quint64 m_openSerial = 0;
    int m_maxSteps = 1000;
    bool m_undoing = false;
    bool m_redoing = false;
};

// The process-wide undo stack, created on first use. dzScene->clear() (or dzUndoStack->clear())
// empties it; tests use that to start from a clean stack.
class DzUndoStackHandle
{
public:
    DzUndoStack* get() const;
    DzUndoStack* operator->() const { return get(); }
    operator DzUndoStack*() const { return get(); }
};
extern const DzUndoStackHandle dzUndoStack;

// Opens a hold on the process-wide stack for its lifetime. accept(caption) closes it and names the
// step; a hold destroyed without accept() or cancel() is dropped (its changes stay, not undoable).
// A hold that outlives a clear of the stack (the scene was cleared meanwhile) closes nothing.
class DzUndoStackHold
{
public:
    DzUndoStackHold();
    ~DzUndoStackHold();
    DzUndoStackHold(const DzUndoStackHold&) = delete;
    DzUndoStackHold& operator=(const DzUndoStackHold&) = delete;

    void accept(const QString& caption);
    void cancel();
    // False once accepted, cancelled or outlived by a clear of the stack.
    bool isOpen() const { return m_open && m_generation == dzUndoStack->generation(); }

private:
    bool m_open = true;
    quint64 m_generation = 0;
};
