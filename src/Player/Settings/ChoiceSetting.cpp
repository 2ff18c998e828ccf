// A setting read from and stored in its preference, with the choices and titles of its row.
#include "Player/Settings/ChoiceSetting.h"

#include "Player/Shared/AssignNotify.h"
#include "System/Prefs/PreferenceStore.h"

#include <cmath>
#include <utility>

namespace quarl {

namespace {

// The value a reader of the key gets: a usable stored value, else the row's default.
PrefValue storedValue(const PreferenceStore& prefs, const PrefKey& key) {
    switch (key.type) {
    case PrefType::flag:
        return prefs.flag(key);
    case PrefType::number:
        return prefs.number(key);
    default:
        return prefs.text(key);
    }
}

// A choice as a value of its row; nothing for an empty choice.
std::optional<PrefValue> valueOf(const PrefDefault& choice) {
    if (const bool* flag = std::get_if<bool>(&choice)) {
        return PrefValue(*flag);
    }
    if (const double* number = std::get_if<double>(&choice)) {
        return PrefValue(*number);
    }
    if (const std::string_view* text = std::get_if<std::string_view>(&choice)) {
        return PrefValue(std::string(*text));
    }
    return std::nullopt;
}

// How a picker names a value: a number as its nearest whole number (halves round up).
QString rawText(const PrefValue& value) {
    if (const bool* flag = std::get_if<bool>(&value)) {
        return *flag ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (const double* number = std::get_if<double>(&value)) {
        return QString::number(std::floor(*number + 0.5), 'f', 0);
    }
    if (const std::string* text = std::get_if<std::string>(&value)) {
        return toQString(*text);
    }
    return {};
}

// Whether `raw` names `choice`: the same text or flag, or a number text of the same number.
bool names(const QString& raw, const PrefValue& choice) {
    if (const double* number = std::get_if<double>(&choice)) {
        bool ok = false;
        const double read = raw.toDouble(&ok);
        return ok && read == *number;
    }
    return raw == rawText(choice);
}

} // namespace

QString secondsTitle(const PrefDefault& choice) {
    const std::optional<PrefValue> value = valueOf(choice);
    return value ? rawText(*value) + QStringLiteral(" 秒") : QString();
}

ChoiceSetting::ChoiceSetting(PreferenceStore& prefs, const PrefKey& key, ChoiceTitle title, QObject* parent)
    : QObject(parent), prefs_(prefs), key_(key), title_(title), value_(storedValue(prefs, key)) {}

double ChoiceSetting::number() const {
    const double* number = std::get_if<double>(&value_);
    return number ? *number : 0.0;
}

std::string ChoiceSetting::text() const {
    const std::string* text = std::get_if<std::string>(&value_);
    return text ? *text : std::string();
}

QString ChoiceSetting::selection() const {
    return rawText(value_);
}

QList<SettingChoice> ChoiceSetting::options() const {
    QList<SettingChoice> options;
    for (const PrefDefault& choice : key_.choices) {
        if (const std::optional<PrefValue> value = valueOf(choice)) {
            options.append(SettingChoice{rawText(*value), title_(choice)});
        }
    }
    return options;
}

void ChoiceSetting::set(PrefValue value) {
    assignNotify(*this, value_, std::move(value), &ChoiceSetting::valueChanged);
    prefs_.set(value_, key_.name);
}

void ChoiceSetting::choose(const QString& raw) {
    for (const PrefDefault& choice : key_.choices) {
        if (std::optional<PrefValue> value = valueOf(choice); value && names(raw, *value)) {
            set(std::move(*value));
            return;
        }
    }
}

} // namespace quarl
