#pragma once

// The updater: reads the feed, downloads, verifies, unpacks and switches in a new version.

#include "Update/AppcastItem.h"
#include "Update/UpdateError.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quarl {

class UpdateUserDriver;

// One update cycle at a time, reported step by step to the user driver, which answers through
// the reply and cancel blocks it is handed: the feed is read (only on the user's check), the
// newest newer item offered, its package downloaded in ranged pieces through the network gate,
// verified as a whole
// against the built-in Ed25519 key, unpacked into a new folder beside the installed one, checked,
// switched in atomically and the new version started. Nothing runs on its own.
class Updater : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QString currentVersion;
        QString identifier;      // the running copy's; the package must carry the same
        QString publicKey;       // Base64 of the 32-byte Ed25519 key; empty when none is built in
        QString appFolder;       // where the running copy lives
        QString executableName;  // the program inside it
        bool allowLoopbackHttp = false; // plain http to this machine, for the test feeds only
        qint64 maxFeedBytes = 2 * 1024 * 1024;
        qint64 maxPackageBytes = 1024LL * 1024 * 1024;
        qint64 maxUnpackedBytes = 2LL * 1024 * 1024 * 1024;
        // Starts the switched-in version (and ends this one).
        std::function<void(const QString& program)> relaunch;
    };

    Updater(Settings settings, UpdateUserDriver& driver, std::function<std::optional<QString>()> feedURL,
            QObject* parent = nullptr);
    ~Updater() override;

    // Fails when no valid public key is built in: without one nothing could ever be installed.
    std::optional<UpdateError> start();

    // An update cycle is under way (a check, an offer awaiting its answer, a download, …).
    bool sessionInProgress() const { return session_ != nullptr; }

    // The user's check: reads the feed and reports what it offers.
    void checkForUpdates();

    // Removes, off the GUI thread, the unpacking folders killed updates left beside the installed
    // copy at `appFolder` (see InstallFolder::removeStaleIncoming). Each check does it first.
    static void removeStaleIncoming(const QString& appFolder, const QString& identifier);

    // Whether an address may be fetched: https, or plain http to this machine when allowed.
    static bool addressAllowed(const QUrl& url, bool allowLoopbackHttp);

private:
    struct Session;

    void readFeed(const QUrl& url);
    void offer(const AppcastItem& item);
    void download();
    void fetchPiece();
    void verifyAndUnpack(QByteArray package);
    void unpacked(quint64 sessionId, std::optional<UpdateError> error);
    void install();
    void cancel(quint64 sessionId);
    void fail(const UpdateError& error);
    void endSession();
    bool current(quint64 sessionId) const;

    Settings settings_;
    UpdateUserDriver& driver_;
    std::function<std::optional<QString>()> feedURL_;
    QByteArray key_;
    QPointer<QObject> session_; // the running cycle's request context; its deletion cancels requests
    std::shared_ptr<Session> state_;
    quint64 nextSession_ = 1;
};

} // namespace quarl
