#pragma once

// Reading the update feed (an RSS appcast).

#include "Update/AppcastItem.h"

#include <QByteArray>
#include <QUrl>

#include <optional>
#include <vector>

namespace quarl {

// The update feed: an RSS document whose items each carry an enclosure with the package's url,
// length, version and EdDSA signature (the attributes of the usual appcast namespace).
namespace Appcast {

// The items that have an enclosure with an address and a version, in the feed's order; none when
// the text is not a readable RSS document.
std::optional<std::vector<AppcastItem>> parse(const QByteArray& xml, const QUrl& feedUrl);

// The newest item whose version is newer than `currentVersion`; none when nothing is newer (an
// older or equal version is never offered).
std::optional<AppcastItem> newest(const std::vector<AppcastItem>& items, const QString& currentVersion);

} // namespace Appcast

} // namespace quarl
