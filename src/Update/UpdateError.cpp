// Making the updater's failures.
#include "Update/UpdateError.h"

namespace quarl {

UpdateError UpdateError::network(const NetError& error) {
    UpdateError made;
    made.domain = Domain::network;
    made.code = static_cast<int>(error.code);
    made.description = QString::fromStdString(error.text());
    return made;
}

UpdateError UpdateError::updater(UpdaterErrorCode code, QString description, std::optional<UpdateError> underlying) {
    UpdateError made;
    made.domain = Domain::updater;
    made.code = static_cast<int>(code);
    made.description = std::move(description);
    if (underlying) {
        made.underlying = std::make_shared<const UpdateError>(std::move(*underlying));
    }
    return made;
}

} // namespace quarl
