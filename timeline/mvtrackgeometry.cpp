#include "mvtrackgeometry.h"

#include "clipstore.h"
#include "fixed.h"
#include "mvtimescale.h"

using namespace vivengine;

int mvPassLength(const MvBlock& block)
{
    return block.passLength();
}

QString mvBlockLabel(const QString& name)
{
    QString label = name;
    if (label.startsWith(QLatin1String("s_")))
        label.remove(0, 2);
    if (label.size() > 15)
        label = label.left(15) + QStringLiteral("...");
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    return label;
}

QString mvBlockHelpText(const QString& name)
{
    QString text = name;
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text;
}

std::vector<int> mvPassMarks(const MvBlock& block)
{
    std::vector<int> marks;
    const int pass = mvPassLength(block);
    if (pass < 1 || block.mLength <= pass)
        return marks;
    for (int64_t k = 0; k <= block.mLength / pass; ++k)
        marks.push_back(mvMsToPx(static_cast<int>(k * pass - block.mStart)));
    return marks;
}

int mvBlockWidth(const MvBlock& block)
{
    return mvMsToPx(static_cast<int>(int64_t(block.mLength) - block.mStart));
}

int mvInsertIndex(const std::vector<int>& blockX, const std::vector<int>& blockWidth, int dropX)
{
    for (size_t i = 0; i < blockX.size(); ++i) {
        if (blockX[i] + (blockWidth[i] + 1) / 2 > dropX)
            return static_cast<int>(i);
    }
    return static_cast<int>(blockX.size());
}

int mvPlayheadX(int ms)
{
    return mvMsToPx(ms) - 4;
}

QPoint mvBlendHandlePos(int blockX, int blendInMs)
{
    return QPoint(blockX + mvMsToPx(blendInMs) - 4, kBlendY);
}

QPoint mvLeftAdjusterPos(int blockX)
{
    return QPoint(blockX - kAdjusterWidth / 2, kAdjusterY);
}

QPoint mvRightAdjusterPos(int blockX, int blockWidth)
{
    return QPoint(blockX + blockWidth - kAdjusterWidth / 2 - 1, kAdjusterY);
}

QPolygon mvPlayheadShape()
{
    return QPolygon({QPoint(0, 0), QPoint(0, 3), QPoint(4, 12), QPoint(8, 3), QPoint(8, 0)});
}

QPolygon mvBlendShape()
{
    return QPolygon({QPoint(4, 0), QPoint(8, 6), QPoint(4, 12), QPoint(0, 6)});
}

QPolygon mvAdjusterRightTriangle()
{
    return QPolygon({QPoint(9, 0), QPoint(13, 7), QPoint(9, 14)});
}

QPolygon mvAdjusterLeftTriangle()
{
    return QPolygon({QPoint(5, 0), QPoint(1, 7), QPoint(5, 14)});
}
