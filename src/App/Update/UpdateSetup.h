#pragma once

// Handing the running copy's facts to the update model.

#include "App/BundleInfo.h"
#include "Update/UpdateModel.h"

#include <functional>

namespace quarl {

namespace UpdateSetup {

// The key update packages must be signed with. The build's own key when it has one; without
// one, the information file's "SUPublicEDKey" counts only for a test copy (an identifier ending in
// ".updatetest") run in the preference sandbox of the self-test, so that a key dropped beside an
// ordinary copy can never make it install anything. Empty: no key, nothing is installed.
QString publicKeyFor(const QString& builtIn, const BundleInfo& bundle, bool sandbox);

// The model's view of this copy: versions, identity, information keys, feed key, the public key
// (above) and the folder to replace. Test copies (an identifier ending in ".updatetest") may fetch
// their feed over plain http from this machine.
UpdateHost hostFor(const BundleInfo& bundle, const QString& executableName, bool sandbox,
                   std::function<void(const QString& program)> relaunch);

} // namespace UpdateSetup

} // namespace quarl
