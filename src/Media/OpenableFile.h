#pragma once
// OpenableFile: whether a local path can be opened without the open itself blocking.

#include <string>

namespace quarl {

// True for a regular file, a folder and a path that does not exist (its open fails at once);
// false for a FIFO, a device or a socket, whose open or reads can wait without end. Looks at the
// path with stat, which does not open it.
bool opensWithoutBlocking(const std::string& path);

} // namespace quarl
