#pragma once

// The updater's one state for the process: phase, notes, pending answers and the three commands.

#include "Update/UpdateChoice.h"
#include "Update/UpdateError.h"
#include "Update/UpdatePhase.h"
#include "Update/UpdatePresentation.h"
#include "Update/UpdateUserDriver.h"
#include "Update/Updater.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quarl {

// What the model needs of the running application, handed in once by the application.
struct UpdateHost {
    QString currentVersion = QStringLiteral("?"); // the short version; "?" when missing
    QString currentBuild = QStringLiteral("?");
    QString identifier;
    QJsonObject information;            // the copy's information keys, as the application read them
    std::optional<QString> infoFeedURL; // the information key "VarelUpdateFeedURL", when a text
    QString publicKey;                  // the built-in key (Base64); empty when none
    QString appFolder;
    QString executableName;
    bool sandbox = false;               // the preference sandbox of a test run
    bool allowLoopbackHttp = false;     // test copies fetch their feeds from this machine
    std::function<std::optional<QString>()> userDefaultFeed; // the user default "updateFeedURL"
    std::function<void(const QString& program)> relaunch;
};

// The one update model: where the current check stands and what the updater waits for. It stands
// between the user and the updater: nothing goes online unless the user asks (the updater is made
// by the first check that passes the gates), and every step reaches the window as a phase.
class UpdateModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString phaseText READ phaseText NOTIFY phaseChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY phaseChanged)
    Q_PROPERTY(QString title READ title NOTIFY phaseChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY phaseChanged)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY phaseChanged)
    Q_PROPERTY(bool progressIndeterminate READ progressIndeterminate NOTIFY phaseChanged)
    Q_PROPERTY(double progressValue READ progressValue NOTIFY phaseChanged)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY phaseChanged)
    Q_PROPERTY(bool showsNotes READ showsNotes NOTIFY notesOrPhaseChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY notesChanged)
    Q_PROPERTY(bool showsCheck READ showsCheck NOTIFY phaseChanged)
    Q_PROPERTY(bool showsLater READ showsLater NOTIFY phaseChanged)
    Q_PROPERTY(bool showsInstall READ showsInstall NOTIFY phaseChanged)
    Q_PROPERTY(bool showsCancel READ showsCancel NOTIFY phaseChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion NOTIFY hostChanged)
    Q_PROPERTY(QString currentBuild READ currentBuild NOTIFY hostChanged)

public:
    explicit UpdateModel(QObject* parent = nullptr);
    ~UpdateModel() override;

    static UpdateModel& shared();

    void configure(UpdateHost host);

    // Shows the window and starts a check when one may start.
    Q_INVOKABLE void checkNow();
    // The user's choice to install and relaunch.
    Q_INVOKABLE void install();
    // "以后再说", "取消", Escape and closing the window.
    Q_INVOKABLE void dismiss();

    // The feed in effect: the override, else the user default, else the information key.
    std::optional<QString> feedURL() const;
    const std::optional<QString>& feedOverride() const { return feedOverride_; }
    void setFeedOverride(std::optional<QString> url) { feedOverride_ = std::move(url); }

    const UpdatePhase& phase() const { return phase_; }
    void setPhase(UpdatePhase phase);
    const QString& notes() const { return notes_; }
    void setNotes(QString notes);
    bool wantsInstall() const { return wantsInstall_; }
    // The updater, once the first check that passed its gates made it.
    Updater* updater() const { return updater_.get(); }
    UpdateUserDriver& driver() { return driver_; }

    // The answers and counters the user driver keeps here.
    bool hasFoundReply() const { return bool(foundReply_); }
    bool hasReadyReply() const { return bool(readyReply_); }
    bool hasCancelAction() const { return bool(cancelAction_); }
    void setFoundReply(UpdateUserDriver::Reply reply);
    void setReadyReply(UpdateUserDriver::Reply reply);
    void setCancelAction(UpdateUserDriver::Action action);
    quint64 expected() const { return expected_; }
    quint64 received() const { return received_; }
    void setExpected(quint64 bytes) { expected_ = bytes; }
    void setReceived(quint64 bytes) { received_ = bytes; }

    QString currentVersion() const { return host_.currentVersion; }
    QString currentBuild() const { return host_.currentBuild; }
    const QString& identifier() const { return host_.identifier; }
    const QJsonObject& information() const { return host_.information; }

    // The sentence the user reads for a failure, chosen from the failure's type and the failures
    // beneath it (the error itself and at most five beneath), never from the words of a message.
    struct Friendly {
        QString text;
        UpdateFailureKind kind = UpdateFailureKind::other;
    };
    static Friendly friendly(const UpdateError& error);

    static constexpr const char* productionIdentifier = "com.kelmo.quarlplayer";

    QString phaseText() const { return phase_.toText(); }
    bool busy() const { return phase_.busy(); }
    QString title() const { return shown_.title; }
    QString detail() const { return shown_.detail; }
    bool showsProgress() const { return shown_.progress; }
    bool progressIndeterminate() const { return !shown_.fraction.has_value(); }
    double progressValue() const { return shown_.fraction.value_or(0); }
    QString progressLabel() const { return shown_.progressLabel; }
    bool showsNotes() const { return phase_.kind == UpdatePhase::Kind::found && !notes_.isEmpty(); }
    bool showsCheck() const { return shown_.check; }
    bool showsLater() const { return shown_.later; }
    bool showsInstall() const { return shown_.install; }
    bool showsCancel() const { return shown_.cancel; }

signals:
    void phaseChanged();
    void notesChanged();
    void notesOrPhaseChanged();
    void pendingChanged(); // a reply or cancel block was written
    void hostChanged();
    // The update window is to be shown and brought to the front.
    void windowRequested();

private:
    UpdateHost host_;
    UpdatePhase phase_;
    UpdatePresentation shown_;
    QString notes_;
    bool wantsInstall_ = false;
    std::optional<QString> feedOverride_;
    UpdateUserDriver driver_;
    std::unique_ptr<Updater> updater_;
    UpdateUserDriver::Reply foundReply_;
    UpdateUserDriver::Reply readyReply_;
    UpdateUserDriver::Action cancelAction_;
    quint64 expected_ = 0;
    quint64 received_ = 0;
};

} // namespace quarl
