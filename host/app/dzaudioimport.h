#pragma once

#include <QString>

// File > Import Audio: attaches the WAV file at path to the scene as its audio clip (start frame
// 0), replacing the clip it had, as one undo step "Import Audio" (undo puts the old clip back).
// False with *error, e.g. `Could not import the audio "notes.txt": it is not a WAV file.`, when
// the file holds no sound the host can play; the scene is then left as it was.
bool dzImportAudio(const QString& path, QString* error);
