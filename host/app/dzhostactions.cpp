/*
 * Resolves the primary selection to its skeleton, so a selected bone serves as well as the figure
 * itself, and zeroes each bone while one undo hold gathers the edits until it is accepted.
 */
#include "dzhostactions.h"

#include "dzapptext.h"
#include "dzbone.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzundostack.h"

DzRestoreFigureAction::DzRestoreFigureAction(QObject* parent)
    : DzAction(DzAppText::restoreFigurePose(), DzAppText::putSelectedFigureBack(), parent)
{
    setObjectName(QStringLiteral("DzRestoreFigureAction"));
}

void DzRestoreFigureAction::executeAction()
{
    DzNode* node = dzScene->getPrimarySelection();
    DzSkeleton* figure = node ? node->getSkeleton() : nullptr;
    if (!figure)
        return;
    DzUndoStackHold hold;
    for (DzBone* bone : figure->getAllBones()) {
        bone->setLocalPos(DzVec3(0.0, 0.0, 0.0));
        bone->setLocalRot(DzQuat());
    }
    hold.accept(DzAppText::restoreFigurePose());
}
