#pragma once
// ChoiceSetting: one setting that takes one of its preference row's choices, as a settings picker
// binds it.

#include "Player/Settings/SettingChoice.h"
#include "System/Prefs/PrefKeys.h"
#include "System/Prefs/PrefValue.h"
#include "System/Text/QtText.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace quarl {

class PreferenceStore;

// How one of a row's choices reads in its picker.
using ChoiceTitle = QString (*)(const PrefDefault& choice);

// The title of a choice that is an enum's text: the enum's `title(value)`.
template <typename E> QString enumTitle(const PrefDefault& choice) {
    const std::string_view* text = std::get_if<std::string_view>(&choice);
    const std::optional<E> value = text ? fromString<E>(*text) : std::nullopt;
    return value ? toQString(title(*value)) : QString();
}

// The title of a choice that is a number of seconds: "15 秒".
QString secondsTitle(const PrefDefault& choice);

// The setting of one preference row of flags, numbers or texts. Reads the preference when it is
// made (a stored value the row does not take reads as the row's default) and stores it again on
// every write; only a different value notifies.
class ChoiceSetting : public QObject {
    Q_OBJECT
    // The value as the picker's options name it: the text itself, a number as its whole number
    // ("15"), a flag as "true" or "false".
    Q_PROPERTY(QString selection READ selection NOTIFY valueChanged)
    // The row's choices in its order, each with its title.
    Q_PROPERTY(QList<quarl::SettingChoice> options READ options CONSTANT)

public:
    ChoiceSetting(PreferenceStore& prefs, const PrefKey& key, ChoiceTitle title, QObject* parent = nullptr);

    const PrefKey& key() const { return key_; }
    const PrefValue& value() const { return value_; }
    // The value of a number row; 0 for other rows.
    double number() const;
    // The value of a text row; empty for other rows.
    std::string text() const;
    // The value of a text row whose choices are the texts of the enum E.
    template <typename E> E as() const {
        if (const std::optional<E> value = fromString<E>(text())) {
            return *value;
        }
        const std::string_view* fallback = std::get_if<std::string_view>(&key_.fallback);
        return (fallback ? fromString<E>(*fallback) : std::nullopt).value_or(E{});
    }

    QString selection() const;
    QList<SettingChoice> options() const;

    // Takes and stores `value`, which need not be one of the choices: the row's choices are
    // checked when the preference is read at the next launch.
    void set(PrefValue value);
    // Takes the choice that `raw` names (a number row reads it as a number); any other text is
    // ignored and stores nothing.
    Q_INVOKABLE void choose(const QString& raw);

signals:
    void valueChanged();

private:
    PreferenceStore& prefs_;
    const PrefKey& key_;
    ChoiceTitle title_;
    PrefValue value_;
};

} // namespace quarl
