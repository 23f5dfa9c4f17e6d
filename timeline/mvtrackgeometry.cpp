/*
 * Works out where the track view's pieces sit and what their texts say, from block values and a
 * scale, keeping no state between calls. A block shows the part of its clip time from mStart to
 * mLength, so its width, its pass marks and the duration in its tooltip are all measured from
 * mStart. Pixel values come from the scale's truncating conversion, and the handle positions build
 * on the block x and width the caller passes in.
 */
#include "mvtrackgeometry.h"

#include "clipstore.h"
#include "fixed.h"
#include "mvtimelinetext.h"
#include "mvtimescale.h"

#include <QFontMetrics>

#include <cstdio>
#include <iterator>

using namespace vivengine;

int mvPassLength(const MvBlock& block)
{
    return block.passLength();
}

QString mvBlockLabel(const QString& name)
{
    // The prefix goes before the cut, so it does not use up any of the 15 characters:
    // "s_Walk_Forward_Long" becomes "Walk Forward Lo...".
    QString label = name;
    if (label.startsWith(QLatin1String("s_")))
        label.remove(0, 2);
    if (label.size() > 15)
        label = label.left(15) + QStringLiteral("...");
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    return label;
}

QString mvBlockFullLabel(const QString& name)
{
    QString label = name;
    if (label.startsWith(QLatin1String("s_")))
        label.remove(0, 2);
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    return label;
}

QString mvBlockHelpText(const QString& name)
{
    // The prefix stays here, so "s_Walk" reads "s Walk".
    QString text = name;
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text;
}

std::vector<int> mvPassMarks(const MvBlock& block, const MvTrackScale& scale)
{
    std::vector<int> marks;
    const int pass = mvPassLength(block);
    // Also keeps a zero or negative pass, INT32_MIN included, out of the division below.
    if (pass < 1 || block.mLength <= pass)
        return marks;
    // With pass 1000, mLength 2500 and mStart 500 at 25 ms a pixel, the marks are -20, 20 and 60;
    // the first lies left of the block's edge because the crop hides it.
    for (int64_t k = 0; k <= block.mLength / pass; ++k)
        marks.push_back(scale.px(static_cast<int>(k * pass - block.mStart)));
    return marks;
}

int mvBlockWidth(const MvBlock& block, const MvTrackScale& scale)
{
    return scale.px(static_cast<int>(int64_t(block.mLength) - block.mStart));
}

QString mvBlockFaceText(const QString& label, const QFontMetrics& fm, int width)
{
    if (fm.horizontalAdvance(label) <= width)
        return label;
    const QString elided = fm.elidedText(label, Qt::ElideMiddle, width);
    // The elided text is measured again because the ellipsis alone can be wider than a very narrow
    // block.
    return fm.horizontalAdvance(elided) <= width ? elided : QString();
}

QString mvBlockToolTip(const MvBlock& block)
{
    const int64_t ms = int64_t(block.mLength) - block.mStart;
    // Whole ms as seconds with three decimals, from integers (a timeline of a thousand blocks
    // makes a thousand of these); the three filled in at once, so a name with "%2" in it stays
    // as it is.
    const uint64_t whole = static_cast<uint64_t>(ms < 0 ? -ms : ms);
    char seconds[32];
    // The sign is written apart from the digits: -500 ms has 0 whole seconds, which could not
    // carry it. The padding keeps 1050 ms as "1.050".
    std::snprintf(seconds, sizeof seconds, "%s%llu.%03llu", ms < 0 ? "-" : "",
                  static_cast<unsigned long long>(whole / 1000),
                  static_cast<unsigned long long>(whole % 1000));
    return MvTimelineText::blockTooltip().arg(mvBlockHelpText(QString::fromStdString(block.mName)),
                                              QString::fromLatin1(seconds),
                                              QString::number(qRound(double(block.mSpeed) * 100.0)));
}

int mvInsertIndex(const std::vector<int>& blockX, const std::vector<int>& blockWidth, int dropX)
{
    for (size_t i = 0; i < blockX.size(); ++i) {
        // A drop exactly on the centre goes after the block: at x 0 and width 41 the centre is 21,
        // so 20 goes before it and 21 after. An empty list gives 0. Both vectors must be equally
        // long.
        if (blockX[i] + (blockWidth[i] + 1) / 2 > dropX)
            return static_cast<int>(i);
    }
    return static_cast<int>(blockX.size());
}

int mvPlayheadX(int ms, const MvTrackScale& scale)
{
    // The 4 is the middle column of the 9 pixel widget, where the tip of mvPlayheadShape points,
    // so that tip marks the time.
    return scale.px(ms) - 4;
}

QPoint mvBlendHandlePos(int blockX, int blendInMs, const MvTrackScale& scale)
{
    return QPoint(blockX + scale.px(blendInMs) - 4, kBlendY);
}

QPoint mvLeftAdjusterPos(int blockX)
{
    return QPoint(blockX - kAdjusterWidth / 2, kAdjusterY);
}

QPoint mvRightAdjusterPos(int blockX, int blockWidth)
{
    // The extra 1 puts the handle's middle column on the block's last pixel column, not the one
    // after it.
    return QPoint(blockX + blockWidth - kAdjusterWidth / 2 - 1, kAdjusterY);
}

int mvRulerStepMs(int msPerPx)
{
    static constexpr int kSteps[] = {100,   200,   500,   1000,   2000,   5000,  10000,
                                     15000, 30000, 60000, 120000, 300000, 600000};
    for (int step : kSteps) {
        // At 25 ms a pixel the step must reach 1000 ms; at 2000 it must reach 80000, which picks
        // 120000.
        if (int64_t(step) >= int64_t(msPerPx) * 40)
            return step;
    }
    return kSteps[std::size(kSteps) - 1];
}

QString mvRulerLabel(int ms)
{
    // Whole seconds leave here, so the text below has a nonzero decimal that stops the zero
    // stripping before the point: 2500 goes from "2.500" to "2.5".
    if (ms % 1000 == 0)
        return QString::number(ms / 1000);
    QString text = QString::number(double(ms) / 1000.0, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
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
    // Shares the edge at x = 7 with the left triangle, the handle's middle column; moving one
    // means moving both, and the positions above.
    return QPolygon({QPoint(7, 0), QPoint(14, 8), QPoint(7, 16)});
}

QPolygon mvAdjusterLeftTriangle()
{
    return QPolygon({QPoint(7, 0), QPoint(0, 8), QPoint(7, 16)});
}
