/*
 * Resets every bone of the selected figure to zero translation and identity rotation, gathered
 * under one undo hold.
 */
#include "dzhostactions.h"

#include "dzbone.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzundostack.h"

DzRestoreFigureAction::DzRestoreFigureAction(QObject* parent)
    : DzAction(tr("Restore Figure Pose"),
               tr("Put the selected figure back into its rest pose at the current time."), parent)
{
    setObjectName(QStringLiteral("DzRestoreFigureAction"));
}

void DzRestoreFigureAction::executeAction()
{
    DzNode* node = dzScene->getPrimarySelection();
    DzSkeleton* figure = node ? node->getSkeleton() : nullptr;
    if (!figure)
        return;
    // Opened after the figure check, so a call without a figure leaves before any hold exists;
    // accept then names the step for all bones together.
    DzUndoStackHold hold;
    for (DzBone* bone : figure->getAllBones()) {
        bone->setLocalPos(DzVec3(0.0, 0.0, 0.0));
        bone->setLocalRot(DzQuat());
    }
    hold.accept(tr("Restore Figure Pose"));
}
