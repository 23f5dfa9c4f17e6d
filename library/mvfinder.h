#pragma once

#include "mvmaster.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class MvFinderExplorer0;
class MvFinderView;

// The library browser ("MvFinder"): the folder tree on the left, the clip tiles of the chosen
// folder on the right. There is one per process, reachable through instance() while it exists.
//
// Start-up: 100 ms after construction, and then every 500 ms until the tile view is visible,
// delayFirstFolder restores the stored root folders, adds the content folder's
// "vivBlocks/Vivanto/" as a root and shows "vivBlocks/Vivanto/dance" (the tree's selection
// untouched). It does its work once.
class MvFinder : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFirstDelayMs = 100;
    static constexpr int kRetryDelayMs = 500;

    explicit MvFinder(QWidget* parent = nullptr);
    ~MvFinder() override;

    // The library browser, or null while there is none.
    static MvFinder* instance();

    MvFinderExplorer0* explorer() const { return m_explorer; }
    MvFinderView* view() const { return m_view; }
    // Whether delayFirstFolder has done its work.
    bool isPopulated() const { return m_populated; }

    // Shows the folder that holds filePath in the tile view (the tree is not changed).
    // Invokable: the host shows a clip it wrote (an imported capture) through the meta-object.
    Q_INVOKABLE void showFolderOf(const QString& filePath);
    // The tree's current folder: the root added last or the folder chosen last (null at
    // first); save dialogs start there, and the host's imports write there.
    Q_INVOKABLE QString currentFolder() const;

    // The default root and start folder under the content folder (null without a host
    // application).
    static QString defaultRootFolder();
    static QString defaultStartFolder();

    // The timeline panel the tiles lay clips on (the main pane's; null without one).
    MvMaster* timelinePanel() const { return m_panel; }
    void setTimelinePanel(MvMaster* panel) { m_panel = panel; }
    // A tile asks for its clip to be played live on the selected figure at rate (0 stops it);
    // the main pane plays it (livePlayRequested).
    void requestLivePlay(float rate) { emit livePlayRequested(rate); }

    // The user's own root, "My vivBlocks" in the user's data folder (the generic data location's
    // "Vivanto"); it may not exist yet.
    static QString userRootFolder();
    // Where a dialog for a new clip starts: the tree's current folder when the user chose one of
    // their own, otherwise (nothing chosen, or a folder of the sample library that comes with
    // the program) the user's root, made on first use and listed in the tree. The sample
    // library's folder when the user's root cannot be made; null without a host application.
    static QString newClipFolder();
    // The same, for the host's own dialogs that make clips (motion-capture import).
    Q_INVOKABLE QString newClipFolderOfUser() const { return newClipFolder(); }

public slots:
    void delayFirstFolder();
    // A clip file was written: the tile view shows it at once when it shows the folder the file
    // went into; otherwise it stays where the user left it.
    void showNewClip(const QString& path);

signals:
    void livePlayRequested(float rate);

private:
    QPointer<MvMaster> m_panel;
    MvFinderExplorer0* m_explorer;
    MvFinderView* m_view;
    bool m_populated = false;
};
