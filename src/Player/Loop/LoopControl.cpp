// The A-B loop: setting, moving and clearing the loop points, the loop card's values and toggle,
// and the seam alignment that moves the engine's points to the least audible jump, off the GUI
// thread.
#include "Player/Loop/LoopControl.h"

#include "Engine/MPVEngine.h"
#include "Player/Cards/CardControl.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Transport/TransportControl.h"
#include "PlayerCore/Analysis/LoopSeam.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/TimeFormat.h"
#include "PlayerCore/ViewMath/Cards/LoopTimeCard.h"
#include "System/Prefs/PrefKeys.h"
#include "System/TestHooks/TestHooks.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace quarl {

namespace {

// Shortest loop in seconds. `setLoopStart` and `setLoopEnd` ask for a gap strictly above it before
// they form a range, while `setLoopRange` drops a range whose gap is below it.
constexpr double minLoopLength = 0.2;
// Seconds the points must rest before a seam search starts. Each new request restarts the wait, so
// a run of quick nudges decodes audio once, for the last points.
constexpr double seamDebounce = 0.15;
// NaN stands for "no value" in the plain double properties, because 0 is a real position in a
// file.
constexpr double unset = std::numeric_limits<double>::quiet_NaN();

} // namespace

LoopControl::LoopControl(const QueueModel& queue, TransportControl& transport, CardControl& cards, Clock& clock,
                         PreferenceStore& prefs, HudControl& hud,
                         const AnalysisServices& services, PlaybackEngine* engine, bool selfTest,
                         QObject* parent)
    : QObject(parent), queue_(queue), transport_(transport), cards_(cards), clock_(clock), prefs_(prefs), hud_(hud), services_(services),
      engine_(engine), selfTest_(selfTest), loopSeamAlign_(prefs_.flag(prefkeys::loopSeamAlign)) {
    // The loop card's chips and seam help follow the loop, the seam, the sections and the current item.
    for (auto signal : {&LoopControl::abLoopChanged, &LoopControl::loopSeamAlignChanged,
                        &LoopControl::loopSeamInfoChanged, &LoopControl::sectionsChanged,
                        &LoopControl::analyzingSectionsChanged}) {
        // `loopSeamHelp`, `chorusLooped` and `canFindChorus` all notify through `loopCardChanged`,
        // so a signal left out of this list would leave their bindings stale.
        connect(this, signal, this, &LoopControl::loopCardChanged);
    }
    connect(&queue_, &QueueModel::changed, this, &LoopControl::loopCardChanged);
}

LoopControl::~LoopControl() {
    // The stop token reaches a search that is already decoding, and the next line drops one still
    // waiting out the debounce. A result that arrives later finds its QPointer null and does
    // nothing.
    cancelAnalyses();
    analysis_.loopSeamWork.cancel();
}

double LoopControl::abASeconds() const {
    return abA_.value_or(unset);
}

double LoopControl::abBSeconds() const {
    return abB_.value_or(unset);
}

// Either keeps B and forms a range, or starts a new loop that waits for its end. Without media, or
// with a non-finite time, nothing changes.
void LoopControl::setLoopStart(std::optional<double> seconds) {
    if (!transport_.hasMedia()) {
        return;
    }
    const double t = seconds.value_or(transport_.position());
    if (!std::isfinite(t)) {
        return;
    }
    // With B at 30, a start at 12 keeps B and loops 12–30. A start at 29.9 fails the test (30 is
    // not above 30.1), so B is dropped and only A remains.
    if (abB_ && *abB_ > t + minLoopLength) {
        setLoopRange(t, *abB_, false);
        return;
    }
    abA_ = t;
    abB_.reset();
    emit abLoopChanged();
    // B is switched off along with the new A, otherwise the engine would go on using the end of
    // the previous loop.
    if (engine_) {
        engine_->setString(mpv::property::abLoopA, numtext::fixed(t, 3));
        engine_->setString(mpv::property::abLoopB, "no");
    }
    hud_.show("a.circle", "起点 " + TimeFormat::clock(t));
    // With B unset this starts no search. It cancels one still pending for the old range and
    // clears its seam info.
    scheduleLoopSeam();
}

void LoopControl::setLoopEnd(std::optional<double> seconds) {
    if (!transport_.hasMedia()) {
        return;
    }
    const double t = seconds.value_or(transport_.position());
    if (!std::isfinite(t)) {
        return;
    }
    // An end set without a start loops from the beginning of the file.
    const double a = abA_.value_or(0.0);
    // With A at 10, an end at 15 loops 10–15. An end at 10.1 is refused with a message, and the
    // points stay as they were.
    if (t > a + minLoopLength) {
        setLoopRange(a, t, false);
        return;
    }
    hud_.show("exclamationmark.circle", "终点要在起点之后");
}

// Takes the bounds in either order and fits them to the file. With a duration of 40, the call (50,
// 20) gives 20–40. A refused range leaves the points, the engine and the HUD untouched. `quiet`
// silences only the HUD message.
void LoopControl::setLoopRange(double a, double b, bool quiet) {
    if (!transport_.hasMedia() || !std::isfinite(a) || !std::isfinite(b)) {
        return;
    }
    double lo = std::min(a, b);
    double hi = std::max(a, b);
    const std::optional<double>& duration = transport_.duration();
    // An unknown duration leaves the bounds as given. The inner `max` keeps the upper limit from
    // falling below 0, since `std::clamp` is undefined when its limits are reversed.
    if (duration && std::isfinite(*duration)) {
        lo = std::clamp(lo, 0.0, std::max(*duration, 0.0));
        hi = std::clamp(hi, 0.0, std::max(*duration, 0.0));
    }
    // Tested after the clamp, because clamping can shrink a range: 120–130 in a file of 100
    // seconds becomes 100–100 and is dropped.
    if (hi - lo < minLoopLength) {
        return;
    }
    abA_ = lo;
    abB_ = hi;
    emit abLoopChanged();
    if (engine_) {
        // The loop repeats without limit until its points are cleared.
        engine_->setString(mpv::property::abLoopCount, "inf");
        // These are the user's points, so the loop works at once. A seam search may later
        // overwrite them in the engine with shifted ones.
        engine_->setString(mpv::property::abLoopA, numtext::fixed(lo, 3));
        engine_->setString(mpv::property::abLoopB, numtext::fixed(hi, 3));
    }
    // Outside the range, playback jumps to its start. B set at (or just before) the shown position is
    // reached already: the engine, a little ahead of the shown position, would never cross it and
    // play on to the end, so the loop starts from A at once.
    const double position = transport_.position();
    // For a loop 20–30, a position of 19.97 plays on into the range, while 19.9 and 29.96 both
    // jump to 20.
    if (position < lo - 0.05 || position >= hi - 0.05) {
        transport_.seekTo(lo);
    }
    if (!quiet) {
        hud_.show("repeat", "区间循环 " + TimeFormat::clock(lo) + "–" + TimeFormat::clock(hi));
    }
    scheduleLoopSeam();
}

// The time is passed on as a set optional, so this entry never falls back to the current position
// as the other two can.
void LoopControl::setLoopPoint(bool start, double seconds) {
    if (!std::isfinite(seconds)) {
        return;
    }
    if (start) {
        setLoopStart(seconds);
    } else {
        setLoopEnd(seconds);
    }
}

// Does not ask for media first, so the points can be cleared at any time. The final call drops a
// pending seam search and the seam info.
void LoopControl::clearABLoop() {
    abA_.reset();
    abB_.reset();
    emit abLoopChanged();
    if (engine_) {
        engine_->setString(mpv::property::abLoopA, "no");
        engine_->setString(mpv::property::abLoopB, "no");
    }
    hud_.show("xmark.circle", "已取消区间循环");
    scheduleLoopSeam();
}

// Moves one end by `by` seconds. While A is unset, a nudge of the start places A relative to the
// playback position, and a nudge of the end does nothing.
void LoopControl::nudgeLoop(bool start, double by) {
    if (!std::isfinite(by)) {
        return;
    }
    const double position = transport_.position();
    if (!abA_) {
        if (start) {
            setLoopStart(std::max(position + by, 0.0));
        }
        return;
    }
    const double a = *abA_;
    if (!start) {
        if (!abB_) {
            // B does not exist yet, so it is placed relative to the playback position rather than
            // to an old end.
            setLoopEnd(std::max(a + minLoopLength, position + by));
        } else {
            // With the loop at 10–20, a nudge of -0.5 gives 10–19.5. The range is set quietly, so
            // repeated nudges do not flood the HUD.
            setLoopRange(a, std::max(a + minLoopLength, *abB_ + by), true);
        }
        return;
    }
    if (abB_) {
        const double b = *abB_;
        // The inner `min` stops A from passing B, and the outer `max` keeps it in the file. With A
        // at 0.3 and B at 20, a nudge of -0.5 gives -0.2, which becomes 0.
        setLoopRange(std::max(std::min(b - minLoopLength, a + by), 0.0), b, true);
    } else {
        setLoopStart(std::max(a + by, 0.0));
    }
}

// The preference is stored and the seam rescheduled even when the value is unchanged; only the
// signal depends on a change. Rescheduling applies the switch to a loop already playing, by a new
// search when on and by the user's exact points when off.
void LoopControl::setLoopSeamAlign(bool align) {
    if (loopSeamAlign_ != align) {
        loopSeamAlign_ = align;
        emit loopSeamAlignChanged();
    }
    prefs_.setFlag(prefkeys::loopSeamAlign.name, loopSeamAlign_);
    scheduleLoopSeam();
}

void LoopControl::toggleLoopSeamAlign() {
    setLoopSeamAlign(!loopSeamAlign_);
    // Read after the switch has flipped, so the message names the new state.
    hud_.show("waveform.path", loopSeamAlign_ ? "无缝接缝：开（自动对齐波形）" : "无缝接缝：关（按原位置硬切）");
}

void LoopControl::toggleLoopEditor() {
    // The flag is true unless the loop card is already the active one, which makes this single
    // call a toggle.
    cards_.cardFlag(ParamCard::loop, cards_.activeCard() != ParamCard::loop);
}

// Brings the engine's points in line with the current loop and the seam preference. It must follow
// every change of either. The search runs in three stages: a debounce on the clock, decoding in
// the background, then a function that applies the result.
void LoopControl::scheduleLoopSeam() {
    // Raising the token outdates searches already past their debounce, which cancelling the
    // delayed work on the next line can no longer reach.
    const int token = ++analysis_.loopSeamToken;
    analysis_.loopSeamWork.cancel();
    auto clearInfo = [this] {
        if (analysis_.loopSeamInfo) {
            analysis_.loopSeamInfo.reset();
            emit loopSeamInfoChanged();
        }
    };
    if (!abA_ || !abB_) {
        clearInfo();
        return;
    }
    const double a = *abA_;
    const double b = *abB_;
    const MediaItem* item = queue_.current();
    if (!loopSeamAlign_ || !item || !item->url.isFileUrl()) {
        // A hard cut at the user's points.
        clearInfo();
        // The engine may still hold shifted points from an earlier search, so the user's own are
        // written again. Without this, switching alignment off would not change the loop being
        // heard.
        if (engine_) {
            engine_->setString(mpv::property::abLoopA, numtext::fixed(a, 6));
            engine_->setString(mpv::property::abLoopB, numtext::fixed(b, 6));
        }
        return;
    }
    // Copied, because the item belongs to the queue and may be gone by the time the delayed work
    // runs.
    const std::string path = item->url.path();
    QPointer<LoopControl> self(this);
    analysis_.loopSeamWork = clock_.after(seamDebounce, [self, token, a, b, path] {
        if (!self || token != self->analysis_.loopSeamToken) {
            return;
        }
        // The aligner and the stop token are copied out here so that the background function reads
        // no member of this object. Shared ownership keeps the token alive even if the control is
        // destroyed during decoding.
        auto align = self->services_.alignSeam;
        std::shared_ptr<CancelToken> stop = self->analysis_.stop;
        self->services_.runInBackground([self, align, token, a, b, path, stop]() -> std::function<void()> {
            std::optional<LoopSeamResult> result = align(path, a, b, stop.get());
            // All access to the control's state sits in this returned function, apart from the
            // blocking work above.
            return [self, token, a, b, result] {
                // Applied only for the latest request, unchanged points and a loop still long enough.
                if (!self || !result || token != self->analysis_.loopSeamToken || self->abA_ != a ||
                    self->abB_ != b || !(result->a + 0.05 < result->b)) {
                    return;
                }
                // Only the engine gets the shifted points. `abA_` and `abB_` keep the user's, so
                // each later search starts from those and shifts do not add up.
                if (self->engine_) {
                    self->engine_->setString(mpv::property::abLoopA, numtext::fixed(result->a, 6));
                    self->engine_->setString(mpv::property::abLoopB, numtext::fixed(result->b, 6));
                }
                if (self->analysis_.loopSeamInfo != result) {
                    self->analysis_.loopSeamInfo = result;
                    emit self->loopSeamInfoChanged();
                }
                if (self->selfTest_) {
                    char line[256];
                    std::snprintf(line, sizeof line, "  接缝对齐：A %+.2fms、B %+.2fms，接缝跳变 %.4f → %.4f",
                                  result->shiftA, result->shiftB, result->jumpBefore, result->jumpAfter);
                    TestHooks::log(line);
                }
            };
        });
    });
}

// Decodes a short excerpt around each point instead of the whole file, then compares the two. It
// uses no member, which lets it run on a background thread. If either excerpt fails there is no
// result, and the caller leaves the engine's points as they are.
std::optional<LoopSeamResult> LoopControl::alignSeam(const std::string& path, double a, double b,
                                                    const CancelToken* cancel) {
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return std::nullopt;
    }
    std::optional<LoopSeam::Audio> excerptA =
            MPVEngine::extractPCM(path, LoopSeam::excerptStart(a), LoopSeam::excerptDuration, cancel);
    if (!excerptA) {
        return std::nullopt;
    }
    std::optional<LoopSeam::Audio> excerptB =
            MPVEngine::extractPCM(path, LoopSeam::excerptStart(b), LoopSeam::excerptDuration, cancel);
    if (!excerptB) {
        return std::nullopt;
    }
    return LoopSeam::align(*excerptA, *excerptB, a, b);
}

double LoopControl::loopPreviewA() const {
    return loopPreview_ ? loopPreview_->first : unset;
}

double LoopControl::loopPreviewB() const {
    return loopPreview_ ? loopPreview_->second : unset;
}

// Stores the bounds in ascending order, so a drag from 42 back to 17 reads as 17–42. One
// non-finite bound is enough to clear the preview. An unchanged range emits nothing, which spares
// the seek bar needless updates while dragging.
void LoopControl::setLoopPreview(double a, double b) {
    std::optional<std::pair<double, double>> range;
    if (std::isfinite(a) && std::isfinite(b)) {
        range = std::make_pair(std::min(a, b), std::max(a, b));
    }
    if (range != loopPreview_) {
        loopPreview_ = range;
        emit loopPreviewChanged();
    }
}

void LoopControl::clearLoopPreview() {
    setLoopPreview(unset, unset);
}

QString LoopControl::loopSeamHelp() const {
    return QString::fromStdString(LoopTimeCard::seamHelp(loopSeamAlign_, analysis_.loopSeamInfo));
}

bool LoopControl::chorusLooped() const {
    const auto& found = analysis_.sections;
    // Compares the start of the first listed section with A only; B plays no part. Without
    // sections there is no start to compare.
    return LoopTimeCard::chorusSelected(
        found.empty() ? std::nullopt : std::optional<double>(found.front().start), abA_);
}

bool LoopControl::canFindChorus() const {
    const MediaItem* item = queue_.current();
    // The null test comes first in the last argument, so an empty queue never dereferences `item`.
    return LoopTimeCard::chorusEnabled(analysis_.analyzingSections, item != nullptr,
                                       item != nullptr && item->url.isFileUrl());
}

void LoopControl::fileChanged() {
    // A loop belongs to its file. The engine keeps its loop points across files, so they are cleared
    // there too, whatever the state showed; a seam search still on its way is dropped.
    ++analysis_.loopSeamToken;
    analysis_.loopSeamWork.cancel();
    if (engine_) {
        engine_->setString(mpv::property::abLoopA, "no");
        engine_->setString(mpv::property::abLoopB, "no");
    }
    // Unlike `clearABLoop`, this shows no HUD message, since the user did not ask for the loop to
    // go.
    if (abA_ || abB_) {
        abA_.reset();
        abB_.reset();
        emit abLoopChanged();
    }
    if (analysis_.loopSeamInfo) {
        analysis_.loopSeamInfo.reset();
        emit loopSeamInfoChanged();
    }
    // Forgotten together with the sections, so that the record of which file they came from does
    // not outlive them.
    analysis_.sectionsURL.reset();
    if (!analysis_.sections.empty()) {
        analysis_.sections.clear();
        emit sectionsChanged();
    }
}

// Signals the token handed to the seam searches. It leaves the debounce and the request token
// alone; the destructor cancels the waiting work itself.
void LoopControl::cancelAnalyses() {
    analysis_.stop->cancel();
}

} // namespace quarl
