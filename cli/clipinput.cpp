#include "clipinput.h"

#include "clipstore.h"

#include <filesystem>

std::string clipUnreadableReason(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return "cannot read " + path;
    return path + " is not a valid clip file";
}

int loadClipOrFail(const std::string& path, std::string* reason)
{
    const int handle = newClipHandle();
    if (handle < 0 || !loadClipList(path, handle)) {
        *reason = clipUnreadableReason(path);
        return -1;
    }
    return handle;
}
