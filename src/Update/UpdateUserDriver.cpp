// The user driver's reports, each one change of the update model.
#include "Update/UpdateUserDriver.h"

#include "Update/UpdateModel.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace quarl {

// Writes what the updater reports into the update model, from the start of a check to the
// relaunch. A block the user may answer is stored before the phase that offers it, so it is in
// place when the window reacts to the phase. Acknowledgements are called after the model has its
// new phase. A failure or a dismissal empties the stored replies, so a later press cannot answer a
// cycle that is over.
QString UpdateUserDriver::plainNotes(const QString& html) {
    static const QRegularExpression breaks(QStringLiteral("<br\\s*/?>|</p>|</li>"));
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    QString text = html;
    // Must run before the general tag removal, which would swallow these tags without leaving a
    // line break. "<li>A</li><li>B</li>" becomes "· A" and "· B" on two lines, and the last break
    // is trimmed.
    text.replace(breaks, QStringLiteral("\n"));
    text.replace(QStringLiteral("<li>"), QStringLiteral("· "));
    text.replace(tags, QString());
    return text.trimmed();
}

void UpdateUserDriver::showUpdatePermissionRequest(const PermissionReply& reply) {
    if (reply) {
        reply(false, false);
    }
}

void UpdateUserDriver::showUserInitiatedUpdateCheck(Action cancellation) {
    model_.setCancelAction(std::move(cancellation));
    model_.setPhase(UpdatePhase::of(UpdatePhase::Kind::checking));
}

void UpdateUserDriver::showUpdateFound(const AppcastItem& item, Reply reply) {
    model_.setFoundReply(std::move(reply));
    model_.setNotes(plainNotes(item.itemDescription));
    model_.setPhase(UpdatePhase::found(item.displayVersionString, item.contentLength));
    emit model_.windowRequested();
}

void UpdateUserDriver::showUpdateReleaseNotes(const QByteArray& data) {
    // Bytes that are not UTF-8 give no notes at all.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The assignment to QString runs the decoder, so hasError() tells something only after it. In
    // stateless mode a character cut off at the end counts as an error too.
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        text.clear();
    }
    model_.setNotes(plainNotes(text));
}

// Notes that came with the feed item stay in place, and the offer still stands.
void UpdateUserDriver::showUpdateReleaseNotesFailedToDownload(const UpdateError&) {}

void UpdateUserDriver::showUpdateNotFound(const UpdateError&, const Action& acknowledgement) {
    model_.setPhase(UpdatePhase::of(UpdatePhase::Kind::upToDate));
    if (acknowledgement) {
        acknowledgement();
    }
}

void UpdateUserDriver::showUpdaterError(const UpdateError& error, const Action& acknowledgement) {
    const UpdateModel::Friendly friendly = UpdateModel::friendly(error);
    model_.setPhase(UpdatePhase::failed(friendly.text, friendly.kind));
    model_.setFoundReply({});
    model_.setReadyReply({});
    if (acknowledgement) {
        acknowledgement();
    }
}

void UpdateUserDriver::showDownloadInitiated(Action cancellation) {
    model_.setCancelAction(std::move(cancellation));
    // The counters must restart here because received bytes are added up over the whole download.
    model_.setExpected(0);
    model_.setReceived(0);
    model_.setPhase(UpdatePhase::downloading(std::nullopt));
}

void UpdateUserDriver::showDownloadDidReceiveExpectedContentLength(quint64 length) {
    model_.setExpected(length);
}

void UpdateUserDriver::showDownloadDidReceiveDataOfLength(quint64 length) {
    // The length is that of the newest piece, not a running total.
    model_.setReceived(model_.received() + length);
    // Without a known length there is no fraction, and the division below would be by zero.
    if (model_.expected() == 0) {
        model_.setPhase(UpdatePhase::downloading(std::nullopt));
        return;
    }
    const double fraction = static_cast<double>(model_.received()) / static_cast<double>(model_.expected());
    // 262144 of 1048576 bytes give 0.25. More bytes than announced are held at 1.0.
    model_.setPhase(UpdatePhase::downloading(std::min(1.0, fraction)));
}

void UpdateUserDriver::showDownloadDidStartExtractingUpdate() {
    model_.setPhase(UpdatePhase::extracting(0));
}

void UpdateUserDriver::showExtractionReceivedProgress(double progress) {
    model_.setPhase(UpdatePhase::extracting(progress));
}

void UpdateUserDriver::showReadyToInstallAndRelaunch(Reply reply) {
    if (model_.wantsInstall()) {
        // The phase comes before the reply, because the reply runs the installation at once and a
        // failure in it must be the last phase set.
        model_.setPhase(UpdatePhase::of(UpdatePhase::Kind::installing));
        if (reply) {
            reply(UpdateChoice::install);
        }
        return;
    }
    model_.setReadyReply(std::move(reply));
    // The empty version and size 0 select the ready-to-install wording in the window.
    model_.setPhase(UpdatePhase::found(QString(), 0));
}

void UpdateUserDriver::showInstallingUpdate(bool, const Action&) {
    model_.setPhase(UpdatePhase::of(UpdatePhase::Kind::installing));
}

void UpdateUserDriver::showUpdateInstalledAndRelaunched(bool, const Action& acknowledgement) {
    if (acknowledgement) {
        acknowledgement();
    }
}

void UpdateUserDriver::showUpdateInFocus() {
    emit model_.windowRequested();
}

void UpdateUserDriver::dismissUpdateInstallation() {
    model_.setCancelAction({});
    model_.setFoundReply({});
    model_.setReadyReply({});
    const UpdatePhase::Kind kind = model_.phase().kind;
    // Only running work falls back to idle; a result such as upToDate or failed stays for the user
    // to read.
    if (kind == UpdatePhase::Kind::checking || kind == UpdatePhase::Kind::downloading ||
        kind == UpdatePhase::Kind::extracting) {
        model_.setPhase(UpdatePhase::idle());
    }
}

} // namespace quarl
