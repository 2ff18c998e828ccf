// The update cycle: feed, offer, download, verification, unpacking, switch and relaunch.
#include "Update/Updater.h"

#include "Online/Net/Net.h"
#include "Online/Net/UserRequest.h"
#include "Update/Appcast.h"
#include "Update/InstallFolder.h"
#include "Update/PackageExtractor.h"
#include "Update/PackageSignature.h"
#include "Update/UpdateUserDriver.h"

#include <QHostAddress>
#include <QNetworkRequest>
#include <QThreadPool>

#include <atomic>

namespace quarl {

// Runs one update cycle at a time and keeps its data in one Session. Control passes from
// checkForUpdates() through readFeed(), offer(), download(), fetchPiece() and verifyAndUnpack() to
// unpacked() and install(), pausing twice for a reply from the driver. Callbacks carry the
// session's id and do nothing once current() no longer matches it. Verification and unpacking run
// on a pool thread and report back through queued calls. Failure, cancel and refusal all close the
// cycle through endSession(). start() must have stored the key first, or a check returns at once.
struct Updater::Session {
    quint64 id = 0;
    std::optional<AppcastItem> item;
    std::optional<InstallFolder> folder;
    QByteArray package; // the pieces downloaded so far
    QString incoming;   // the unpacked new version, until it is switched in or discarded
    std::shared_ptr<void> incomingHeld; // marks `incoming` as in use; shared with the unpacking worker
    // Shared because the worker goes on reading it after the session, or the updater itself, is
    // gone.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    bool unpacking = false; // a worker owns `incoming` until it reports back
};

namespace {

constexpr int feedTimeoutMs = 30'000;
constexpr int packageTimeoutMs = 60'000;
constexpr qint64 minPieceBytes = 256 * 1024;
constexpr qint64 piecesPerPackage = 40;

QNetworkRequest requestFor(const QUrl& url, int timeoutMs) {
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // Every request of a cycle follows the user's own check: it is tried even when a lookup
    // failed offline a moment ago (the offline sentence asks the user to check again).
    UserRequest::mark(request);
    return request;
}

// A size as the user reads it: "5.0 GB", "12.3 MB".
QString sizeText(quint64 bytes) {
    const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    // From 1024 MB on the size is given in GB: 5368709120 bytes are 5120 MB and read "5.0 GB".
    return mb >= 1024.0 ? QStringLiteral("%1 GB").arg(mb / 1024.0, 0, 'f', 1) : QStringLiteral("%1 MB").arg(mb, 0, 'f', 1);
}

} // namespace

// The feedURL function is called anew by each check, so a changed address takes effect without
// making a new updater.
Updater::Updater(Settings settings, UpdateUserDriver& driver, std::function<std::optional<QString>()> feedURL,
                 QObject* parent)
    : QObject(parent), settings_(std::move(settings)), driver_(driver), feedURL_(std::move(feedURL)) {}

Updater::~Updater() {
    if (state_) {
        state_->cancelled->store(true);
        // A running worker may still be writing into the folder, so its removal is left to the
        // worker.
        if (!state_->unpacking) {
            InstallFolder::discard(state_->incoming);
        }
    }
    // Deleted here while the members still exist; left to the QObject base as a child, it would go
    // only after them.
    delete session_.data();
}

// Decodes the built-in key and keeps it for the later signature check. On failure key_ is not
// touched, and while it is empty checkForUpdates() does nothing.
std::optional<UpdateError> Updater::start() {
    auto key = PackageSignature::decodePublicKey(settings_.publicKey);
    if (!key) {
        return UpdateError::updater(UpdaterErrorCode::noPublicKey,
                                    QStringLiteral("这份程序没有内置校验更新包的公钥，为了安全不会下载或安装任何更新。"));
    }
    key_ = *key;
    return std::nullopt;
}

void Updater::removeStaleIncoming(const QString& appFolder, const QString& identifier) {
    // The job holds copies of both texts and no updater, so it may outlast the caller.
    QThreadPool::globalInstance()->start([appFolder, identifier] {
        if (const auto folder = InstallFolder::at(appFolder, identifier)) {
            folder->removeStaleIncoming();
        }
    });
}

// https passes with any host that is not empty. http passes only when the loopback option is on
// and the host is this machine, so http to localhost passes in a test copy and fails elsewhere.
bool Updater::addressAllowed(const QUrl& url, bool allowLoopbackHttp) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    if (scheme == QLatin1String("https")) {
        return true;
    }
    if (scheme != QLatin1String("http") || !allowLoopbackHttp) {
        return false;
    }
    const QString host = url.host().toLower();
    // QHostAddress reads numeric addresses only and looks no name up; any other name gives a null
    // address, which is not loopback.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// Tells a late callback from one of the running cycle: after an end state_ is empty, and after a
// new check the id differs.
bool Updater::current(quint64 sessionId) const {
    return state_ && state_->id == sessionId;
}

void Updater::checkForUpdates() {
    // A check during a running cycle, or without a key, is dropped without any report to the
    // driver.
    if (sessionInProgress() || key_.isEmpty()) {
        return;
    }
    state_ = std::make_shared<Session>();
    state_->id = nextSession_++;
    // The context object for this cycle's requests; each cycle gets its own and endSession()
    // retires it.
    session_ = new QObject(this);
    const quint64 id = state_->id;
    // The guard covers a cancel block called after the updater is gone, and the id covers one kept
    // beyond its cycle.
    driver_.showUserInitiatedUpdateCheck([this, guard = QPointer<Updater>(this), id] {
        if (guard) {
            cancel(id);
        }
    });

    // What killed updates left beside the installed folder goes, off the GUI thread.
    removeStaleIncoming(settings_.appFolder, settings_.identifier);

    // A missing feed becomes an empty address, which addressAllowed() turns down, so the user gets
    // a failure instead of silence.
    const QString feed = feedURL_ ? feedURL_().value_or(QString()) : QString();
    const QUrl url(feed);
    if (!addressAllowed(url, settings_.allowLoopbackHttp)) {
        fail(UpdateError::updater(UpdaterErrorCode::insecureAddress,
                                  QStringLiteral("更新源必须是 https 地址（现在是「%1」）。").arg(feed)));
        return;
    }
    readFeed(url);
}

void Updater::readFeed(const QUrl& url) {
    const quint64 id = state_->id;
    NetGate::Options options;
    options.maxBytes = settings_.maxFeedBytes;
    Net::data(
        requestFor(url, feedTimeoutMs), session_.data(),
        [this, id, url](const NetResult& result) {
            if (!current(id)) {
                return;
            }
            if (!result.ok()) {
                fail(UpdateError::updater(UpdaterErrorCode::feedUnreadable, QStringLiteral("更新源没能读到。"),
                                          UpdateError::network(*result.error)));
                return;
            }
            if (result.response.statusCode < 200 || result.response.statusCode >= 300) {
                fail(UpdateError::updater(UpdaterErrorCode::feedUnreadable,
                                          QStringLiteral("更新源回答了错误（HTTP %1）。").arg(result.response.statusCode)));
                return;
            }
            auto items = Appcast::parse(result.response.body, result.response.url.isEmpty() ? url : result.response.url);
            if (!items) {
                fail(UpdateError::updater(UpdaterErrorCode::feedUnreadable, QStringLiteral("更新源的内容读不懂。")));
                return;
            }
            // Only a newer version is offered: an older or the same one is never installed.
            auto item = Appcast::newest(*items, settings_.currentVersion);
            if (!item) {
                // The cycle ends in the acknowledgement, which the driver calls after setting
                // upToDate; a driver that left it out would keep the session open.
                driver_.showUpdateNotFound(
                    UpdateError::updater(UpdaterErrorCode::feedUnreadable, QStringLiteral("没有更新的版本。")),
                    [this, guard = QPointer<Updater>(this), id] {
                        if (guard && current(id)) {
                            endSession();
                        }
                    });
                return;
            }
            offer(*item);
        },
        std::move(options));
}

void Updater::offer(const AppcastItem& item) {
    // Kept in the session because the reply may come much later, and the download, the signature
    // check and the check of the unpacked version all read it.
    state_->item = item;
    const quint64 id = state_->id;
    driver_.showUpdateFound(item, [this, guard = QPointer<Updater>(this), id](UpdateChoice choice) {
        if (!guard || !current(id)) {
            return;
        }
        if (choice == UpdateChoice::install) {
            download();
        } else {
            // The session goes first, so a block of this cycle called during the dismissal no
            // longer matches and does nothing.
            endSession();
            driver_.dismissUpdateInstallation();
        }
    });
}

void Updater::download() {
    // A reference into the session, which fail() frees; each refusal below must therefore return
    // at once.
    const AppcastItem& item = *state_->item;
    if (!addressAllowed(item.url, settings_.allowLoopbackHttp)) {
        fail(UpdateError::updater(UpdaterErrorCode::insecureAddress, QStringLiteral("更新包必须从 https 地址下载。")));
        return;
    }
    if (item.edSignature.isEmpty()) {
        fail(UpdateError::updater(UpdaterErrorCode::signatureFailed, QStringLiteral("更新包没有签名。")));
        return;
    }
    // This tests only the length the feed claims; fetchPiece() tests the bytes that really arrive.
    if (item.contentLength > static_cast<quint64>(settings_.maxPackageBytes)) {
        fail(UpdateError::updater(UpdaterErrorCode::downloadFailed,
                                  QStringLiteral("更新源说更新包有 %1，超过了能下载的 %2，没有下载。")
                                      .arg(sizeText(item.contentLength), sizeText(static_cast<quint64>(settings_.maxPackageBytes)))));
        return;
    }
    QString why;
    // The folder is settled before the first byte is fetched, so a place that cannot take the
    // update costs no download.
    state_->folder = InstallFolder::at(settings_.appFolder, settings_.identifier, &why);
    if (!state_->folder) {
        fail(UpdateError::updater(UpdaterErrorCode::notInstallable, QStringLiteral("没法在这里安装更新：") + why));
        return;
    }

    const quint64 id = state_->id;
    driver_.showDownloadInitiated([this, guard = QPointer<Updater>(this), id] {
        if (guard) {
            cancel(id);
        }
    });
    // Must follow showDownloadInitiated(), which sets the counters to 0 and would wipe the length.
    // Without a length the bar stays indeterminate.
    if (item.contentLength > 0) {
        driver_.showDownloadDidReceiveExpectedContentLength(item.contentLength);
    }
    state_->package.clear();
    fetchPiece();
}

// Fetches one piece and calls itself from the callback until the package has the announced length,
// so the size of the package is both the progress and the next offset.
void Updater::fetchPiece() {
    const AppcastItem& item = *state_->item;
    const quint64 id = state_->id;
    const qint64 have = state_->package.size();
    // The package comes in ranged pieces through the network gate, so the window can show how far
    // it got and a cancel stops it between (or inside) pieces. A server that ignores the range
    // answers the whole package at once.
    const qint64 length = static_cast<qint64>(item.contentLength);
    // The division rounds up, which keeps the count at 40 or fewer. A package of 104857600 bytes
    // comes in 40 pieces of 2621440; one of 1048576 would give 26215, so the minimum of 262144
    // applies and makes 4 pieces. With no length, one request without a range asks for everything.
    const qint64 piece = length > 0 ? std::max<qint64>(minPieceBytes, (length + piecesPerPackage - 1) / piecesPerPackage)
                                    : settings_.maxPackageBytes;
    QNetworkRequest request = requestFor(item.url, packageTimeoutMs);
    if (length > 0) {
        // Both ends of a range are inclusive, hence the - 1: for 1048576 bytes the first piece is
        // bytes=0-262143 and the last bytes=786432-1048575.
        request.setRawHeader("Range", "bytes=" + QByteArray::number(have) + '-' +
                                          QByteArray::number(std::min(length, have + piece) - 1));
    }
    NetGate::Options options;
    // The allowance shrinks by what is already held, so the limit applies to the package as a
    // whole and not to each piece.
    options.maxBytes = settings_.maxPackageBytes - have;
    Net::data(
        request, session_.data(),
        [this, id](const NetResult& result) {
            if (!current(id)) {
                return;
            }
            if (!result.ok()) {
                fail(UpdateError::updater(UpdaterErrorCode::downloadFailed, QStringLiteral("更新包没有下载下来。"),
                                          UpdateError::network(*result.error)));
                return;
            }
            const int status = result.response.statusCode;
            if (status != 200 && status != 206) {
                fail(UpdateError::updater(UpdaterErrorCode::downloadFailed,
                                          QStringLiteral("更新包没有下载下来（HTTP %1）。").arg(status)));
                return;
            }
            QByteArray& package = state_->package;
            const quint64 announced = state_->item->contentLength;
            if (status == 200) {
                // The whole package in one answer.
                if (announced == 0) {
                    // With no length from the feed the answer's own size serves as the expected
                    // one, and the report below takes the bar straight to 1.0.
                    driver_.showDownloadDidReceiveExpectedContentLength(static_cast<quint64>(result.response.body.size()));
                }
                package = result.response.body;
                // If pieces came before, this answer has replaced them but the driver's sum still
                // counts them; its cap at 1.0 absorbs the excess.
                driver_.showDownloadDidReceiveDataOfLength(static_cast<quint64>(package.size()));
            } else {
                const QByteArray range = result.response.header("Content-Range");
                const QByteArray expectedStart = "bytes " + QByteArray::number(package.size()) + '-';
                // With 262144 bytes held, the header must begin "bytes 262144-". An empty piece is
                // refused because it would repeat the same request without end. When no length was
                // announced, any 206 fails here.
                if (!range.startsWith(expectedStart) || result.response.body.isEmpty() ||
                    static_cast<quint64>(package.size() + result.response.body.size()) > announced) {
                    fail(UpdateError::updater(UpdaterErrorCode::downloadFailed, QStringLiteral("更新包的分段对不上。")));
                    return;
                }
                package += result.response.body;
                driver_.showDownloadDidReceiveDataOfLength(static_cast<quint64>(result.response.body.size()));
                if (static_cast<quint64>(package.size()) < announced) {
                    fetchPiece();
                    return;
                }
            }
            // Judged by the bytes received, which matters when the feed gave no length or one that
            // was too small.
            if (package.size() > settings_.maxPackageBytes) {
                fail(UpdateError::updater(UpdaterErrorCode::downloadFailed,
                                          QStringLiteral("更新包超过了能下载的 %1，没有装。")
                                              .arg(sizeText(static_cast<quint64>(settings_.maxPackageBytes)))));
                return;
            }
            // Moves the bytes out, so the session does not hold the package while it is unpacked.
            verifyAndUnpack(std::exchange(package, QByteArray()));
        },
        std::move(options));
}

void Updater::verifyAndUnpack(QByteArray package) {
    driver_.showDownloadDidStartExtractingUpdate();
    auto incoming = state_->folder->makeIncoming();
    if (!incoming) {
        fail(UpdateError::updater(UpdaterErrorCode::installFailed, QStringLiteral("没能在程序旁边建出新版本的文件夹。")));
        return;
    }
    state_->incoming = *incoming;
    state_->incomingHeld = InstallFolder::holdIncoming(*incoming);
    // Set before the worker starts: from here on endSession() and the destructor leave the folder
    // alone until unpacked() clears this.
    state_->unpacking = true;

    const quint64 id = state_->id;
    QPointer<Updater> guard(this);
    // The worker gets its own copies of key, signature and path, since the session they come from
    // may end while it runs.
    const QByteArray key = key_;
    const QByteArray signature = state_->item->edSignature;
    const QString folder = *incoming;
    auto cancelled = state_->cancelled;
    auto held = state_->incomingHeld;
    PackageExtractor extractor;
    extractor.maxUnpackedBytes = settings_.maxUnpackedBytes;
    QThreadPool::globalInstance()->start([=, package = std::move(package)] {
        std::optional<UpdateError> error;
        // The whole package is verified before a single byte of it is unpacked.
        if (!PackageSignature::verify(package, signature, key)) {
            error = UpdateError::updater(UpdaterErrorCode::signatureFailed,
                                         QStringLiteral("更新包的签名和内置公钥对不上。"));
        } else {
            error = extractor.extract(
                package, folder,
                [guard, id](double fraction) {
                    // Posted to the updater's thread, where the session and the driver are used.
                    // Id and flag are tested on arrival, because the cycle may have ended while
                    // the call was queued.
                    QMetaObject::invokeMethod(
                        guard.data(),
                        [guard, id, fraction] {
                            if (guard && guard->current(id) && !guard->state_->cancelled->load()) {
                                guard->driver_.showExtractionReceivedProgress(fraction);
                            }
                        },
                        Qt::QueuedConnection);
                },
                *cancelled);
        }
        // Success and failure both go to unpacked() if the cycle still stands. Otherwise the
        // folder is discarded, in the posted call or, when posting fails, right here on the
        // worker. Capturing held keeps the folder marked as in use until that is done.
        if (!guard || !QMetaObject::invokeMethod(
                          guard.data(), [guard, id, error, folder, cancelled, held] {
                              if (guard && guard->current(id) && !cancelled->load()) {
                                  guard->unpacked(id, error);
                              } else {
                                  InstallFolder::discard(folder);
                              }
                          },
                          Qt::QueuedConnection)) {
            InstallFolder::discard(folder);
        }
    });
}

void Updater::unpacked(quint64 sessionId, std::optional<UpdateError> error) {
    // Cleared first, so that a failure below lets endSession() remove the folder itself.
    state_->unpacking = false;
    if (!error) {
        // Only a package that unpacked without error is compared with the identifier, the offered
        // version and the executable name; both kinds of error then leave by the same exit.
        error = InstallFolder::checkUnpacked(state_->incoming, settings_.identifier, state_->item->version,
                                             settings_.executableName);
    }
    if (error) {
        fail(*error);
        return;
    }
    // The reply may run inside this call, when the user has already chosen to install, or later
    // from the window. The session can be gone on return, so nothing may follow that uses it.
    driver_.showReadyToInstallAndRelaunch([this, guard = QPointer<Updater>(this), sessionId](UpdateChoice choice) {
        if (!guard || !current(sessionId)) {
            return;
        }
        if (choice == UpdateChoice::install) {
            install();
        } else {
            endSession();
            driver_.dismissUpdateInstallation();
        }
    });
}

void Updater::install() {
    driver_.showInstallingUpdate(false, [] {});
    if (auto error = state_->folder->switchTo(state_->incoming)) {
        fail(*error);
        return;
    }
    // The new version is in place now; endSession() discards the folder named here, so the name
    // has to go.
    state_->incoming.clear();
    // Built before endSession(), which frees the folder object the path is read from.
    const QString program = state_->folder->path() + u'/' + settings_.executableName;
    endSession();
    driver_.showUpdateInstalledAndRelaunched(true, [] {});
    // Comes last, when the session is closed and the driver has been told; without a relaunch
    // function nothing is started.
    if (settings_.relaunch) {
        settings_.relaunch(program);
    }
}

// A repeated or late cancel matches no session and changes nothing. Otherwise the dismissal takes
// a checking, downloading or extracting phase back to idle.
void Updater::cancel(quint64 sessionId) {
    if (!current(sessionId)) {
        return;
    }
    endSession();
    driver_.dismissUpdateInstallation();
}

// The error must not live in the session, which is freed before the driver reads it.
void Updater::fail(const UpdateError& error) {
    // The cycle ends before the user reads why: nothing of it is kept.
    endSession();
    // The acknowledgement has nothing left to do, as the session is already closed.
    driver_.showUpdaterError(error, [] {});
}

void Updater::endSession() {
    if (state_) {
        // Tells the worker to stop and makes its queued reports discard themselves.
        state_->cancelled->store(true);
        // While a worker unpacks, the folder is its to remove when it reports back.
        if (!state_->unpacking) {
            InstallFolder::discard(state_->incoming);
        }
    }
    // From here current() is false for every id, which silences callbacks still on their way.
    state_.reset();
    if (session_) {
        // Deferred because this often runs inside a callback of a request bound to this object,
        // which should not vanish in the middle of the call.
        session_->deleteLater();
        session_.clear();
    }
}

} // namespace quarl
