#pragma once
// Undo for the timelines: every edit a user makes to a figure's vivTimeline (its blocks, the keys
// the edit cleared or wrote, its rotational offsets and heel angle) becomes one named step on the
// host's undo stack.
//
// An edit is bracketed by an MvTimelineEdit: it records the state of the figures it concerns when
// it opens, and when it closes pushes one step holding what changed (of each channel only the span
// of time where its keys differ, widened to the frames where evaluation writes the pose next),
// named by its caption. Undo puts back the state at the opening, redo the state at the closing
// (with the keys the evaluation after the edit wrote), exactly: blocks, selection, keys, unkeyed
// values, offsets, heel and the playhead an insert moved. Nothing is pushed when nothing changed.
//
// Edits nest: an edit opened while another is open does nothing on its own, so a command made of
// other edits (a split inserts a block, a join removes one) and a pointer drag of many moves are
// each one step, named by the outermost edit.

#include <QPointer>
#include <QString>

#include <memory>

class DzNode;
class MvMaster;
struct MvTimelineState;

// Called after every evaluation of the timelines (seeking: it wrote keys, not a preview): the
// step made last takes the keys of the frames that evaluation wrote as part of what it redoes.
void mvTimelineEvaluated(bool seeking);

class MvTimelineEdit
{
public:
    // An edit of one figure's timeline. A null figure (the timeline of no figure, or of one that
    // left the scene) or a null master makes an edit that records nothing.
    MvTimelineEdit(MvMaster* master, DzNode* figure, const QString& caption);
    // An edit of every figure the panel has a record of (baking touches them all).
    struct AllFigures
    {
    };
    MvTimelineEdit(MvMaster* master, AllFigures, const QString& caption);
    // A long edit that others may happen inside (the rotational offset tool, open from its start
    // to its end while the user poses the figure and may edit its timeline): it records on its
    // own and never makes the edits inside it part of it. Undone in order, its step and theirs
    // put each state back as it was.
    struct Standalone
    {
    };
    MvTimelineEdit(MvMaster* master, DzNode* figure, const QString& caption, Standalone);
    // Closes the edit as commit() does when it is still open.
    ~MvTimelineEdit();
    MvTimelineEdit(const MvTimelineEdit&) = delete;
    MvTimelineEdit& operator=(const MvTimelineEdit&) = delete;

    // Pushes the step (when anything changed) and closes the edit.
    void commit();
    // Puts back the state the edit opened with and closes it without a step.
    void cancel();
    // Closes the edit without a step, leaving the changes as they are (the widget that held it
    // is going away with its timeline).
    void dismiss();

private:
    void open(DzNode* figure, bool allFigures);
    // Ends the edit once: false when it was ended before.
    bool close();

    QPointer<MvMaster> m_master;
    QString m_caption;
    std::unique_ptr<MvTimelineState> m_state;
    bool m_open = true;
    bool m_nests = true;
};
