#include "dzselection.h"

#include "dznode.h"
#include "dzscene.h"

void dzSelectOnly(DzNode* node)
{
    if (node && !dzScene->contains(node))
        return;
    if (node)
        dzScene->setPrimarySelection(node);
    // Others first, the primary last: deselecting the primary hands the role to another selected
    // node, which would announce a change for each.
    DzNode* primary = dzScene->getPrimarySelection();
    for (DzNode* n : dzScene->getSelectedNodeList()) {
        if (n != node && n != primary)
            n->select(false);
    }
    if (primary && primary != node)
        primary->select(false);
}
