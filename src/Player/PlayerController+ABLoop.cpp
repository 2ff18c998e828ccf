// A-B loop: setting, moving and clearing the loop points, the loop card toggle, and the seam
// alignment that moves the engine's points to the least audible jump, off the GUI thread.
#include "Player/PlayerController.h"

#include "Engine/MPVEngine.h"
#include "PlayerCore/Analysis/LoopSeam.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/TimeFormat.h"
#include "System/TestHooks/TestHooks.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quarl {

namespace {

// Keeps the user's loop points in abA_ and abB_ and mirrors them into the engine. Setting the
// start, setting the end and nudging go through setLoopRange once both points are usable, and each
// change ends in scheduleLoopSeam. That call waits out a short pause, has the seam computed in the
// background and writes the shifted points to the engine only, so abA_ and abB_ stay where the
// user put them. analysis_.loopSeamToken ties a result to its request, and a result from an older
// request is dropped.
constexpr double minLoopLength = 0.2;
// Each new request cancels the one still waiting, so a quick run of nudges ends in one alignment,
// for the last points.
constexpr double seamDebounce = 0.15;

} // namespace

// Without an argument the playback position is used. An end more than 0.2 s after the new start is
// kept, otherwise it is dropped and the loop stays open: with the end at 10, a start of 9.5 gives
// 9.5–10, while a start of 9.9 leaves only the start.
void PlayerController::setLoopStart(std::optional<double> seconds) {
    if (!hasMedia_) {
        return;
    }
    const double t = seconds.value_or(position_);
    if (!std::isfinite(t)) {
        return;
    }
    if (abB_ && *abB_ > t + minLoopLength) {
        setLoopRange(t, *abB_, false);
        return;
    }
    abA_ = t;
    abB_.reset();
    emit abLoopChanged();
    if (engine_) {
        engine_->setString(mpv::property::abLoopA, numtext::fixed(t, 3));
        // The engine may still hold the old end; "no" switches that point off, so it matches the
        // abB_ that was just reset.
        engine_->setString(mpv::property::abLoopB, "no");
    }
    hud_->show("a.circle", "起点 " + TimeFormat::clock(t));
    scheduleLoopSeam();
}

// With no start set the loop begins at 0, so an end at 30 gives 0–30. An end too close to the
// start, or before it, leaves both points as they were and only shows the message.
void PlayerController::setLoopEnd(std::optional<double> seconds) {
    if (!hasMedia_) {
        return;
    }
    const double t = seconds.value_or(position_);
    if (!std::isfinite(t)) {
        return;
    }
    const double a = abA_.value_or(0.0);
    if (t > a + minLoopLength) {
        setLoopRange(a, t, false);
        return;
    }
    hud_->show("exclamationmark.circle", "终点要在起点之后");
}

// The two points may come in either order. `quiet` suppresses only the message, not the signal,
// the seek or the seam request.
void PlayerController::setLoopRange(double a, double b, bool quiet) {
    if (!hasMedia_ || !std::isfinite(a) || !std::isfinite(b)) {
        return;
    }
    double lo = std::min(a, b);
    double hi = std::max(a, b);
    if (duration_ && std::isfinite(*duration_)) {
        lo = std::clamp(lo, 0.0, std::max(*duration_, 0.0));
        hi = std::clamp(hi, 0.0, std::max(*duration_, 0.0));
    }
    // Measured after clamping, because the clamp can shorten the range: in a 60 s file 58–70
    // becomes 58–60, but 59.9–70 shrinks to 0.1 s and is ignored, leaving the previous loop in
    // place.
    if (hi - lo < minLoopLength) {
        return;
    }
    abA_ = lo;
    abB_ = hi;
    emit abLoopChanged();
    if (engine_) {
        engine_->setString(mpv::property::abLoopCount, "inf");
        engine_->setString(mpv::property::abLoopA, numtext::fixed(lo, 3));
        engine_->setString(mpv::property::abLoopB, numtext::fixed(hi, 3));
    }
    // A position up to 0.05 s before the start is left alone, since playback is about to run into
    // the loop: with the start at 10, 9.97 stays and 9.9 seeks.
    if (position_ < lo - 0.05 || position_ > hi) {
        seekTo(lo);
    }
    if (!quiet) {
        hud_->show("repeat", "区间循环 " + TimeFormat::clock(lo) + "–" + TimeFormat::clock(hi));
    }
    scheduleLoopSeam();
}

void PlayerController::clearABLoop() {
    abA_.reset();
    abB_.reset();
    emit abLoopChanged();
    if (engine_) {
        engine_->setString(mpv::property::abLoopA, "no");
        engine_->setString(mpv::property::abLoopB, "no");
    }
    hud_->show("xmark.circle", "已取消区间循环");
    scheduleLoopSeam();
}

// Moves one point by `by` seconds. With no start set, nudging the start places it relative to the
// playback position and nudging the end does nothing. A missing end is likewise placed from the
// playback position.
void PlayerController::nudgeLoop(bool start, double by) {
    if (!std::isfinite(by)) {
        return;
    }
    if (!abA_) {
        if (start) {
            setLoopStart(std::max(position_ + by, 0.0));
        }
        return;
    }
    const double a = *abA_;
    if (!start) {
        if (!abB_) {
            setLoopEnd(std::max(a + minLoopLength, position_ + by));
        } else {
            setLoopRange(a, std::max(a + minLoopLength, *abB_ + by), true);
        }
        return;
    }
    if (abB_) {
        const double b = *abB_;
        // The outer max keeps the start from going below zero: a start at 0.3 nudged by -1 lands
        // on 0.
        setLoopRange(std::max(std::min(b - minLoopLength, a + by), 0.0), b, true);
    } else {
        setLoopStart(std::max(a + by, 0.0));
    }
}

void PlayerController::toggleLoopSeamAlign() {
    setLoopSeamAlign(!loopSeamAlign_);
    hud_->show("waveform.path", loopSeamAlign_ ? "无缝接缝：开（自动对齐波形）" : "无缝接缝：关（按原位置硬切）");
}

void PlayerController::toggleLoopEditor() {
    cardFlag(ParamCard::loop, commands_.activeCard != ParamCard::loop);
}

// The token is raised before any return, so clearing the loop or switching alignment off also
// outdates a result still being computed. cancel() deals with work still waiting, the token with
// work already handed to the background.
void PlayerController::scheduleLoopSeam() {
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
    const MediaItem* item = current();
    if (!loopSeamAlign_ || !item || !item->url.isFileUrl()) {
        // A hard cut at the user's points.
        clearInfo();
        if (engine_) {
            // Written again even though setLoopRange has sent the points, because the engine may
            // still hold points shifted by an earlier alignment.
            engine_->setString(mpv::property::abLoopA, numtext::fixed(a, 6));
            engine_->setString(mpv::property::abLoopB, numtext::fixed(b, 6));
        }
        return;
    }
    const std::string path = item->url.path();
    QPointer<PlayerController> self(this);
    analysis_.loopSeamWork = after(seamDebounce, [self, token, a, b, path] {
        if (!self || token != self->analysis_.loopSeamToken) {
            return;
        }
        // The function and the stop token are copied out here, so the background task can run
        // without reading the controller's fields.
        auto align = self->analysisServices_.alignSeam;
        std::shared_ptr<CancelToken> stop = self->analysis_.stop;
        // The task only computes. Whatever touches the controller sits in the function it returns,
        // which checks `self` again because the controller may be gone by then.
        self->analysisServices_.runInBackground([self, align, token, a, b, path, stop]() -> std::function<void()> {
            std::optional<LoopSeamResult> result = align(path, a, b, stop.get());
            return [self, token, a, b, result] {
                // Applied only for the latest request, unchanged points and a loop still long enough.
                if (!self || !result || token != self->analysis_.loopSeamToken || self->abA_ != a ||
                    self->abB_ != b || !(result->a + 0.05 < result->b)) {
                    return;
                }
                if (self->engine_) {
                    self->engine_->setString(mpv::property::abLoopA, numtext::fixed(result->a, 6));
                    self->engine_->setString(mpv::property::abLoopB, numtext::fixed(result->b, 6));
                }
                if (self->analysis_.loopSeamInfo != result) {
                    self->analysis_.loopSeamInfo = result;
                    emit self->loopSeamInfoChanged();
                }
                if (self->env_.selfTest) {
                    char line[256];
                    std::snprintf(line, sizeof line, "  接缝对齐：A %+.2fms、B %+.2fms，接缝跳变 %.4f → %.4f",
                                  result->shiftA, result->shiftB, result->jumpBefore, result->jumpAfter);
                    TestHooks::log(line);
                }
            };
        });
    });
}

// Decodes one short excerpt around each point instead of the whole file and works from its
// arguments alone. If either excerpt cannot be read the result is empty, and the caller then
// leaves the engine on the points it already has.
std::optional<LoopSeamResult> PlayerController::alignSeam(const std::string& path, double a, double b,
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

} // namespace quarl
