#pragma once
// AutoEqService: the headphone index and the correction curves of the AutoEq results, downloaded
// and kept in the runtime folder.

#include "Online/Net/ServiceRequests.h"
#include "PlayerCore/Audio/AutoEqCurve.h"
#include "PlayerCore/Audio/AutoEqEntry.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarl {

// Moves and caches the AutoEq texts; parsing is AutoEq::parseIndex and AutoEq::Curve::parse.
// The index comes from the runtime copy ("autoeq/INDEX.md") or the copy shipped with the player,
// and only a refresh downloads it; a curve comes from its cache file ("autoeq/<16 hex digits>.txt",
// named by the hash of the entry's path) or is downloaded once and cached, from `shippedRawBase`
// while the shipped index is the one in use, else from `rawBase`. Downloads are plain GET
// requests through the network gate; files are written atomically and a failed download never
// touches a cached file. Answers come later through the callbacks, never after the service is gone.
class AutoEqService : public QObject {
    Q_OBJECT
public:
    struct Settings {
        std::string rawBase;                         // the results' raw-file base, ending in "/"
        std::function<std::filesystem::path()> folder; // the runtime sub-folder "autoeq", created on use
        std::optional<QString> bundledIndex;         // the index shipped with the player (a file or resource)
        // The raw-file base the shipped index's folders belong to; curves come from there while
        // the shipped index is the one in use. Unset: every curve comes from `rawBase`.
        std::optional<std::string> shippedRawBase;
    };
    struct IndexResult {
        std::vector<AutoEq::Entry> entries; // never empty without `error`
        std::optional<std::string> error;
    };
    struct CurveResult {
        std::optional<AutoEq::Curve> curve;
        std::optional<std::string> error;
    };

    static constexpr int timeoutMs = 60'000;
    static constexpr qint64 maxIndexBytes = 32'000'000;
    static constexpr qint64 maxCurveBytes = 4'000'000;

    AutoEqService(Settings settings, NetGate& gate, QObject* parent = nullptr);

    // refresh: download the index, keep its body as the runtime copy and return its entries;
    // otherwise read the runtime copy, else the shipped one, without any request.
    void loadIndex(bool refresh, std::function<void(IndexResult)> done);
    void curve(const AutoEq::Entry& entry, std::function<void(CurveResult)> done);

    // The index shipped with the player (":/QuarlPlayer/AutoEq/INDEX.md"); nothing when it carries none.
    static std::optional<QString> bundledIndexFile();
    // "本机缓存" when the runtime copy of the index exists, else "App 自带".
    QString indexOrigin() const;
    // The gate's offline window is open (read after a failure to word it).
    bool offline() const { return requests_.offline(); }
    std::filesystem::path indexFile() const;
    std::filesystem::path curveFile(const AutoEq::Entry& entry) const;
    // Requests sent and not yet answered.
    int requestsInFlight() const { return requests_.inFlight(); }

private:
    // The raw-file base of a curve of the index last loaded.
    const std::string& curveBase() const;

    Settings settings_;
    ServiceRequests requests_;
    bool shippedInUse_ = false; // the last index loaded is the shipped copy
};

} // namespace quarl
