// Headphone correction commands: the AutoEq card, the index and the brand browser, choosing a
// headphone, the switch and the strength, and their preferences.
#include "Player/Audio/AudioControl.h"

#include "Engine/MPVNames.h"
#include "Engine/PlaybackEngine.h"
#include "Online/Net/Net.h"
#include "Player/Cards/CardControl.h"
#include "PlayerCore/Audio/AutoEq.h"
#include "System/Prefs/PrefKeys.h"
#include "System/TestHooks/TestHooks.h"

#include <nlohmann/json.hpp>

#include <QPointer>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quarl {

namespace {

// The shortest decimal text that reads back as the same number.
std::string shortestText(double value) {
    char buffer[64];
    // to_chars writes no terminating null, so the string is built up to the end pointer it
    // returns. The buffer has room for the shortest form of a double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A curve fit for the engine: enough points, every one finite and within the gain limit.
bool usableCurve(const AutoEq::Curve& curve) {
    if (curve.points.size() < 8) {
        return false;
    }
    for (const auto& point : curve.points) {
        if (!AutoEq::Curve::isUsable(point)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Builds the service on first use and keeps it. A factory, when set, is asked first; if it gives
// nothing, the real service is built. The address preference is read at that moment, so the
// service keeps the value it was built with.
AutoEqService& AudioControl::autoEqService() {
    if (!autoEqService_) {
        if (makeAutoEqService_) {
            autoEqService_ = makeAutoEqService_(this);
        }
        if (!autoEqService_) {
            AutoEqService::Settings settings;
            settings.rawBase = prefs_.text(prefkeys::autoEqRawBase);
            // The closure holds its own copy of the runtime, so it doesn't depend on this object.
            Runtime runtime = runtime_;
            settings.folder = [runtime] { return runtime.dir("autoeq"); };
            settings.bundledIndex = AutoEqService::bundledIndexFile();
            // The shipped index names folders as laid out at the commit it was copied from; a
            // configured mirror is taken to serve whatever index it is asked for.
            if (settings.rawBase == AutoEq::rawBase) {
                settings.shippedRawBase = std::string(AutoEq::shippedIndexRawBase);
            }
            autoEqService_ = std::make_unique<AutoEqService>(std::move(settings), Net::gate(), this);
        }
    }
    return *autoEqService_;
}

void AudioControl::setAutoEqMessage(std::string message) {
    if (message != autoEqMessage_) {
        autoEqMessage_ = std::move(message);
        emit autoEqChanged();
    }
}

void AudioControl::setAutoEqQuery(std::string query) {
    if (query != autoEqQuery_) {
        autoEqQuery_ = std::move(query);
        emit autoEqChanged();
    }
}

// Hands the whole filter string to the engine and records in appliedAutoEq_ the last selection
// that was accepted, which is what a refusal falls back to. Without an engine handle there is
// nothing to refuse it, so the selection counts as applied. False means the state and preferences
// have already been rolled back and the user told.
bool AudioControl::applyAutoEqChain() {
    if (!engine_ || !engine_->hasHandle()) {
        appliedAutoEq_ = autoEqSelection();
        return true;
    }
    if (engine_->setString(mpv::property::af, audioFilterString())) {
        appliedAutoEq_ = autoEqSelection();
        return true;
    }
    // The engine kept its previous chain: so does the state, and the preferences with it.
    restoreAutoEq(appliedAutoEq_);
    persistAutoEq();
    emit autoEqChanged();
    hud_.show("exclamationmark.triangle", "耳机校正没能加进音频链，声音保持原样");
    return false;
}

void AudioControl::toggleAutoEqPanel() {
    cards_.cardFlag(ParamCard::autoEq, cards_.activeCard() != ParamCard::autoEq);
    // Asked after the toggle, so closing the card never starts a load, and an index already in
    // memory is not read again.
    if (cards_.activeCard() == ParamCard::autoEq && autoEqIndex_.empty()) {
        loadAutoEqIndex(false);
    }
}

void AudioControl::loadAutoEqIndex(bool refresh) {
    if (autoEqLoading_) {
        return;
    }
    // Lets one load run at a time. The callback clears it after success and failure alike; a path
    // that skipped this would block later loads.
    autoEqLoading_ = true;
    autoEqMessage_ = "正在读取耳机列表…";
    emit autoEqChanged();
    // The answer may come after this object is gone; the guarded pointer is then null and the
    // callback does nothing.
    QPointer<AudioControl> self(this);
    autoEqService().loadIndex(refresh, [self, refresh](AutoEqService::IndexResult result) {
        if (!self) {
            return;
        }
        // An error or an empty list leaves the index in memory untouched, so a failed refresh
        // costs the user nothing.
        if (!result.error && !result.entries.empty()) {
            self->autoEqIndex_ = std::move(result.entries);
            // Built from the stored index, so it must follow the move above and be redone whenever
            // the index changes.
            self->autoEqBrandIndex_ = AutoEq::brandIndex(self->autoEqIndex_);
            self->autoEqMessage_ = "共 " + std::to_string(self->autoEqIndex_.size()) + " 条测量（" +
                                   self->autoEqService().indexOrigin().toStdString() +
                                   "，离线可用；AutoEq 项目，MIT 许可）";
        } else if (refresh && self->autoEqService().offline()) {
            self->autoEqMessage_ = "现在没有联网，列表没更新（原来的照样能用）";
        } else if (refresh) {
            self->autoEqMessage_ = "更新失败：" + result.error.value_or("");
        } else {
            self->autoEqMessage_ = "本机没有耳机列表，点「更新列表」联网取一次";
        }
        self->autoEqLoading_ = false;
        emit self->autoEqChanged();
    });
}

void AudioControl::openAutoEqBrand(const std::string& brand) {
    // Filled before the signal goes out, so listeners see the brand and its models together.
    autoEqBrandModels_ = AutoEq::models(autoEqIndex_, brand);
    autoEqBrand_ = brand;
    emit autoEqChanged();
}

void AudioControl::closeAutoEqBrand() {
    if (autoEqBrand_) {
        autoEqBrand_.reset();
        emit autoEqChanged();
    }
}

void AudioControl::selectAutoEq(const AutoEq::Entry& entry) {
    setAutoEqMessage("正在下载「" + entry.name + "」的校正曲线…");
    // Numbers this request. If A is chosen as 1 and then B as 2, A's late curve finds 1 against 2
    // and is dropped.
    const uint64_t generation = ++autoEqGeneration_;
    QPointer<AudioControl> self(this);
    autoEqService().curve(entry, [self, entry, generation](AutoEqService::CurveResult result) {
        // A later selection owns the card and the chain now.
        if (!self || generation != self->autoEqGeneration_) {
            return;
        }
        // Checked before any state changes, so a missing or unusable curve leaves the current
        // correction as it was.
        if (!result.curve || !usableCurve(*result.curve)) {
            if (self->autoEqService().offline()) {
                self->setAutoEqMessage(
                    "现在没有联网：这副耳机的曲线还没下载过，联网后再选（用过的耳机离线也能用）");
            } else {
                self->setAutoEqMessage("下载失败：" + result.error.value_or("下载的曲线用不了"));
            }
            return;
        }
        const AutoEq::Curve curve = std::move(*result.curve);
        self->autoEqEntry_ = entry;
        self->autoEqCurve_ = curve;
        self->autoEqEnabled_ = true;
        // The new choice goes first and its older copy is skipped, up to six entries: choosing C
        // from A, B, C gives C, A, B.
        std::vector<AutoEq::Entry> recent{entry};
        for (const AutoEq::Entry& old : self->autoEqRecent_) {
            if (recent.size() >= 6) {
                break;
            }
            if (!(old == entry)) {
                recent.push_back(old);
            }
        }
        self->autoEqRecent_ = std::move(recent);
        // Saved before the engine is asked. If the engine refuses, applyAutoEqChain writes the
        // restored selection over this, so the order must stay.
        self->persistAutoEq();
        if (!self->applyAutoEqChain()) {
            self->setAutoEqMessage("「" + entry.name + "」的校正没能生效，仍用原来的设置");
            return;
        }
        std::string message = "已校正：" + entry.name + "（" + entry.displaySource() + "）";
        const double maxGain = curve.maxGain();
        // With one decimal, a peak of 0.04 dB would read as -0.0, so the note needs more than
        // 0.05; 6.24 gives "-6.2 dB".
        if (maxGain > 0.05) {
            char gain[64];
            std::snprintf(gain, sizeof gain, "，预增益 -%.1f dB 防削波", maxGain);
            message += gain;
        }
        // Set directly instead of through setAutoEqMessage, because the signal must go out even
        // for an unchanged text: the entry, curve and recent list changed too.
        self->autoEqMessage_ = std::move(message);
        emit self->autoEqChanged();
        self->hud_.show("headphones", "耳机校正：" + entry.name);
        const std::optional<std::string> af =
            self->engine_ ? self->engine_->getString(mpv::property::af) : std::nullopt;
        // Looks for the label in the chain read back from the engine, so the log tells what the
        // engine holds rather than what was sent. Without an engine it is false.
        const bool inChain = af && af->find(AutoEq::label) != std::string::npos;
        TestHooks::log("  AutoEq 选中 " + entry.name + "：" + std::to_string(curve.points.size()) + " 点，最大 " +
                       shortestText(maxGain) + " dB；af 含校正：" + (inChain ? "true" : "false"));
    });
}

// With no curve there is nothing to switch, so the request toggles the card instead and the flag
// keeps its value. The HUD reports the new state only once the chain is accepted.
void AudioControl::setAutoEqEnabled(bool on) {
    if (!autoEqCurve_) {
        toggleAutoEqPanel();
        return;
    }
    const bool changed = autoEqEnabled_ != on;
    autoEqEnabled_ = on;
    persistAutoEq();
    if (changed) {
        emit autoEqChanged();
    }
    if (!applyAutoEqChain()) {
        return;
    }
    hud_.show("headphones", on ? "耳机校正：开（" + (autoEqEntry_ ? autoEqEntry_->name : std::string()) + "）"
                               : std::string("耳机校正：关"));
}

// Limits the strength to 0 … 1 in steps of 0.05: 0.63 becomes 12.6, rounds to 13 and gives 0.65,
// while 1.4 gives 1. The negated test also turns NaN into 0.
double AudioControl::quantizedStrength(double value) {
    if (!(value > 0)) {
        return 0;
    }
    return std::round(std::min(value, 1.0) * 20) / 20;
}

// The value is shown and saved at once, but the engine follows later through scheduleAutoEqApply,
// so a series of quick changes doesn't rebuild the chain each time.
void AudioControl::setAutoEqStrength(double value) {
    const double strength = quantizedStrength(value);
    if (strength != autoEqStrength_) {
        autoEqStrength_ = strength;
        emit autoEqChanged();
    }
    persistAutoEq();
    scheduleAutoEqApply();
}

void AudioControl::scheduleAutoEqApply() {
    // Drops the apply still waiting, so each call restarts the delay and only the last of a quick
    // series reaches the engine, with the strength held by then.
    cancelTask(autoEqApplyWork_);
    QPointer<AudioControl> self(this);
    autoEqApplyWork_ = clock_.after(0.25, [self] {
        if (self) {
            self->applyAutoEqChain();
        }
    });
}

void AudioControl::persistAutoEq() {
    prefs_.setFlag(prefkeys::autoEqEnabled.name, autoEqEnabled_);
    prefs_.setNumber(prefkeys::autoEqStrength.name, autoEqStrength_);
    // A missing value removes its key, so an old entry or curve can't come back from the
    // preferences after the selection was cleared.
    auto store = [this](const PrefKey& key, const std::optional<nlohmann::json>& json) {
        if (!json) {
            prefs_.remove(key.name);
            return;
        }
        try {
            // dump throws on text that is not valid UTF-8, such as a damaged headphone name; the
            // key is then removed, so neither the exception nor an outdated value remains.
            prefs_.setData(key.name, json->dump());
        } catch (const nlohmann::json::exception&) {
            prefs_.remove(key.name);
        }
    };
    store(prefkeys::autoEqEntry, autoEqEntry_ ? std::optional<nlohmann::json>(*autoEqEntry_) : std::nullopt);
    store(prefkeys::autoEqCurve, autoEqCurve_ ? std::optional<nlohmann::json>(*autoEqCurve_) : std::nullopt);
    store(prefkeys::autoEqRecent, nlohmann::json(autoEqRecent_));
}

} // namespace quarl
