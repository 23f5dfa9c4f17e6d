/*
 * Condenses many scene and node signals into one modified flag. The constructor connects the
 * scene's signals and watches the nodes already there, and nodeAdded brings later ones in.
 * changed() and setClean() flip the flag and emit only when it really flips.
 */
#include "dzscenechanges.h"

#include "dznode.h"
#include "dzscene.h"

DzSceneChanges::DzSceneChanges(QObject* parent) : QObject(parent)
{
    DzScene* scene = dzScene;
    connect(scene, &DzScene::nodeListChanged, this, &DzSceneChanges::changed);
    connect(scene, &DzScene::playRangeChanged, this, &DzSceneChanges::changed);
    connect(scene, &DzScene::animRangeChanged, this, &DzSceneChanges::changed);
    connect(scene, &DzScene::timeStepChanged, this, &DzSceneChanges::changed);
    connect(scene, &DzScene::audioChanged, this, &DzSceneChanges::changed);
    connect(scene, &DzScene::nodeAdded, this, &DzSceneChanges::watch);
    for (DzNode* node : scene->getNodeList())
        watch(node);
}

// UniqueConnection keeps a node that is added again, after a removal for example, from being
// connected twice.
void DzSceneChanges::watch(DzNode* node)
{
    for (auto signal :
         {&DzNode::transformChanged, &DzNode::originChanged, &DzNode::childListChanged}) {
        connect(node, signal, this, &DzSceneChanges::changed, Qt::UniqueConnection);
    }
    connect(node, &DzNode::hiddenChanged, this, &DzSceneChanges::changed, Qt::UniqueConnection);
}

void DzSceneChanges::changed()
{
    if (m_modified)
        return;
    // Set before the signal, so a slot that asks isModified() gets the new state.
    m_modified = true;
    emit modifiedChanged(true);
}

void DzSceneChanges::setClean()
{
    if (!m_modified)
        return;
    m_modified = false;
    emit modifiedChanged(false);
}
