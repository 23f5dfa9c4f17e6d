#pragma once

#include <QCoreApplication>
#include <QString>

// Every text the vivPad area (its pane, layers, dots, actions and scripts) shows a user (labels,
// tooltips, help, messages, undo step names), in one place and through Qt's translation (context
// "MvPadText"). Texts with place-holders (%1, ...) come back with them; the caller fills them in
// with arg().
class MvPadText
{
    Q_DECLARE_TR_FUNCTIONS(MvPadText)
public:
    // A text of a table marked for translation (QT_TRANSLATE_NOOP("MvPadText", ...)).
    static QString tableText(const char* text) { return tr(text); }
    static QString addLayer();
    static QString addLayerHelp();
    static QString centerView();
    static QString centerViewHelp();
    static QString clearLayer();
    static QString clearLayerAnimation();
    static QString clearLayerAnimationHelp();
    static QString clearLayerHelp();
    static QString deleteLayer();
    static QString deleteLayerHelp();
    static QString deleteSelectedVivBlock();
    static QString deleteSelectedVivBlockHelp();
    static QString dropVivBlocksHere();
    static QString enterLayerName();
    static QString extendFrames();
    static QString extendFramesHelp();
    static QString figureChooserHelp();
    static QString fillSkippedFrames();
    static QString fillSkippedFramesHelp();
    static QString firstLayerName();
    static QString frameOutsideScene();
    static QString layerGroupHelp();
    static QString layerHasNoFigure();
    static QString layerHasNoView();
    static QString layerN();
    static QString layerNeedsName();
    static QString layerStackHelp();
    static QString layerWentAwayDuring();
    static QString mode();
    static QString modeHelp();
    static QString mouseControlsSpeed();
    static QString noSuchDot();
    static QString noSuchLayer();
    static QString noSuchMode();
    static QString notAReadableVivBlock();
    static QString padPaneActionHelp();
    static QString padViewHelp();
    static QString pointOffPad();
    static QString renameLayer();
    static QString renameLayerHelp();
    static QString resetView();
    static QString resetViewHelp();
    static QString sampleGoesBackTime();
    static QString sampleNotXY();
    static QString sampleRefused();
    static QString strokeNeedsLeastOne();
    static QString strokeNeedsLeastTwo();
    static QString strokeNeedsPreviewOrRecord();
    static QString undoVivPading();
    static QString updateSelectedVivBlock();
    static QString updateSelectedVivBlockHelp();
    static QString vivPad();
    static QString vivPadApplyPose();
    static QString vivPadClearLayerAnimation();
    static QString vivPadFillFrames();
    static QString vivPadPointerKey();
    static QString vivPadShowsNoLayer();
    static QString vivPadShowsNoLayerGroup();
    static QString zoomToFit();
    static QString zoomToFitHelp();
};
