#pragma once

// Ctrl+C for the long command-line runs (render, bake): the first interrupt only asks the run
// to stop after the frame it is on, so every file it leaves is whole; a second one ends the
// program at once, as the terminal's default would.

// Catches SIGINT from now on (once is enough; later calls change nothing).
void dzCatchInterrupt();
// Whether an interrupt came since dzCatchInterrupt.
bool dzInterrupted();
