// vivsamplegen: writes the sample clip library.
// Usage: vivsamplegen FOLDER   (the clips go to FOLDER/<kind>/<Name>.mva)

#include "clipstore.h"
#include "nodetable.h"
#include "samplemotions.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

using namespace vivengine;

// Writes one clip per sample motion below the given folder and prints its path; a clip that fails
// is reported and counted, and the rest still run.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vivsamplegen FOLDER\n");
        return 2;
    }
    // Before the loop, since building a chunk looks its node up by name in the node table.
    registerStandardNodes();
    const std::filesystem::path root(argv[1]);
    int failures = 0;
    for (const SampleMotion& motion : sampleMotions()) {
        const std::filesystem::path folder = root / motion.folder;
        std::error_code error;
        // Returns false for a folder that already exists too, so only the error code tells
        // failure.
        std::filesystem::create_directories(folder, error);
        const std::filesystem::path file = folder / (std::string(motion.name) + ".mva");
        if (error || !writeSampleClip(motion, file.string())) {
            std::fprintf(stderr, "vivsamplegen: cannot write %s\n", file.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%s\n", file.string().c_str());
    }
    return failures == 0 ? 0 : 1;
}
