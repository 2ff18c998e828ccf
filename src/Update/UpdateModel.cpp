// The update model: its gates, commands and the user's sentences for failures.
#include "Update/UpdateModel.h"

#include "Online/Net/Net.h"

namespace quarl {

namespace {

std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    if (text && !text->isEmpty()) {
        return text;
    }
    return std::nullopt;
}

} // namespace

UpdateModel::UpdateModel(QObject* parent)
    : QObject(parent), shown_(UpdatePresentation::of(phase_)), driver_(*this) {
    connect(this, &UpdateModel::phaseChanged, this, &UpdateModel::notesOrPhaseChanged);
    connect(this, &UpdateModel::notesChanged, this, &UpdateModel::notesOrPhaseChanged);
}

UpdateModel::~UpdateModel() = default;

UpdateModel& UpdateModel::shared() {
    static UpdateModel* model = new UpdateModel(); // for the life of the process
    return *model;
}

void UpdateModel::configure(UpdateHost host) {
    host_ = std::move(host);
    // At start: an update killed while it was verified or unpacked left its folder behind.
    if (!host_.appFolder.isEmpty()) {
        Updater::removeStaleIncoming(host_.appFolder, host_.identifier);
    }
    emit hostChanged();
}

std::optional<QString> UpdateModel::feedURL() const {
    if (auto override = nonEmpty(feedOverride_)) {
        return override;
    }
    if (host_.userDefaultFeed) {
        if (auto stored = nonEmpty(host_.userDefaultFeed())) {
            return stored;
        }
    }
    return nonEmpty(host_.infoFeedURL);
}

void UpdateModel::setPhase(UpdatePhase phase) {
    if (phase == phase_) {
        return;
    }
    phase_ = std::move(phase);
    shown_ = UpdatePresentation::of(phase_);
    emit phaseChanged();
}

void UpdateModel::setNotes(QString notes) {
    if (notes == notes_) {
        return;
    }
    notes_ = std::move(notes);
    emit notesChanged();
}

void UpdateModel::setFoundReply(UpdateUserDriver::Reply reply) {
    foundReply_ = std::move(reply);
    emit pendingChanged();
}

void UpdateModel::setReadyReply(UpdateUserDriver::Reply reply) {
    readyReply_ = std::move(reply);
    emit pendingChanged();
}

void UpdateModel::setCancelAction(UpdateUserDriver::Action action) {
    cancelAction_ = std::move(action);
    emit pendingChanged();
}

void UpdateModel::checkNow() {
    emit windowRequested();
    // Work under way goes on.
    if (phase_.busy()) {
        return;
    }
    if (!feedURL()) {
        setPhase(UpdatePhase::of(UpdatePhase::Kind::notConfigured));
        return;
    }
    // The test sandbox never checks under the production identity; the updater's own tests run
    // in a copy with an identity of its own.
    if (host_.sandbox && host_.identifier == QLatin1String(productionIdentifier)) {
        setPhase(UpdatePhase::failed(QStringLiteral("自测模式下不检查更新（完整流程在单独的测试副本里测）")));
        return;
    }
    if (!updater_) {
        Updater::Settings settings;
        settings.currentVersion = host_.currentVersion;
        settings.identifier = host_.identifier;
        settings.publicKey = host_.publicKey;
        settings.appFolder = host_.appFolder;
        settings.executableName = host_.executableName;
        settings.allowLoopbackHttp = host_.allowLoopbackHttp;
        settings.relaunch = host_.relaunch;
        // The feed is worked out anew at every check: a changed override takes effect at once.
        auto updater = std::make_unique<Updater>(std::move(settings), driver_, [this] { return feedURL(); });
        if (auto error = updater->start()) {
            setPhase(UpdatePhase::failed(QStringLiteral("更新组件没能启动：") + error->description));
            return;
        }
        updater_ = std::move(updater);
    }
    // An answer still pending (a found update) belongs to the running cycle.
    if (updater_->sessionInProgress()) {
        return;
    }
    wantsInstall_ = false;
    setNotes(QString());
    setPhase(UpdatePhase::of(UpdatePhase::Kind::checking));
    updater_->checkForUpdates();
}

void UpdateModel::install() {
    wantsInstall_ = true;
    // Each answer is given at most once: the block is cleared before it is called.
    if (readyReply_) {
        auto reply = std::exchange(readyReply_, {});
        emit pendingChanged();
        setPhase(UpdatePhase::of(UpdatePhase::Kind::installing));
        reply(UpdateChoice::install);
        return;
    }
    if (foundReply_) {
        auto reply = std::exchange(foundReply_, {});
        emit pendingChanged();
        setPhase(UpdatePhase::downloading(std::nullopt));
        reply(UpdateChoice::install);
    }
}

void UpdateModel::dismiss() {
    if (foundReply_) {
        auto reply = std::exchange(foundReply_, {});
        emit pendingChanged();
        reply(UpdateChoice::dismiss);
    }
    if (readyReply_) {
        auto reply = std::exchange(readyReply_, {});
        emit pendingChanged();
        reply(UpdateChoice::dismiss);
    }
    switch (phase_.kind) {
    case UpdatePhase::Kind::checking:
    case UpdatePhase::Kind::downloading:
    case UpdatePhase::Kind::extracting:
        if (cancelAction_) {
            auto cancel = std::exchange(cancelAction_, {});
            emit pendingChanged();
            cancel();
        }
        setPhase(UpdatePhase::idle());
        break;
    case UpdatePhase::Kind::installing:
        break;
    default:
        setPhase(UpdatePhase::idle());
        break;
    }
}

UpdateModel::Friendly UpdateModel::friendly(const UpdateError& error) {
    // The error and at most five beneath it.
    std::vector<const UpdateError*> chain;
    for (const UpdateError* e = &error; e && chain.size() < 6; e = e->underlying.get()) {
        chain.push_back(e);
    }
    auto network = [](const UpdateError* e, NetErrorCode code) {
        return e->domain == UpdateError::Domain::network && e->code == static_cast<int>(code);
    };
    // A connection that broke while the package came in: the network was there, it just broke off.
    if (error.is(UpdaterErrorCode::downloadFailed)) {
        for (const UpdateError* e : chain) {
            if (network(e, NetErrorCode::networkConnectionLost)) {
                return {QStringLiteral("更新包下载到一半连接断开了，没有下完，已经丢弃。再点「检查更新」重试就行，听歌不受影响。"),
                        UpdateFailureKind::other};
            }
        }
    }
    for (const UpdateError* e : chain) {
        if (e->domain == UpdateError::Domain::network && NetError{static_cast<NetErrorCode>(e->code), {}}.isOffline()) {
            return {QStringLiteral("连不上更新服务器（可能没有联网）。联网后再点「检查更新」就行，听歌不受影响。"),
                    UpdateFailureKind::offline};
        }
    }
    for (const UpdateError* e : chain) {
        if (e->is(UpdaterErrorCode::signatureFailed)) {
            return {QStringLiteral("更新包签名校验没有通过，已经丢弃，没有安装。"), UpdateFailureKind::rejectedPackage};
        }
        // Signed, but not something to install: the reason is the package's own.
        if (e->is(UpdaterErrorCode::validationFailed)) {
            return {QStringLiteral("更新包的签名没问题，但内容没有通过检查，已经丢弃，没有安装：") + e->description,
                    UpdateFailureKind::rejectedPackage};
        }
    }
    // A download that failed on the network's side may work later; the updater's own reasons
    // (an answer it cannot use, a package too large) are said as they are.
    if (error.is(UpdaterErrorCode::downloadFailed) && error.underlying) {
        return {QStringLiteral("更新包没有下载下来，稍后再试。"), UpdateFailureKind::other};
    }
    return {error.description, UpdateFailureKind::other};
}

} // namespace quarl
