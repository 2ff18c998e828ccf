// OpenableFile: whether a local path can be opened without the open itself blocking.
#include "Media/OpenableFile.h"

#include <sys/stat.h>

namespace quarl {

bool opensWithoutBlocking(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return true;
    }
    return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

} // namespace quarl
