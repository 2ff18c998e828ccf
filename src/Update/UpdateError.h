#pragma once

// A failure of the updater, typed by where it came from, with the failure beneath it.

#include "Online/Net/NetError.h"

#include <QString>

#include <memory>
#include <optional>

namespace quarl {

// The updater's own failures. The numbers of the download, signature and validation failures are
// those the user's sentences are chosen by.
enum class UpdaterErrorCode {
    noPublicKey = 1001,     // no valid verification key is built in: nothing can be installed
    insecureAddress = 1002, // the feed or the package is not on an https address
    feedUnreadable = 1003,  // the feed answered with an error status or is not a readable feed
    notInstallable = 1004,  // the application does not run from a folder it can replace
    downloadFailed = 2001,
    signatureFailed = 3001,  // the package's signature does not verify against the built-in key
    validationFailed = 3002, // the package's contents are unsafe or not a newer version of this player
    installFailed = 4001,    // the new version could not be switched in
};

// A failure of the updater: from the network gate or from the updater itself, with the failure
// beneath it (a download failure carries the network's).
struct UpdateError {
    enum class Domain { network, updater };

    Domain domain = Domain::updater;
    int code = 0;
    QString description; // shown as it stands when no sentence of its own fits
    std::shared_ptr<const UpdateError> underlying;

    static UpdateError network(const NetError& error);
    static UpdateError updater(UpdaterErrorCode code, QString description,
                               std::optional<UpdateError> underlying = std::nullopt);

    bool is(UpdaterErrorCode updaterCode) const {
        return domain == Domain::updater && code == static_cast<int>(updaterCode);
    }
};

} // namespace quarl
