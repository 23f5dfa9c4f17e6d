#pragma once
// A folder nobody may write into, for as long as the object lives. Permission bits alone do not
// stop the superuser, so a test run as root also gives up its file-system identity for the
// lifetime (setfsuid, this thread only; the file capabilities go with it) and so meets the
// folder as any user does. The folder's parent must be a fresh folder of the test's own (its
// mode is opened to 0755 so the stand-in user can reach the folder).

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const std::string& folder) : m_folder(folder)
    {
        const std::string parent = folder.substr(0, folder.find_last_of('/'));
        ::chmod(parent.c_str(), 0755);
        ::chmod(folder.c_str(), 0555);
        if (::geteuid() == 0) {
            ::setfsuid(kNobody);
            m_switched = true;
        }
        // Whether it took: a file can no longer be made there.
        const std::string probe = folder + "/.probe";
        if (FILE* f = std::fopen(probe.c_str(), "wb")) {
            std::fclose(f);
            std::remove(probe.c_str());
        } else {
            m_works = true;
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_switched)
            ::setfsuid(0);
        ::chmod(m_folder.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False where the system lets the test write there all the same (the test should skip).
    bool works() const { return m_works; }

private:
    static constexpr uid_t kNobody = 65534;
    std::string m_folder;
    bool m_switched = false;
    bool m_works = false;
};
