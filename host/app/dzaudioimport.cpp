/*
 * Imports a WAV file as the scene's audio, undoably. The file is read before the scene is touched,
 * so a failure keeps the old audio. On success the new clip starts at frame 0, while the undo item
 * takes the old clip and its start frame.
 */
#include "dzaudioimport.h"

#include "dzapptext.h"
#include "dzaudioclip.h"
#include "dzscene.h"
#include "dzundostack.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>

namespace {

// Swaps the scene's audio clip with the one it holds, in both directions.
class DzAudioSwapUndo : public DzUndoItem
{
public:
    DzAudioSwapUndo(DzAudioClip* other, int otherStartFrame)
        : m_other(other), m_otherStartFrame(otherStartFrame)
    {
    }
    void undo() override { swap(); }
    void redo() override { swap(); }
    QString getDescription() const override { return DzAppText::importAudio(); }

private:
    void swap()
    {
        const int startFrame = dzScene->getAudioStartFrame();
        std::unique_ptr<DzAudioClip> current(dzScene->takeAudio());
        // release() empties m_other before the taken clip moves in; otherwise the assignment would
        // delete the clip just handed to the scene.
        dzScene->setAudio(m_other.release(), m_otherStartFrame);
        m_other = std::move(current);
        m_otherStartFrame = startFrame;
    }

    std::unique_ptr<DzAudioClip> m_other;
    int m_otherStartFrame = 0;
};

} // namespace

bool dzImportAudio(const QString& path, QString* error)
{
    QString why;
    std::unique_ptr<DzAudioClip> clip(DzAudioClip::fromWavFile(path, &why));
    if (!clip) {
        // error may be null; the result alone then tells of the failure.
        if (error)
            *error = DzAppText::couldNotImportAudio().arg(QFileInfo(path).fileName(), why);
        return false;
    }
    DzUndoStackHold hold;
    const int oldStartFrame = dzScene->getAudioStartFrame();
    DzAudioClip* old = dzScene->takeAudio();
    dzScene->setAudio(clip.release(), 0);
    dzUndoStack->push(new DzAudioSwapUndo(old, oldStartFrame));
    hold.accept(DzAppText::importAudio());
    return true;
}
