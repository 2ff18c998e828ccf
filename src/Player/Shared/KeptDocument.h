#pragma once
// keepsExisting: whether a loaded document may be saved over, logging once when it may not.

#include "PlayerCore/Documents/DocumentLoader.h"

#include <QString>
#include <QtDebug>

#include <filesystem>

namespace quarl {

// A document that exists but could not be read (or a damaged one that could not be moved aside) is
// kept as it is for this run; the log says so once, when it is loaded.
template <typename T>
bool keepsExisting(const Loaded<T>& loaded, const char* what, const std::filesystem::path& path) {
    if (loaded.mayOverwrite()) {
        return true;
    }
    qWarning().noquote() << what << "kept as it is and not saved in this run: it could not be"
                         << (loaded.status == LoadStatus::unreadable ? "read:" : "moved aside:")
                         << QString::fromStdString(path.string());
    return false;
}

} // namespace quarl
