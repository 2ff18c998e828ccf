#pragma once
// A folder only this user can enter.

#include <QString>

#include <optional>

namespace quarl {

// A folder only this user can enter: "QuarlPlayer" in $XDG_RUNTIME_DIR, else
// "/tmp/quarlplayer-<uid>". It is made with mode 0700 when missing and accepted only when it is a
// real folder (not a link) owned by this user; a looser mode is tightened. Nothing when that fails.
std::optional<QString> userPrivateFolder();

} // namespace quarl
