#pragma once

#include <QString>

class DzNode;

// Host commands that put nodes into the scene or take them out, each as one undo step named
// caption. While a node is out of the scene its undo step owns it, so a figure can leave and come
// back as often as the user undoes and redoes; a step dropped from the stack deletes a node it
// still holds.
//
// Adds node as a top-level node and makes it the primary selection. Takes ownership; false (and
// the node deleted) when the scene refuses it.
bool dzAddNodeUndoable(DzNode* node, const QString& caption);
// Takes node (with its subtree) out of the scene, or out of its parent node when it has one.
// Undo puts it back (as the parent's last child) and selects it again when it was the primary
// selection. False for null or a node outside the scene.
bool dzRemoveNodeUndoable(DzNode* node, const QString& caption);
