#pragma once
// CoverServiceSettings: the addresses and switches the online cover lookup works with.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>

namespace quarl {

// The addresses and switches the online cover lookup works with. The controller fills it from the
// preferences; tests point the addresses at a loopback server.
struct CoverServiceSettings {
    QUrl musicBrainzBase;     // the web service, ending in "/ws/2/"
    QUrl coverArtArchiveBase; // release-group images, ending in "/release-group/"
    QString musicBrainzSite;  // release-group pages, ending in "/release-group/" (links only)
    QUrl iTunesSearch;        // the search endpoint, path "/search"
    QString musicStoreSite;   // the music store, ending in "/" (links only)
    QString iTunesSite;       // the iTunes web site (links only)
    QByteArray userAgent;     // see `userAgent(_:)`
    std::function<bool()> iTunesEnabled = [] { return false; };
    // Artwork addresses taken from answers are fetched only over https; tests set this to let
    // plain http through to the loopback address (127.0.0.1, ::1, localhost) alone.
    bool allowLoopbackArtwork = false;

    // "Varel/<short version> (KELMO local music player for Linux)", "1" when there is no version.
    static QByteArray userAgentFor(const std::optional<std::string>& shortVersion);
};

// Image checks the lookup needs of the image decoder: whether bytes decode, and the pixel size
// read from the image's header.
struct CoverImageProbe {
    std::function<bool(const QByteArray&)> decodes;
    std::function<std::optional<QSize>(const QByteArray&)> pixelSize;
};

} // namespace quarl
