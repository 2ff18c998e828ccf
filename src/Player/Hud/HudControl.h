#pragma once
// HudControl: the one short message over the window and how long it stays.

#include "Player/Hud/HUDMessage.h"
#include "System/Time/Clock.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

namespace quarl {

// Shows one message at a time: a new one replaces the shown one at once, and each goes away 1.3 s
// after it came. The views read the shown message's symbol, text and identity.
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

    QString text() const;
    QString symbol() const;
    QString id() const;

signals:
    void changed();

private:
    Clock& clock_;
    std::optional<HUDMessage> message_;
    DelayTask hideWork_;
};

} // namespace quarl
