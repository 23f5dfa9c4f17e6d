#pragma once
// Where a clip path given by a script or the command line points.

#include <QString>

// An absolute path as it is; a relative one names a clip under the content folder first (the
// sample library's "vivBlocks/Vivanto/walk/Walk_Forward.mva"), then under the working folder.
// The result is a clean absolute path; whether it is a readable clip is the caller's question.
QString mvResolveClipPath(const QString& path);
