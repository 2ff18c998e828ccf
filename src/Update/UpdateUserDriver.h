#pragma once

// The user driver: turns each report of the updater into a change of the update model.

#include "Update/AppcastItem.h"
#include "Update/UpdateChoice.h"
#include "Update/UpdateError.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace quarl {

class UpdateModel;

// Every step of an update cycle is reported here, on the main thread, and becomes a phase, the
// release notes, the download counters or a stored answer block of the model, which the update
// window later answers through the model's install() and dismiss(). It asks nothing itself and
// never waits: acknowledgements are given at once.
class UpdateUserDriver {
public:
    using Reply = std::function<void(UpdateChoice)>;
    using Action = std::function<void()>;
    using PermissionReply = std::function<void(bool automaticChecks, bool sendSystemProfile)>;

    explicit UpdateUserDriver(UpdateModel& model) : model_(model) {}

    // Answered at once: no automatic checks, no system profile.
    void showUpdatePermissionRequest(const PermissionReply& reply);
    void showUserInitiatedUpdateCheck(Action cancellation);
    void showUpdateFound(const AppcastItem& item, Reply reply);
    void showUpdateReleaseNotes(const QByteArray& data);
    void showUpdateReleaseNotesFailedToDownload(const UpdateError& error);
    void showUpdateNotFound(const UpdateError& error, const Action& acknowledgement);
    void showUpdaterError(const UpdateError& error, const Action& acknowledgement);
    void showDownloadInitiated(Action cancellation);
    void showDownloadDidReceiveExpectedContentLength(quint64 length);
    void showDownloadDidReceiveDataOfLength(quint64 length);
    void showDownloadDidStartExtractingUpdate();
    void showExtractionReceivedProgress(double progress);
    void showReadyToInstallAndRelaunch(Reply reply);
    void showInstallingUpdate(bool applicationTerminated, const Action& retryTerminatingApplication);
    void showUpdateInstalledAndRelaunched(bool relaunched, const Action& acknowledgement);
    void showUpdateInFocus();
    void dismissUpdateInstallation();

    // Release notes as plain text: line-break, paragraph-end and item-end tags become line breaks,
    // "<li>" a middle dot and a space, every other tag goes, and the ends are trimmed.
    static QString plainNotes(const QString& html);

private:
    UpdateModel& model_;
};

} // namespace quarl
