/*
 * Loads a clip into a new handle and, when that fails, composes the sentence for the user.
 * loadClipList is used only for its success or failure, so clipUnreadableReason reads the file
 * again to learn the cause.
 */
#include "clipinput.h"

#include "clipfile.h"
#include "clipload.h"
#include "clipstore.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

using namespace vivengine;

namespace {

// Files people give vivclip when they mean to import them.
bool looksLikeMotion(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".bvh" || ext == ".fbx" || ext == ".gltf" || ext == ".glb" || ext == ".dae";
}

} // namespace

std::string clipUnreadableReason(const std::string& path)
{
    std::string why;
    // If this second read succeeds, the file itself gives no cause, and only a general message is
    // left.
    if (readClipFile(path, &why))
        return path + " could not be loaded";
    std::error_code ec;
    const bool file = std::filesystem::is_regular_file(path, ec) &&
                      std::filesystem::file_size(path, ec) > 0 && !ec;
    // This relies on how readClipFile's messages begin. Rewording them there would change which of
    // the two sentences below is chosen.
    const bool opened =
        why.rfind("it cannot be opened", 0) != 0 && why.rfind("it could not be read", 0) != 0;
    std::string out = file && opened ? path + " is not a valid clip file: " + why
                                     : "cannot read " + path + ": " + why;
    if (file && looksLikeMotion(path))
        out += " (to make a clip of motion capture, use vivclip import)";
    return out;
}

int loadClipOrFail(const std::string& path, std::string* reason)
{
    const int handle = newClipHandle();
    // The left test comes first so that loadClipList is never called with a negative handle.
    if (handle < 0 || !loadClipList(path, handle)) {
        *reason = handle < 0 ? std::string("no clip handle left") : clipUnreadableReason(path);
        return -1;
    }
    return handle;
}
