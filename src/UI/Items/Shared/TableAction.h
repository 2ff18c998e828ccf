#pragma once
// TableAction: one row of the action table for a view's button: its title, symbol, key, enabled
// and checked state as the controller stands, and running its command.

#include "Player/PlayerController.h"
#include "UI/Items/Shared/PlayerBinding.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// A view declares one per command its buttons give (`TableAction { player: …; command: "mute" }`)
// and binds the button's tooltip, enabled and checked state to it; a click calls `trigger`, which
// goes the way a menu item or key goes, so the button does nothing while the command is disabled.
// A command that is not in the table shows nothing and runs nothing.
class TableAction : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged REQUIRED)
    // The row's name ("playPause").
    Q_PROPERTY(QString command READ command WRITE setCommand NOTIFY commandChanged REQUIRED)
    // The title and symbol as they stand now ("暂停" while playing).
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY stateChanged)
    // The working key as the tooltips write it ("Ctrl+←"); empty without one.
    Q_PROPERTY(QString keys READ keys NOTIFY commandChanged)
    // "title（keys）", or the bare title without a working key.
    Q_PROPERTY(QString help READ help NOTIFY stateChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY stateChanged)
    // Whether the row has a check state, and the state.
    Q_PROPERTY(bool checkable READ checkable NOTIFY commandChanged)
    Q_PROPERTY(bool checked READ checked NOTIFY stateChanged)

public:
    explicit TableAction(QObject* parent = nullptr) : QObject(parent) {}

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    QString command() const { return command_; }
    void setCommand(const QString& command);

    QString title() const { return title_; }
    QString symbol() const { return symbol_; }
    QString keys() const { return keys_; }
    QString help() const { return withKeys(title_); }
    bool enabled() const { return enabled_; }
    bool checkable() const;
    bool checked() const { return checked_; }

    // `text` with the row's key after it in full-width brackets ("上一首（Ctrl+←）"), or `text`
    // alone when the row has no working key.
    Q_INVOKABLE QString withKeys(const QString& text) const;
    // Runs the command when it is available now; true when it ran.
    Q_INVOKABLE bool trigger();

signals:
    void playerChanged();
    void commandChanged();
    void stateChanged();

private:
    // Reads the row again and announces a change of what it shows.
    void refresh();

    PlayerBinding player_;
    QString command_;
    QString title_;
    QString symbol_;
    QString keys_;
    bool enabled_ = false;
    bool checked_ = false;
};

} // namespace quarl
