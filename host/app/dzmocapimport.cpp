/*
 * Makes a clip out of a motion capture file through a dialog. Setting a source lists its takes and
 * prepares the longest; each preparation builds a fresh state object with the loaded capture and
 * the frame span and rig derived from it, and both the summary and the import read from that
 * object. Import is enabled only while that state is ready and a folder and a usable name are set.
 * The import fills a clip in the engine, saves it under a temporary name and renames it onto the
 * target.
 */
#include "dzmocapimport.h"

#include "clipstore.h"
#include "dzapptext.h"
#include "figuretarget.h"
#include "mocapreader.h"
#include "mocapsession.h"
#include "nodetable.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <unistd.h>

using namespace vivengine;

// The result of preparing one take. loadCapture fills loaded and prepareImport fills prepared from
// it, so ready must be true before the pointers in loaded are followed or the span is used.
struct DzMocapImportState
{
    MvImportCall call;
    MvLoadedCapture loaded;
    MvPreparedImport prepared;
    MvTargetSkeleton figure = standardFigureTarget();
    bool ready = false;
};

namespace {

// Upper-cases the first letter and adds a full stop unless there is one: "no frames" becomes "No
// frames.".
QString sentence(const std::string& text)
{
    QString s = QString::fromStdString(text);
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s.endsWith(QLatin1Char('.')) ? s : s + QLatin1Char('.');
}

// Call only for a ready state, since the take and map pointers are followed. The span includes
// both ends: frames 1 to 121 are 121 frames but 120 intervals, so over 4 seconds the rate is 30. A
// single-frame span has no duration and shows a rate of 0 instead of dividing by zero.
QString summaryOf(const DzMocapImportState& st)
{
    const MvTake& take = *st.loaded.take;
    const MvFrameSpan& span = st.prepared.span;
    const long frames = span.last - span.first + 1;
    const double seconds = span.end - span.start;
    const double fps = seconds > 0 ? double(span.last - span.first) / seconds : 0;
    QStringList lines;
    lines << DzAppText::takeFramesSecondKey()
                 .arg(st.call.take)
                 .arg(take.name.empty()
                          ? QString()
                          : QStringLiteral(" \"%1\"").arg(QString::fromStdString(take.name)))
                 .arg(fps, 0, 'g', 4)
                 .arg(seconds, 0, 'f', 2)
                 .arg(frames);
    if (st.prepared.restFrameDropped)
        lines << DzAppText::calibrationPoseFrame0().arg(st.prepared.restFrame.jumpDeg, 0, 'f', 0);
    // A negative entry marks a figure bone that no joint drives; it is left out of this count but
    // not out of the total beside it.
    int driven = 0;
    for (int b : st.prepared.rig.jointOfBone)
        driven += b >= 0 ? 1 : 0;
    lines << DzAppText::boneMapFiguresBones()
                 .arg(QString::fromStdString(st.loaded.map->name))
                 .arg(driven)
                 .arg(st.figure.bones.size());
    const QString from = st.loaded.upFrom == "file"       ? DzAppText::fileSays()
                         : st.loaded.upFrom == "detected" ? DzAppText::restPoseStands()
                                                          : DzAppText::byDefault();
    lines << DzAppText::up().arg(QString::fromStdString(st.loaded.up), from);
    lines << DzAppText::hipsTravelScaledFigure().arg(st.prepared.rig.scale, 0, 'g', 4);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

DzMocapImportDialog::DzMocapImportDialog(QWidget* parent)
    : QDialog(parent), m_state(std::make_unique<DzMocapImportState>())
{
    setWindowTitle(DzAppText::importMotionCapture());
    setObjectName(QStringLiteral("DzMocapImportDialog"));
    m_source = new QLabel(this);
    m_source->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_takes = new QComboBox(this);
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    m_summary->setMinimumWidth(420);
    m_name = new QLineEdit(this);
    m_folder = new QLabel(this);
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_progress = new QProgressBar(this);
    // With a range of 0 to 0 Qt would show a busy animation; 0 to 1 keeps the bar empty until a
    // take is prepared.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);

    auto* form = new QFormLayout;
    form->addRow(DzAppText::fileLabel(), m_source);
    form->addRow(DzAppText::take(), m_takes);
    form->addRow(DzAppText::makes(), m_summary);
    form->addRow(DzAppText::clipName(), m_name);
    form->addRow(DzAppText::into(), m_folder);
    auto* buttons = new QDialogButtonBox(this);
    m_import = buttons->addButton(DzAppText::importButton(), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(m_import, &QPushButton::clicked, this, [this] {
        if (importClip())
            accept();
        else if (!m_error.isEmpty())
            m_summary->setText(m_error);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this, [this] { updateButton(); });
    // activated comes only from the user's choice, not from setCurrentIndex, so setSource and
    // setTake call prepareTake themselves and a take is not prepared twice.
    connect(m_takes, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { prepareTake(index); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_progress);
    layout->addWidget(buttons);
    updateButton();
}

// Defined here because unique_ptr needs the complete DzMocapImportState to delete it, and the
// header only declares the struct.
DzMocapImportDialog::~DzMocapImportDialog() = default;

bool DzMocapImportDialog::setSource(const QString& path)
{
    m_path = path;
    m_source->setText(QDir::toNativeSeparators(path));
    // A name already in the field is kept, so choosing a second file does not overwrite it. Only
    // the last suffix is dropped: "walk.01.bvh" gives "walk.01".
    if (m_name->text().isEmpty())
        m_name->setText(QFileInfo(path).completeBaseName());
    // The takes to choose from, the longest first chosen (a file's first take is often a
    // reference pose of a frame or two).
    m_takes->clear();
    MvMocapSource listed;
    std::string why;
    int longest = 0;
    // If reading fails the list stays empty and longest stays 0; prepareTake still runs, and its
    // own load supplies the result and the message.
    if (readMocapFile(QDir::toNativeSeparators(path).toStdString(), &listed, &why)) {
        for (size_t t = 0; t < listed.takes.size(); ++t) {
            const MvTake& take = listed.takes[t];
            m_takes->addItem(DzAppText::frames()
                                 .arg(t)
                                 .arg(take.name.empty() ? DzAppText::unnamed()
                                                        : QString::fromStdString(take.name))
                                 .arg(take.frameTimes.size()));
            // Strictly greater, so the earlier take wins a tie: lengths 2, 300, 300 choose take 1.
            if (take.frameTimes.size() > listed.takes[size_t(longest)].frameTimes.size())
                longest = int(t);
        }
    }
    m_takes->setEnabled(m_takes->count() > 1);
    m_takes->setCurrentIndex(longest);
    return prepareTake(longest);
}

bool DzMocapImportDialog::setTake(int take)
{
    if (take < 0 || take >= m_takes->count())
        return false;
    m_takes->setCurrentIndex(take);
    return prepareTake(take);
}

int DzMocapImportDialog::take() const
{
    return m_state->call.take;
}

int DzMocapImportDialog::takeCount() const
{
    return m_takes->count();
}

bool DzMocapImportDialog::prepareTake(int take)
{
    // Replaced before loading, so a failure leaves nothing of the earlier take behind and Import
    // stays off.
    m_state = std::make_unique<DzMocapImportState>();
    DzMocapImportState& st = *m_state;
    st.call.files = {QDir::toNativeSeparators(m_path).toStdString(), std::string()};
    st.call.options.sourceTimes = true;
    st.call.take = std::max(0, take);
    std::string why;
    // prepareImport runs only on a capture that loaded, and why comes from the step that failed.
    st.ready = loadCapture(st.call, &st.loaded, &why) &&
               prepareImport(st.call, st.loaded, st.figure, &st.prepared, &why);
    // The dialog shows the file itself; the sentence starts after its name.
    const std::string named = st.call.files[0] + ": ";
    // A message "/a/walk.bvh: no takes" is cut to "no takes" and then shown as "No takes."; one
    // without the prefix is left whole.
    if (why.compare(0, named.size(), named) == 0)
        why = why.substr(named.size());
    m_error = st.ready ? QString() : sentence(why);
    m_summary->setText(st.ready ? summaryOf(st) : m_error);
    if (st.ready)
        m_progress->setRange(0, int(st.prepared.span.last - st.prepared.span.first + 1));
    updateButton();
    return st.ready;
}

void DzMocapImportDialog::setFolder(const QString& folder)
{
    m_folderPath = folder;
    m_folder->setText(QDir::toNativeSeparators(folder));
    updateButton();
}

void DzMocapImportDialog::setClipName(const QString& name)
{
    m_name->setText(name);
}

QString DzMocapImportDialog::summaryText() const
{
    return m_summary->text();
}

QString DzMocapImportDialog::clipPath() const
{
    QString name = m_name->text().trimmed();
    if (!name.endsWith(QLatin1String(".mva")))
        name += QStringLiteral(".mva");
    return QDir(m_folderPath).filePath(name);
}

void DzMocapImportDialog::updateButton()
{
    const QString name = m_name->text().trimmed();
    // A slash is refused because clipPath joins the name to the folder, and "a/b" would lead into
    // another directory.
    m_import->setEnabled(m_state->ready && !m_folderPath.isEmpty() && !name.isEmpty() &&
                         !name.contains(QLatin1Char('/')));
}

// The state and the folder are checked before newClip, so those refusals have nothing to clean up.
// Once a clip exists, each way out passes through releaseAllClipLists, which must come after the
// last use of block.
bool DzMocapImportDialog::importClip()
{
    if (!m_state->ready) {
        // The refusal of the source stands.
        if (m_error.isEmpty())
            m_error = DzAppText::thereNoCaptureImport();
        return false;
    }
    m_error.clear();
    if (!QFileInfo(m_folderPath).isDir()) {
        m_error = DzAppText::folderMissing().arg(QDir::toNativeSeparators(m_folderPath));
        return false;
    }
    DzMocapImportState& st = *m_state;
    // This process's own clip engine, as vivclip's: the standard table, one clip.
    registerStandardNodes();
    MvBlock* block = newClip();
    if (!block) {
        m_error = DzAppText::noClipHandleLeft();
        return false;
    }
    // A copy, so the stored call keeps its options for another attempt; the copy is narrowed to
    // the span the summary described.
    MvImportOptions options = st.call.options;
    options.firstFrame = st.prepared.span.first;
    options.lastFrame = st.prepared.span.last;
    MvImportSummary summary;
    std::string why;
    // The progress callback handles pending events, so a second click could start another import
    // inside this one if the button stayed enabled.
    m_import->setEnabled(false);
    const bool made = importTake(st.loaded.source, *st.loaded.take, st.prepared.rig, st.figure,
                                 options, block->mHandle, &summary, &why,
                                 [this](size_t done, size_t total) {
                                     m_progress->setMaximum(int(total));
                                     m_progress->setValue(int(done));
                                     QCoreApplication::processEvents();
                                     return true;
                                 });
    updateButton();
    if (!made) {
        releaseAllClipLists();
        m_error = sentence(why);
        return false;
    }
    // Whole or not at all: written beside the target under a name of its own, then renamed.
    const QString target = clipPath();
    // For walk.mva and process 4321 this is .walk.import-4321.mva. Being in the target's own
    // folder keeps the rename within one directory, and the process number keeps two running
    // programs apart.
    const QString temp = QDir(m_folderPath).filePath(
        QStringLiteral(".%1.import-%2.mva").arg(QFileInfo(target).completeBaseName()).arg(getpid()));
    block->mPath = QDir::toNativeSeparators(temp).toStdString();
    const bool saved = saveClip(block, &why);
    releaseAllClipLists();
    std::error_code ec;
    // The rename replaces an existing target in one step, and the error_code overload reports a
    // failure instead of throwing.
    if (saved)
        std::filesystem::rename(temp.toStdString(), target.toStdString(), ec);
    if (!saved || ec) {
        std::filesystem::remove(temp.toStdString(), ec);
        m_error = DzAppText::clipCouldNotWritten().arg(QDir::toNativeSeparators(target),
                                                       saved ? QString::fromStdString(ec.message())
                                                             : QString::fromStdString(why));
        return false;
    }
    m_progress->setValue(m_progress->maximum());
    return true;
}
