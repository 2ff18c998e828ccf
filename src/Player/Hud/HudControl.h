#pragma once
// HudControl: the one short message over the window and how long it stays.

#include "Player/Hud/HUDMessage.h"
#include "Player/Hud/SavedDocument.h"
#include "System/Time/Clock.h"

#include <QObject>
#include <QString>

#include <array>
#include <deque>
#include <optional>
#include <string>

namespace quarl {

// Shows one message at a time, each for 1.3 s. A new message replaces the shown one at once,
// except that a failure (a warning symbol) keeps its full time: what comes meanwhile waits and
// follows it, failures first, each with its own full time. The views read the shown message's symbol, text and identity.
class HudControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    // Every message shown has its own identity, so the same text twice is two messages.
    Q_PROPERTY(QString id READ id NOTIFY changed)

public:
    explicit HudControl(Clock& clock, QObject* parent = nullptr);
    ~HudControl() override;

    void show(const std::string& symbol, const std::string& text);
    // The shown message, or none.
    const std::optional<HUDMessage>& message() const { return message_; }

    // After each save of `document`: a save that did not happen is told once, and told again only
    // after a save of that document has succeeded.
    void noteSave(SavedDocument document, SaveOutcome outcome);

    QString text() const;
    QString symbol() const;
    QString id() const;

signals:
    void changed();

private:
    void present(HUDMessage message);
    void timeUp();

    Clock& clock_;
    std::optional<HUDMessage> message_;
    // Messages that came while a failure was shown, in their order.
    std::deque<HUDMessage> waiting_;
    DelayTask hideWork_;
    // Per document: its last save did not happen and the user was told.
    std::array<bool, 3> toldUnsaved_{};
};

} // namespace quarl
