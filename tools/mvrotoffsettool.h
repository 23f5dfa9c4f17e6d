#pragma once

class MvMaster;

// The character rotational offset tool's commands, as the timeline actions run them, on the
// panel's current figure: without one the message "No Skeleton Selected" and false, nothing
// changed. The tool itself (capturing and updating the offsets while it is on) is the panel's.
class MvRotOffsetTool
{
public:
    explicit MvRotOffsetTool(MvMaster& panel) : m_panel(panel) {}

    // The tool started by its action: as the "rotate" button starts it, the button left as it
    // is.
    bool start();
    // Ends the tool and removes every offset of the figure.
    bool clear();
    // Ends the tool and replaces the figure's offsets by the fixed table (mvrotoffsettable.h).
    bool loadTable();

private:
    MvMaster& m_panel;
};
