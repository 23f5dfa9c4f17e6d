#pragma once
// File > Import Motion Capture...: a capture file (BVH, FBX, glTF, Collada, ...) made into a clip
// for the standard figure by the motion import (as vivclip import does it, with its defaults: a
// key at every source frame, the calibration pose left out, the source stood up), written into
// the clip library's folder and shown there as a tile.

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
struct DzMocapImportState;

// The dialog: the file, a summary of what will be made (take, frames and rate, the bone map, the
// up axis, a calibration pose left out, the size, the bones driven), the clip's name and folder,
// and a progress bar while a long take is made into keys.
class DzMocapImportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DzMocapImportDialog(QWidget* parent = nullptr);
    ~DzMocapImportDialog() override;

    // Reads and checks the capture and fills the summary. A file of several takes offers them
    // in a list and starts with the longest. False when it cannot be imported: the summary
    // then says why and Import is off.
    bool setSource(const QString& path);
    // Chooses another take of the file (as the list does); false as setSource.
    bool setTake(int take);
    int take() const;
    int takeCount() const;
    void setFolder(const QString& folder);
    void setClipName(const QString& name);

    QString summaryText() const;
    QString clipPath() const; // the folder and the name with ".mva"
    // Why the last setSource or importClip failed ("" when it did not).
    QString lastError() const { return m_error; }

    // Writes the clip (an earlier file of that name is replaced whole). False with lastError.
    bool importClip();

    QPushButton* importButton() const { return m_import; }

private:
    void updateButton();

    bool prepareTake(int take);

    std::unique_ptr<DzMocapImportState> m_state;
    QString m_path;
    QLabel* m_source;
    QComboBox* m_takes;
    QLabel* m_summary;
    QLineEdit* m_name;
    QLabel* m_folder;
    QProgressBar* m_progress;
    QPushButton* m_import;
    QString m_folderPath;
    QString m_error;
};
