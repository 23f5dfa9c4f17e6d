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
    static QString addNewLayerActive();
    static QString centerView();
    static QString centerViewAroundAll();
    static QString clearAnimationParametersWhich();
    static QString clearLayer();
    static QString clearLayerAnimation();
    static QString deleteActiveLayer();
    static QString deleteCurrentlySelectedVivBlock();
    static QString deleteLayer();
    static QString deleteSelectedVivBlock();
    static QString dragDropVivBlocksHere();
    static QString dragVivBlocksHereMake();
    static QString editClickDotsPose();
    static QString enterNameLayer();
    static QString extendFrames();
    static QString figureWhoseVivPadLayers();
    static QString fillSkippedFrames();
    static QString firstLayerName();
    static QString frameLiesOutsideScenes();
    static QString ifKeysSetDuring();
    static QString ifTimelineExtendedNew();
    static QString layerN();
    static QString layerNeedsName();
    static QString layerWentAwayDuring();
    static QString layersChosenFigure();
    static QString mode();
    static QString mouseControlsSpeed();
    static QString noReadableVivBlock();
    static QString removeAllVivBlockDots();
    static QString renameActiveLayer();
    static QString renameLayer();
    static QString resetView();
    static QString resetViewInitialState();
    static QString sample();
    static QString sampleGoesBackTime();
    static QString sampleNotXY();
    static QString savesFiguresCurrentVivBlock();
    static QString showsVivPadPadsPose();
    static QString strokeNeedsLeastOne();
    static QString strokeNeedsLeastTwo();
    static QString strokesSteerPlaybackPreview();
    static QString thereNoDot();
    static QString thereNoLayer();
    static QString thereNoMode0();
    static QString undoVivPading();
    static QString updateSelectedVivBlock();
    static QString vivPad();
    static QString vivPadApplyPose();
    static QString vivPadClearLayerAnimation();
    static QString vivPadFillFrames();
    static QString vivPadLayerBelongsNo();
    static QString vivPadLayerHasNo();
    static QString vivPadLayersFigureEach();
    static QString vivPadPointLiesOff();
    static QString vivPadPointerKey();
    static QString vivPadShowsNoLayer();
    static QString vivPadShowsNoLayerGroup();
    static QString zoomFit();
    static QString zoomSoAllVivBlock();
};
