#pragma once

// The user's answer to a found or ready update.

namespace quarl {

enum class UpdateChoice { install = 1, dismiss = 2 };

} // namespace quarl
