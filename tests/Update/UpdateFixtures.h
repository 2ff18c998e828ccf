/*
 * Builds in memory what an update needs and serves it over loopback. The bytes from package() are
 * signed by KeyPair, their length and signature go into appcast() with a URL from FeedServer, and
 * the server then hands out feed and package by path. FeedServer keeps the shared state: bodies
 * and per-path faults, which its answer method consults on each request. folderChecksum stands
 * apart and tells whether an installed folder changed.
 */
#pragma once
// The updater tests' fixtures: a key pair made here, packages written and signed here, a loopback
// feed server, and an installed folder with its checksum.

#include "Support/LoopbackHttp.h"
#include "Support/WaitFor.h"
#include "Update/UpdateModel.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <functional>
#include <vector>

namespace quarl::updatetest {

// An Ed25519 key pair made for one test.
struct KeyPair {
    // Both buffers need their full length before the constructor body runs, because libsodium
    // writes through the raw pointers and cannot grow them.
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, 0);
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, 0);

    KeyPair() {
        // sodium_init returns 1 when the library is already running, so only a negative value is a
        // failure and a second KeyPair in the same process is fine.
        if (sodium_init() < 0) {
            qFatal("libsodium did not start");
        }
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
    }
    QString publicBase64() const { return QString::fromLatin1(publicKey.toBase64()); }
    // Returns the raw detached signature, without the data; appcast() does the base64 step. The
    // length pointer may be null because the size is fixed at crypto_sign_BYTES.
    QByteArray sign(const QByteArray& data) const {
        QByteArray signature(crypto_sign_BYTES, 0);
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(data.constData()),
                             static_cast<unsigned long long>(data.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return signature;
    }
};

// One entry of a package written by the test.
struct Entry {
    // Written to the archive as given, so a test can put absolute or climbing paths here.
    QString name;
    QByteArray content;
    mode_t type = AE_IFREG;
    int mode = 0644;
    QString link; // a symbolic or hard link's target
    // Decides how link is used: when set, link is a hard link target and content is ignored, even
    // though type stays AE_IFREG.
    bool hardLink = false;
};

inline Entry file(QString name, QByteArray content, int mode = 0644) {
    return Entry{std::move(name), std::move(content), AE_IFREG, mode, {}, false};
}

// A tar.gz package of the entries, in memory.
inline QByteArray package(const std::vector<Entry>& entries) {
    // libarchive writes into this fixed block and cannot enlarge it, so room is reserved up front:
    // 8 MB plus each content and 1024 bytes per entry. One 4 MB file gives 8388608 + 4194304 +
    // 1024 = 12583936 bytes.
    QByteArray out(8 * 1024 * 1024 + [&] {
        qsizetype total = 0;
        for (const Entry& e : entries) {
            total += e.content.size() + 1024;
        }
        return total;
    }(), 0);
    size_t used = 0;
    archive* writer = archive_write_new();
    archive_write_add_filter_gzip(writer);
    archive_write_set_format_pax_restricted(writer);
    archive_write_open_memory(writer, out.data(), static_cast<size_t>(out.size()), &used);
    for (const Entry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.toUtf8().constData());
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, e.mode);
        if (e.hardLink) {
            archive_entry_set_hardlink(entry, e.link.toUtf8().constData());
        } else if (e.type == AE_IFLNK) {
            archive_entry_set_symlink(entry, e.link.toUtf8().constData());
        }
        // Only a regular file that is not a hard link has data after its header; the size must
        // agree with that, so all others declare 0.
        archive_entry_set_size(entry, e.type == AE_IFREG && !e.hardLink ? e.content.size() : 0);
        archive_write_header(writer, entry);
        if (e.type == AE_IFREG && !e.hardLink) {
            archive_write_data(writer, e.content.constData(), static_cast<size_t>(e.content.size()));
        }
        archive_entry_free(entry);
    }
    // Closing flushes the gzip stream and the archive's end, so used is final only after this and
    // the truncation has to follow it.
    archive_write_close(writer);
    archive_write_free(writer);
    out.truncate(static_cast<qsizetype>(used));
    return out;
}

inline QByteArray infoJson(const QString& identifier, const QString& version, const QJsonObject& more = {}) {
    // The two fixed keys are inserted after the extra ones, so they win when more holds the same
    // key.
    QJsonObject keys = more;
    keys.insert(QStringLiteral("CFBundleIdentifier"), identifier);
    keys.insert(QStringLiteral("CFBundleShortVersionString"), version);
    return QJsonDocument(keys).toJson();
}

// The loopback server (Support/LoopbackHttp.h) answering fixed bodies by path, whole or by range,
// and, for a path told to stall, nothing after its first answers.
class FeedServer {
public:
    using Reply = quarl::testing::LoopbackHttp::Reply;
    using Request = quarl::testing::LoopbackHttp::Request;

    FeedServer() {
        // The handler captures this, so the object must stay in place while the server can still
        // receive requests.
        server_.answer = [this](const Request& request) { return answer(request); };
    }
    void serve(const QByteArray& path, QByteArray body) { bodies_[path] = std::move(body); }
    // Answers `count` requests for `path`, then none.
    void stallAfter(const QByteArray& path, int count) { stallAfter_[path] = count; }
    // Answers `path` with half its body, then closes the connection.
    void dropMidBody(const QByteArray& path) { dropped_.insert(path); }
    QString url(const QString& path) const { return server_.url(path); }
    int requests() const { return static_cast<int>(server_.requests().size()); }

private:
    // Checks go in order: an unknown path gets 404 whatever faults are set, then a stall, then the
    // body. The target must match the served path exactly.
    Reply answer(const Request& request) {
        const QByteArray& path = request.target;
        if (!bodies_.contains(path)) {
            return Reply{404, {}};
        }
        // The counter moves only for paths with a stall set, and each range request counts. With a
        // count of 2, requests see 0 and 1 and are answered; the third sees 2 and stalls. A count
        // of 0 stalls from the start.
        if (stallAfter_.contains(path) && served_[path]++ >= stallAfter_[path]) {
            return Reply{200, {}, true}; // never answers
        }
        const QByteArray& body = bodies_[path];
        Reply reply{200, body};
        reply.cutShort = dropped_.contains(path);
        // "Range: bytes=a-b", as the updater asks for its pieces.
        const QByteArray range = request.header("range");
        if (range.startsWith("bytes=")) {
            const QList<QByteArray> bounds = range.mid(6).split('-');
            const qint64 from = bounds.value(0).toLongLong();
            // The end is inclusive and clamped to the body: for 10 bytes, "bytes=4-99" becomes 4
            // to 9, sent as 6 bytes with "bytes 4-9/10". Both bounds must be present.
            const qint64 to = std::min<qint64>(bounds.value(1).toLongLong(), body.size() - 1);
            reply.status = 206;
            reply.headers = "Content-Range: bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/' +
                            QByteArray::number(body.size()) + "\r\n";
            reply.body = body.mid(from, to - from + 1);
        }
        return reply;
    }

    quarl::testing::LoopbackHttp server_;
    QMap<QByteArray, QByteArray> bodies_;
    QMap<QByteArray, int> stallAfter_;
    QMap<QByteArray, int> served_;
    QSet<QByteArray> dropped_;
};

// An appcast offering one item.
inline QByteArray appcast(const QString& version, const QString& url, qint64 length, const QByteArray& signature,
                          const QString& description = QStringLiteral("<p>新功能</p><ul><li>更快</li><li>更稳</li></ul>")) {
    // All five values are filled in by one arg call, so a percent sequence inside a URL or
    // description is not taken for a placeholder. They go in unescaped and must already suit XML.
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
        "<channel><title>丹霓</title><item><title>%1</title>\n"
        "<description><![CDATA[%5]]></description>\n"
        "<enclosure url=\"%2\" length=\"%3\" type=\"application/octet-stream\" sparkle:version=\"%1\" "
        "sparkle:shortVersionString=\"%1\" sparkle:edSignature=\"%4\"/>\n"
        "</item></channel></rss>\n")
                      .arg(version, url, QString::number(length), QString::fromLatin1(signature.toBase64()), description);
    return xml.toUtf8();
}

// Every file under a folder by relative path and content, hashed: equal sums mean byte-identical.
inline QByteArray folderChecksum(const QString& folder) {
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        names << QDir(folder).relativeFilePath(it.next());
    }
    // Directory iteration has no fixed order, so names are sorted to make equal folders hash
    // equally; relative names let folders in different places compare.
    names.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& name : names) {
        hash.addData(name.toUtf8());
        QFile f(folder + u'/' + name);
        if (QFileInfo(f).isFile() && f.open(QIODevice::ReadOnly)) {
            hash.addData(f.readAll());
        }
        // Permissions are hashed too, so a changed mode alone alters the sum. Folders add just
        // their name and permissions.
        hash.addData(QByteArray::number(QFileInfo(f).permissions()));
    }
    return hash.result().toHex();
}

using quarl::testing::waitFor;

} // namespace quarl::updatetest
