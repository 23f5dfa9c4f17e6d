#pragma once

#include "mvaction.h"

class MvPadPane;

// Base of the vivPad's actions: files them under the "vivPad" group and finds the live pad pane
// at the moment an action runs. The commands act on the pane, its active layer or that layer's
// selected dot and silently do nothing without them; the two toggles mirror the pane's options
// and warn when there is no pane.
class MvPadActionBase : public MvAction
{
    Q_OBJECT
public:
    MvPadActionBase(const QString& text, const QString& description, MvActionKind kind,
                    const char* objectName, QObject* parent = nullptr);
    ~MvPadActionBase() override;

    QString getActionGroup() const override;
    // The pad pane of the host's main window, or null.
    virtual MvPadPane* findPadPane() const;
};

// Toggle "Fill Skipped Frames".
class MvPadFillFramesAction : public MvPadActionBase
{
    Q_OBJECT
public:
    explicit MvPadFillFramesAction(QObject* parent = nullptr);
    ~MvPadFillFramesAction() override;

    // Takes its on-state from the pane's option and follows the option from then on.
    void init() override;

public slots:
    void toggleAction(bool on) override;
};

// Toggle "Extend Frames".
class MvPadExtendFramesAction : public MvPadActionBase
{
    Q_OBJECT
public:
    explicit MvPadExtendFramesAction(QObject* parent = nullptr);
    ~MvPadExtendFramesAction() override;

    // Takes its on-state from the pane's option and follows the option from then on.
    void init() override;

public slots:
    void toggleAction(bool on) override;
};

// Command "Zoom to Fit".
class MvPadZoomToFitAction : public MvPadActionBase
{
    Q_OBJECT
public:
    explicit MvPadZoomToFitAction(QObject* parent = nullptr);
    ~MvPadZoomToFitAction() override;

public slots:
    void executeAction() override;
};

// Command "Reset View".
class MvPadResetViewAction : public MvPadActionBase
{
    Q_OBJECT
public:
    explicit MvPadResetViewAction(QObject* parent = nullptr);
    ~MvPadResetViewAction() override;

public slots:
    void executeAction() override;
};

// Command "Center View".
class MvPadCenterViewAction : public MvPadActionBase
{
    Q_OBJECT
public:
    explicit MvPadCenterViewAction(QObject* parent = nullptr);
    ~MvPadCenterViewAction() override;

public slots:
    void executeAction() override;
};

// Command "Add Layer".
class MvPadAddLayerAction : public MvPadActionBase
{
    Q_OBJECT
public:
    explicit MvPadAddLayerAction(QObject* parent = nullptr);
    ~MvPadAddLayerAction() override;

public slots:
    void executeAction() override;
};

// Command "Delete Layer".
class MvPadDeleteLayerAction : public MvPadActionBase
{
    Q_OBJECT
public:
    explicit MvPadDeleteLayerAction(QObject* parent = nullptr);
    ~MvPadDeleteLayerAction() override;

public slots:
    void executeAction() override;
};

// Command "Rename Layer".
class MvPadRenameLayerAction : public MvPadActionBase
{
    Q_OBJECT
public:
    explicit MvPadRenameLayerAction(QObject* parent = nullptr);
    ~MvPadRenameLayerAction() override;

public slots:
    void executeAction() override;
};

// Command "Clear Layer".
class MvPadClearLayerAction : public MvPadActionBase
{
    Q_OBJECT
public:
    explicit MvPadClearLayerAction(QObject* parent = nullptr);
    ~MvPadClearLayerAction() override;

public slots:
    void executeAction() override;
};

// Command "Clear Layer Animation".
class MvPadClearLayerAnimationAction : public MvPadActionBase
{
    Q_OBJECT
public:
    explicit MvPadClearLayerAnimationAction(QObject* parent = nullptr);
    ~MvPadClearLayerAnimationAction() override;

public slots:
    void executeAction() override;
};

// Command "Delete Selected vivBlock".
class MvPadDeletePoseAction : public MvPadActionBase
{
    Q_OBJECT
public:
    explicit MvPadDeletePoseAction(QObject* parent = nullptr);
    ~MvPadDeletePoseAction() override;

public slots:
    void executeAction() override;
};

// Command "Update Selected vivBlock".
class MvPadUpdatePoseAction : public MvPadActionBase
{
    Q_OBJECT
public:
    explicit MvPadUpdatePoseAction(QObject* parent = nullptr);
    ~MvPadUpdatePoseAction() override;

public slots:
    void executeAction() override;
};
