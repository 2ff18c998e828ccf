// The recording fake engine: loads, commands and writes kept in order, reads from tables.
#include "Support/FakeEngine.h"

#include <algorithm>

namespace quarl::testing {

bool FakeEngine::hasHandle() const {
    return handle;
}

std::optional<int64_t> FakeEngine::load(const Url& url, std::optional<double> start, const std::string& mode) {
    if (handle) {
        Load record{url.isFileUrl() ? url.path() : url.absoluteString(), start, mode};
        (mode == "append" ? appends : loads).push_back(std::move(record));
    }
    return std::nullopt; // its events name no entry
}

void FakeEngine::command(const std::vector<std::string>& args) {
    if (handle) {
        commands.push_back(args);
    }
}

void FakeEngine::commandAsync(const std::vector<std::string>& args) {
    if (handle) {
        asyncCommands.push_back(args);
    }
}

std::optional<QImage> FakeEngine::screenshotRaw(const std::string& flags) const {
    if (!handle) {
        return std::nullopt;
    }
    screenshotFlags.push_back(flags);
    return rawFrame;
}

bool FakeEngine::setFlag(const std::string& name, bool value) {
    return write(name, value);
}

bool FakeEngine::setDouble(const std::string& name, double value) {
    return write(name, value);
}

bool FakeEngine::setString(const std::string& name, const std::string& value) {
    return write(name, value);
}

std::optional<bool> FakeEngine::getFlag(const std::string& name) const {
    return find(flags, name);
}

std::optional<double> FakeEngine::getDouble(const std::string& name) const {
    return find(doubles, name);
}

std::optional<std::string> FakeEngine::getString(const std::string& name) const {
    return find(strings, name);
}

std::vector<PlaybackEngine::Track> FakeEngine::tracks() const {
    return handle ? trackList : std::vector<Track>{};
}

void FakeEngine::setEventHandler(EventHandler h) {
    handler = std::move(h);
}

void FakeEngine::shutdown() {
    ++shutdowns;
}

std::optional<FakeEngine::Written> FakeEngine::lastWrite(const std::string& name) const {
    for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
        if (it->first == name) {
            return it->second;
        }
    }
    return std::nullopt;
}

bool FakeEngine::appended(const std::string& target) const {
    return std::any_of(appends.begin(), appends.end(),
                       [&](const Load& load) { return load.target == target && !load.start; });
}

void FakeEngine::clearRecords() {
    loads.clear();
    appends.clear();
    commands.clear();
    asyncCommands.clear();
    writes.clear();
}

bool FakeEngine::write(const std::string& name, Written value) {
    if (!handle || refused.count(name)) {
        return false;
    }
    writes.emplace_back(name, std::move(value));
    return true;
}

} // namespace quarl::testing
