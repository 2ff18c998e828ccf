#pragma once

// Handing the running copy's facts to the update model.

#include "App/BundleInfo.h"
#include "Update/UpdateModel.h"

#include <functional>

namespace quarl {

namespace UpdateSetup {

// The model's view of this copy: versions, identity, feed key, the built-in public key (the
// build's own key wins over one in the information file) and the folder to replace. Test copies
// (an identifier ending in ".updatetest") may fetch their feed over plain http from this machine.
UpdateHost hostFor(const BundleInfo& bundle, const QString& executableName, bool sandbox,
                   std::function<void(const QString& program)> relaunch);

} // namespace UpdateSetup

} // namespace quarl
