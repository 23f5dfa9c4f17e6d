#pragma once
// Exporting the figures' motion for other programs (glTF 2.0, BVH): File > Export Animation...
// and dzhost --export. The scene time moves to each frame in turn, as for a render, so a
// figure's timeline poses it there (Plant Feet as set) and a figure without one shows its keys;
// each figure's pose is read at every frame and the file is written whole or not at all.

#include <QString>

#include <functional>

class DzHostWindow;
struct DzHostOptions;

struct DzAnimationExport
{
    QString path;   // .glb, .gltf or .bvh
    QString figure; // the one figure to export; empty: every figure
    int first = 0;  // frames, within the scene's animation range
    int last = 0;

    // The frames of the scene's animation range in first and last.
    void useAnimationRange();

    // Called after each frame is read with the frames done and the total; false cancels (and
    // nothing is written).
    using Progress = std::function<bool(int done, int total)>;
    // Writes the file. False with *error (one sentence) for a file type that cannot be written,
    // a scene without figures or without the one named, frames outside the animation range, a
    // BVH file for several figures, a file that cannot be written, or a cancel (*error empty).
    // The scene time is put back afterwards.
    bool run(QString* error, const Progress& progress = Progress()) const;
};

// dzhost --export SCENE --out FILE [--figure NAME] [--frames A-B]: opens the scene in the
// window (never shown), exports and quits. Progress on the error output, the file and the
// frames on the standard output. Returns 0 when written, 1 after one sentence otherwise.
int dzRunHeadlessExport(DzHostWindow* window, const DzHostOptions& options);
