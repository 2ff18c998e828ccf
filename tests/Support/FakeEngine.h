#pragma once
// The recording fake of PlaybackEngine that the controller tests drive.

#include "Engine/PlaybackEngine.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quarl::testing {

// An engine that records what the controller sends and answers reads from a table. Like the real
// engine, without a handle it records nothing and every read fails.
class FakeEngine final : public PlaybackEngine {
public:
    struct Load {
        std::string target;
        std::optional<double> start;
        std::string mode;
    };
    using Written = std::variant<bool, double, std::string>;

    bool handle = true;
    std::vector<Load> loads;                        // loads that replace what plays ("replace"), in order
    std::vector<Load> appends;                      // look-ahead loads ("append"), in order
    std::vector<std::vector<std::string>> commands; // synchronous, in order
    std::vector<std::vector<std::string>> asyncCommands; // asynchronous, in order
    std::vector<std::pair<std::string, Written>> writes; // property writes, in order
    std::map<std::string, double> doubles;
    std::map<std::string, bool> flags;
    std::map<std::string, std::string> strings;
    // Properties whose writes fail (as libmpv refuses a filter chain it cannot build).
    std::set<std::string> refused;
    std::vector<Track> trackList;
    EventHandler handler;
    int shutdowns = 0;
    // Screenshots: the frame "screenshot-raw" answers (none: it fails) and the flags asked.
    std::optional<QImage> rawFrame;
    mutable std::vector<std::string> screenshotFlags;

    bool hasHandle() const override;
    std::optional<int64_t> load(const Url& url, std::optional<double> start, const std::string& mode) override;
    void command(const std::vector<std::string>& args) override;
    void commandAsync(const std::vector<std::string>& args) override;
    bool setFlag(const std::string& name, bool value) override;
    bool setDouble(const std::string& name, double value) override;
    bool setString(const std::string& name, const std::string& value) override;
    std::optional<bool> getFlag(const std::string& name) const override;
    std::optional<double> getDouble(const std::string& name) const override;
    std::optional<std::string> getString(const std::string& name) const override;
    std::optional<QImage> screenshotRaw(const std::string& flags) const override;
    std::vector<Track> tracks() const override;
    void setEventHandler(EventHandler h) override;
    void shutdown() override;

    // The last value written to a property, if any.
    std::optional<Written> lastWrite(const std::string& name) const;
    // Whether `target` was appended as the look-ahead (no start, mode "append").
    bool appended(const std::string& target) const;
    void clearRecords();

private:
    bool write(const std::string& name, Written value);
    template <typename T>
    std::optional<T> find(const std::map<std::string, T>& table, const std::string& name) const {
        if (!handle) {
            return std::nullopt;
        }
        auto it = table.find(name);
        return it == table.end() ? std::nullopt : std::optional<T>(it->second);
    }
};

} // namespace quarl::testing
