#pragma once

#include "dzbase.h"
#include "dznode.h"
#include "dzquat.h"
#include "dzvec3.h"
#include "mvpadloadclaim.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace vivengine {
class MvBlock;
}
class MvPadNodeData;

// One pose dot: a snapshot of a figure at a point of the pad (pad units), and the clip it stands
// for when it was made from one. Record i holds the values of node i of figureNodeList(figure)
// as it was when the records were made; the records are owned by the pose.
//
// Exchange with the figure (each does nothing without a figure):
// - captureFigure rebuilds every record from the figure's controls now;
// - applyToFigure writes the records into the figure's controls;
// - applyAndNormalize writes them through DzNode::setLocalTransform and reads the controls back,
//   so records from another host's conventions come out as this host's values.
// A record missing (null) or beyond the figure's node list is skipped; a figure with fewer nodes
// than records takes the records it has nodes for.
//
// Scene file sections (written in this order, then DzBase::save):
//   529 pointer section: figure
//   521 bool section: false (files without it are from before, see loadComplete)
//   528 two floats: padX, padY
//   536 string section: the clip's path; only for a dot with a clip (or one read with a path
//       whose clip could not be read: the path is kept and written again, so the dot takes its
//       clip back once the file reads)
//   529 pointer section: figure, again
//   530 int count of records, then one pointer per record, index = position
class MvPadPose : public DzBase
{
    Q_OBJECT
public:
    // block: the clip (not owned; the clip cache keeps it), or null. With a figure, capture
    // true takes the figure's values now; false gives one default record per node.
    explicit MvPadPose(vivengine::MvBlock* block = nullptr, float padX = 0.0f, float padY = 0.0f,
                       DzNode* figure = nullptr, bool capture = true, QObject* parent = nullptr);
    ~MvPadPose() override;

    float getPadX() const { return m_padX; }
    float getPadY() const { return m_padY; }
    void setPadPos(float x, float y);
    DzNode* getFigure() const { return m_figure.data(); }
    vivengine::MvBlock* getBlock() const { return m_block; }
    bool isBackwardCompatible() const { return m_backwardCompatible; }

    int getNumNodeData() const { return int(m_nodeData.size()); }
    // Record i, or null for an index out of range or a record a file left out.
    MvPadNodeData* getNodeData(int i) const;

    void captureFigure();
    void applyToFigure();
    void applyAndNormalize();

    void save(DzOutFile* out) override;
    void loadSection(DzInFile* in, int sectionId) override;
    void setPointer(DzInFile* in, int sectionId, int pointerId, DzBase* object) override;
    // A pose read from a file without section 521 is applied and normalised here.
    void loadComplete(DzInFile* in) override;

public slots:
    // Stores one new record with these values and no property values at every node named
    // nodeName (a copy each), destroying the records there. No such node: nothing changes.
    void setNodeData(QString nodeName, DzVec3 pos, DzVec3 scale, double genScale, DzQuat rot);
    // The record of the node named nodeName; with isTopLevel, the first node that is not a bone
    // (the figure itself) answers whatever its name. Null when none or without a figure.
    MvPadNodeData* findNodeData(QString nodeName);
    MvPadNodeData* findNodeData(QString nodeName, bool isTopLevel);

private:
    void setRecords(QList<MvPadNodeData*> records);
    void clearRecords();

    float m_padX;
    float m_padY;
    QPointer<DzNode> m_figure;
    QList<MvPadNodeData*> m_nodeData;
    bool m_backwardCompatible = true;
    vivengine::MvBlock* m_block;
    // The path a file gave whose clip could not be read (m_block null); empty otherwise.
    QString m_unreadClip;
    MvPadLoadClaim m_claim;
};
