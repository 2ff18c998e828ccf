// The preferences file: JSON encoding of the values, loading with the damaged-file set-aside, saving.
#include "System/Prefs/UserDefaults.h"

#include "PlayerCore/Documents/DocumentFile.h"
#include "PlayerCore/Foundation/UnicodeText.h"

#include <QByteArray>

#include <cmath>
#include <cstdlib>

namespace quarl {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Decodes one member of the file. Nothing means the form is not a preference value; the member
// itself stays in stored_ and is written out again by the next save.
std::optional<PrefValue> fromJson(const json& value) {
    if (value.is_boolean()) {
        return PrefValue(value.get<bool>());
    }
    if (value.is_number()) {
        const double d = value.get<double>();
        if (!std::isfinite(d)) {
            return std::nullopt;
        }
        return PrefValue(d);
    }
    if (value.is_string()) {
        return PrefValue(value.get<std::string>());
    }
    if (value.is_array()) {
        std::vector<std::string> texts;
        for (const auto& element : value) {
            if (!element.is_string()) {
                // One element that is not a text rejects the whole list, while an empty array is a
                // valid empty list.
                return std::nullopt;
            }
            texts.push_back(element.get<std::string>());
        }
        return PrefValue(std::move(texts));
    }
    // Data is marked by an object with exactly one member, "data", holding a text. An object with
    // further members is not taken for data.
    if (value.is_object() && value.size() == 1 && value.contains("data") && value["data"].is_string()) {
        const std::string& text = value["data"].get_ref<const std::string&>();
        // Strict decoding: a stray character makes the value unreadable rather than giving
        // shortened or altered bytes.
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            return std::nullopt;
        }
        return PrefValue(PrefData{decoded.decoded.toStdString()});
    }
    return std::nullopt;
}

// The reverse of fromJson. Nothing means the value is refused, which both accepts and set rely on.
std::optional<json> toJson(const PrefValue& value) {
    return std::visit(
        [](const auto& v) -> std::optional<json> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return json(v);
            } else if constexpr (std::is_same_v<T, double>) {
                // JSON has no form for NaN or infinity; the library would write null, and the
                // number would be lost on the next load.
                if (!std::isfinite(v)) {
                    return std::nullopt;
                }
                return json(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                // dump throws on text that is not valid UTF-8, so it has to be stopped before it
                // gets into stored_.
                if (!text::isValidUtf8(v)) {
                    return std::nullopt;
                }
                return json(v);
            } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
                json array = json::array();
                for (const auto& text : v) {
                    if (!text::isValidUtf8(text)) {
                        return std::nullopt;
                    }
                    array.push_back(text);
                }
                return array;
            } else {
                // This last branch is PrefData. Its bytes may be anything, so they go through
                // base64 instead of a UTF-8 check. A new alternative in PrefValue would land here
                // too and need its own branch.
                const QByteArray encoded = QByteArray::fromStdString(v.bytes).toBase64();
                return json{{"data", encoded.toStdString()}};
            }
        },
        value);
}

} // namespace

fs::path UserDefaults::standardFile() {
    fs::path base;
    // A relative XDG_CONFIG_HOME is ignored and HOME is used: with "conf" and "/home/u" the file
    // is /home/u/.config/QuarlPlayer/preferences.json.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".config";
    } else {
        // The empty path makes load and save skip the disk, so preferences last for this run only.
        return {};
    }
    return base / "QuarlPlayer" / "preferences.json";
}

UserDefaults::UserDefaults(std::map<std::string, std::string> launchValues, fs::path file)
    : launch_(std::move(launchValues)), file_(std::move(file)) {
    // No lock is needed here, since no other thread can hold the object yet.
    load();
}

void UserDefaults::load() {
    if (file_.empty()) {
        return;
    }
    const auto bytes = DocumentFile::read(file_);
    if (!bytes) {
        // Only a missing file starts empty; one that is there but cannot be read is never written
        // over, or its preferences would be replaced by the few set in this run.
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is missing counts as
        // present and is not written over.
        writable_ = fs::symlink_status(file_, ec).type() == fs::file_type::not_found;
        return;
    }
    // With exceptions switched off, broken JSON comes back as a discarded value.
    json parsed = json::parse(*bytes, nullptr, false);
    // Valid JSON of another shape, such as [1, 2], is treated as damaged too, because stored_ must
    // stay an object for the key lookups.
    if (!parsed.is_discarded() && parsed.is_object()) {
        stored_ = std::move(parsed);
        return;
    }
    // Keep the damaged file for the user; never write over it.
    writable_ = DocumentFile::moveAside(file_).has_value();
}

bool UserDefaults::save() {
    if (file_.empty()) {
        return true;
    }
    // The change stays in stored_ and is in effect for this run, though it does not reach the
    // disk.
    if (!writable_) {
        return false;
    }
    // Called under `mutex_`, so the writer gets the texts in the order of the changes.
    if (writer_) {
        writer_(file_, stored_.dump(2) + "\n");
        // True means the text was handed over, not that it has been written.
        return true;
    }
    return DocumentFile::write(file_, stored_.dump(2) + "\n") == WriteError::none;
}

void UserDefaults::writeThrough(FileWriter writer) {
    // The lock keeps the writer from being swapped while a save is using it.
    std::lock_guard lock(mutex_);
    writer_ = std::move(writer);
}

std::optional<PrefValue> UserDefaults::object(std::string_view key) const {
    const std::string k(key);
    // launch_ is read without the lock because no method changes it after construction.
    // storedObject takes the lock itself.
    if (const auto it = launch_.find(k); it != launch_.end()) {
        return PrefValue(it->second);
    }
    return storedObject(key);
}

std::optional<PrefValue> UserDefaults::storedObject(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto it = stored_.find(std::string(key));
    if (it == stored_.end()) {
        return std::nullopt;
    }
    return fromJson(*it);
}

// True also for a member in a form that fromJson cannot read, for which storedObject gives
// nothing.
bool UserDefaults::hasStored(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return stored_.contains(std::string(key));
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    const auto value = object(key);
    return value ? prefvalue::asText(*value) : std::nullopt;
}

bool UserDefaults::switchOn(std::string_view key) const {
    const auto value = object(key);
    return value && prefvalue::asFlag(*value).value_or(false);
}

bool UserDefaults::givenAtLaunch(std::string_view key) const {
    return launch_.contains(std::string(key));
}

bool UserDefaults::accepts(const PrefValue& value) {
    return toJson(value).has_value();
}

bool UserDefaults::set(const std::optional<PrefValue>& value, std::string_view key) {
    const std::string k(key);
    // The key becomes a member name in the JSON, so it must meet the same UTF-8 rule as the texts
    // or dump would throw.
    if (!text::isValidUtf8(k)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (!value) {
        // When the key was not there nothing has changed, so the file is not rewritten.
        if (stored_.erase(k) == 0) {
            return true;
        }
        return save();
    }
    auto encoded = toJson(*value);
    if (!encoded) {
        return false;
    }
    // stored_ is changed before saving because save writes out the whole of it.
    stored_[k] = std::move(*encoded);
    return save();
}

} // namespace quarl
