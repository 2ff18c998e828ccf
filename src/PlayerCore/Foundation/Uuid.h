#pragma once
// Uuid: new random (version 4) UUIDs in their upper-case text form.

#include <string>

namespace quarl {

// A new random (version 4) UUID in its upper-case text form, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string makeUuid();

// True for the upper- or lower-case 8-4-4-4-12 hexadecimal form.
bool isUuidText(const std::string& text);

} // namespace quarl
