#pragma once

class MvMaster;

// The main pane's timeline panel, which every timeline action works on; null while there is no
// main pane (the host makes the actions whether or not it made the pane, and the actions then
// do nothing).
MvMaster* mvTimelinePanel();
