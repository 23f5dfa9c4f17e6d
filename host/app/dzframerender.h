#pragma once

#include "dzviewcamera.h"
#include "dzviewrenderer.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// Renders the viewport's picture of the scene to image files, as the host's renderer: a render
// announces itself through the render manager (renderStarting, then renderFinished(succeeded))
// and holds the application's progress flag while it runs, so plug-ins that follow the scene know
// that the time moves for a render. Every image is written to a temporary file beside its target
// and renamed over it, so no image is ever left half written.
//
// Without an application object (dzApp), renders still run, unannounced.
struct DzFrameRender
{
    DzViewCamera camera;
    QSize size{1280, 720};

    // Writes the picture of the current frame to path; the format follows the file's suffix
    // (png, jpg, bmp, ...). False with *error set (one sentence naming the file) when it cannot be
    // written or another render runs.
    bool renderFrame(const QString& path, QString* error);

    // Called after each frame is drawn and handed to the writers, with the frames done so far,
    // the total and the frame's number; returning false cancels the render after that frame.
    // Every frame handed over is written before renderAnimation returns.
    using Progress = std::function<bool(int done, int total, int frame)>;
    struct Result
    {
        int written = 0;
        bool cancelled = false;
        QString error; // empty when every frame was written (or the render was cancelled)
    };
    // Most frames one render takes (over nine hours at 30 frames a second): a range from a
    // scene or a script past it is refused before anything is drawn.
    static constexpr qint64 kMaxFrames = 1000000;
    // From this many frames on, the disk must have room for all of them at the size of the
    // first, or the render stops after the first.
    static constexpr qint64 kDiskCheckFrames = 1000;

    // Renders frames first..last (inclusive, whole frames of the scene's time step): moves the
    // scene time to each frame in turn, as a renderer does, and writes
    // folder/baseName_NNNN.png (NNNN the frame number, four digits at least). The folder must
    // exist. The scene time is put back afterwards. Stops drawing at the first image that cannot
    // be written (frames already on their way to the disk are finished); the error names the
    // first frame that failed. More than kMaxFrames frames are refused (error, nothing written).
    Result renderAnimation(const QString& folder, const QString& baseName, int first, int last,
                           const Progress& progress = Progress());

    // The file name of a frame: baseName_0007.png.
    static QString frameFileName(const QString& baseName, int frame);
    // Frames every visible figure as seen at the current time, for a picture of size.
    static DzViewCamera framedCamera(DzViewCamera camera, const QSize& size);

private:
    // Safe to call from any thread.
    static bool writeImage(const QImage& image, const QString& path, QString* error);
    // Starts the announcement; false (with *error) when another render runs.
    static bool begin(QString* error);
    static void end(bool succeeded);

    DzViewRenderer m_renderer;
};
