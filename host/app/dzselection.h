#pragma once

class DzNode;

// Makes node the only selected node and the primary selection, as a click on it does; null
// clears the selection. The primary selection changes at most once (and not at all when node is
// already the primary one), so followers of the selection see one change per click.
void dzSelectOnly(DzNode* node);
