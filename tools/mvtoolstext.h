#pragma once

#include <QCoreApplication>
#include <QString>

// Every text the tools area (the timeline's actions, option toggles and dialogs) shows a user
// (labels, tooltips, help, messages, undo step names), in one place and through Qt's translation
// (context "MvToolsText"). Texts with place-holders (%1, ...) come back with them; the caller fills
// them in with arg().
class MvToolsText
{
    Q_DECLARE_TR_FUNCTIONS(MvToolsText)
public:
    static QString adjustCharacterRotationalOffsets();
    static QString autoTrimTotalTime();
    static QString bakeTooManyFrames();
    static QString bakeVivTimelinesDSKeyframes();
    static QString clear();
    static QString clearOffsetRotations();
    static QString createVivBlockDSKeyframes();
    static QString defaultReorientFacingDirection();
    static QString defaultReorientHorizontalPosition();
    static QString defaultReorientInternalHorizontal();
    static QString deleteDazStudioKeyframes();
    static QString enablePreviewingWithMouse();
    static QString enablePreviewingWithMouseDescription();
    static QString highHeelOffset();
    static QString highHeelOffsetLabel();
    static QString highHeelRotationalOffset();
    static QString maskFingers();
    static QString multipleSelected();
    static QString nameLabel();
    static QString noSkeletonSelected();
    static QString plantFeet();
    static QString v4BlockToA3Character();
    static QString v4BlockToV3Character();
    static QString vivBlockParameters();
};
