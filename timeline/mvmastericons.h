#pragma once

#include <QIcon>
#include <QImage>

// The transport and edit buttons' icons, cut 28 pixels high from one strip of nine drawn side by
// side (275 x 29 pixels).
enum class MvMasterIcon {
    Loop = 0,
    Start = 1,
    Play = 2,
    End = 3,
    Split = 5,
    Join = 6,
    Crop = 8,
};

// The whole strip (drawn once).
const QImage& mvMasterIconStrip();
QIcon mvMasterIcon(MvMasterIcon icon);
