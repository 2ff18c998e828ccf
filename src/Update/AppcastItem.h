#pragma once

// One offered version of the update feed.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace quarl {

// One offered version of the update feed: its version texts, release notes and package.
struct AppcastItem {
    QString version;              // the compared version: the short version string, else the build version
    QString displayVersionString; // as shown: the short version string, else the build version
    QString itemDescription;      // release notes as HTML, possibly empty
    QUrl url;                     // the package, resolved against the feed's address
    quint64 contentLength = 0;    // the package's announced length; 0 when not given
    QByteArray edSignature;       // the package's Ed25519 signature, 64 bytes; empty when missing or malformed
};

} // namespace quarl
