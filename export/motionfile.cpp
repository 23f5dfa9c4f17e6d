/*
 * Decides whether takes can go to a path and writes them there in the format its extension names.
 * The checks return a sentence, or an empty string when nothing is wrong, and build on each other:
 * the type is tested first, then the takes or the target. The write runs them all before it
 * touches the disk, then stages its output in a temporary folder that is removed on every return.
 */
#include "motionfile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The extension with its dot, in lower case: "Walk.GLB" gives ".glb", "walk" gives "".
std::string extensionOf(const std::string& path)
{
    std::string ext = fs::path(path).extension().string();
    // tolower is undefined for negative values, which a plain char outside ASCII can have, hence
    // the cast to unsigned char first.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Removes a temporary folder and what is in it when it goes out of scope.
struct TempFolder
{
    fs::path path;
    ~TempFolder()
    {
        if (!path.empty()) {
            // With an error code remove_all reports a failure here instead of throwing out of the
            // destructor, which would end the program.
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    }
};

} // namespace

std::string motionFileTypeProblem(const std::string& path)
{
    const std::string ext = extensionOf(path);
    if (ext != ".glb" && ext != ".gltf" && ext != ".bvh")
        return "\"" + path + "\" is not a file type animation is exported to" +
               (ext.empty() ? std::string(" (it has no extension)") : " (" + ext + ")") +
               "; give a .glb, .gltf or .bvh file";
    return std::string();
}

std::string motionFileTargetProblem(const std::string& path)
{
    const std::string type = motionFileTypeProblem(path);
    if (!type.empty())
        return type;
    std::error_code ec;
    // Made absolute so that a bare "walk.glb" has a parent folder to test: the current one. The
    // tests below return false on an error, so a folder that cannot be examined counts as missing.
    const fs::path target = fs::absolute(fs::path(path), ec);
    if (fs::is_directory(target, ec))
        return "\"" + path + "\" is a folder";
    if (!fs::is_directory(target.parent_path(), ec))
        return "the folder of \"" + path + "\" does not exist";
    return std::string();
}

std::string motionFileProblem(const std::vector<MvExportTake>& takes, const std::string& path)
{
    const std::string type = motionFileTypeProblem(path);
    if (!type.empty())
        return type;
    const std::string ext = extensionOf(path);
    if (takes.empty())
        return "there is no figure to export";
    for (const MvExportTake& t : takes)
        if (t.bones.empty())
            return "the figure " + t.name + " has no bones";
    if (ext == ".bvh" && takes.size() > 1)
        return "a BVH file holds one figure and there are " + std::to_string(takes.size()) +
               "; choose one (--figure NAME) or export to .glb";
    return std::string();
}

bool writeMotionFile(const std::vector<MvExportTake>& takes, const std::string& path,
                     std::string* error)
{
    *error = motionFileProblem(takes, path);
    // An empty string from the checks also clears what the caller had in *error.
    if (!error->empty())
        return false;
    *error = motionFileTargetProblem(path);
    if (!error->empty())
        return false;
    std::error_code ec;
    const fs::path target = fs::absolute(fs::path(path), ec);
    const fs::path folder = target.parent_path();
    // Written whole into a folder of its own beside the target, then moved into place: a
    // failed or interrupted export leaves the file that was there as it was.
    std::string pattern = (folder / ("." + target.filename().string() + ".export-XXXXXX")).string();
    // mkdtemp writes the folder's real name over the six X's, so it needs a writable,
    // null-terminated copy of the pattern.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        *error = "\"" + path + "\" cannot be written: the folder is not writable";
        return false;
    }
    TempFolder temp{fs::path(buf.data())};
    // Staged under its final name, so the name a .gltf gives for its buffer file still holds after
    // the move.
    const fs::path staged = temp.path / target.filename();
    const std::string ext = extensionOf(path);
    std::string why;
    // takes.front() is the whole input for BVH: motionFileProblem has refused both no take and
    // several.
    const bool ok = ext == ".bvh" ? writeBvh(takes.front(), staged.string(), &why)
                                  : writeGltf(takes, staged.string(), ext == ".glb", &why);
    if (!ok) {
        *error = "\"" + path + "\" cannot be written: " + why;
        return false;
    }
    // A .gltf comes with its buffer file: that goes first, the file that names it last.
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(temp.path, ec))
        if (e.path().filename() != target.filename())
            files.push_back(e.path());
    files.push_back(staged);
    // The folder lies beside the target, so these are renames within one directory tree, replacing
    // files of the same name. An error ends the loop before the target, which comes last, is
    // replaced.
    for (const fs::path& f : files) {
        fs::rename(f, folder / f.filename(), ec);
        if (ec) {
            *error = "\"" + path + "\" cannot be written: " + ec.message();
            return false;
        }
    }
    return true;
}
