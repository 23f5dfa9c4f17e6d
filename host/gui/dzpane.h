#pragma once

#include <QString>
#include <QWidget>

class DzActionMenu;
class DzPaneSettings;

// A pane: a widget the host shows in a dock of its main window under the pane's title. The host
// finds a pane by its class name (DzPaneMgr::findPane), restores its settings after creating it
// and saves them when it quits.
class DzPane : public QWidget
{
    Q_OBJECT
public:
    // title is the text shown on the pane's dock; it also becomes the window title.
    explicit DzPane(const QString& title, QWidget* parent = nullptr);
    ~DzPane() override;

    QString getTitle() const { return m_title; }
    void setTitle(const QString& title);

    // Fills the pane's options menu, which the host shows for the pane; the base adds nothing.
    virtual void buildOptionsMenu(DzActionMenu* menu) const;
    // Non-zero when the pane has an options menu for the host to offer; the base gives 0.
    virtual int getOptionsMenuFlags() const;

public slots:
    // Writes the pane's own settings; the base writes none.
    virtual void saveSettings(DzPaneSettings& settings) const;
    // Reads back what saveSettings wrote in an earlier run; called once after the pane and all
    // actions exist, with empty settings on the first run. The base reads none.
    virtual void restoreSettings(const DzPaneSettings& settings);

signals:
    void titleChanged(const QString& title);

private:
    QString m_title;
};
