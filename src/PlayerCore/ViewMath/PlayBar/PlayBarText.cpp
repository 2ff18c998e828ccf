// PlayBarText: the texts and small rules of the play bar's buttons, chips and labels.
#include "PlayerCore/ViewMath/PlayBar/PlayBarText.h"

#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/TimeFormat.h"

#include <cmath>

namespace quarl::PlayBarText {

std::string timeLabel(double position, std::optional<double> duration, bool hover) {
    if (hover) {
        return TimeFormat::clock(position) + " / " + TimeFormat::clock(duration);
    }
    return TimeFormat::remaining(position, duration);
}

std::string subtitle(const std::optional<std::string>& artist, const std::optional<std::string>& album) {
    std::string out;
    // The pointers avoid copying the strings, and their order puts the artist first.
    for (const auto* part : {&artist, &album}) {
        if (!*part || (*part)->empty()) {
            continue;
        }
        // The separator depends on what has been written so far, so an album without an artist
        // gets no leading dash.
        if (!out.empty()) {
            out += " — ";
        }
        out += **part;
    }
    return out;
}

std::string loopChip(bool hasB) {
    return hasB ? "A-B" : "A-";
}

std::string repeatHelp(RepeatMode mode, std::string_view keys) {
    // The bracket opened here is closed only in the return, so the keys, when given, stand inside
    // it after the semicolon.
    std::string text = std::string(label(mode)) + "（点一下切换：不循环 → 列表循环 → 单曲循环";
    if (!keys.empty()) {
        text += "；";
        text += keys;
    }
    return text + "）";
}

bool showsSpeedPitch(double speed, int semitones, int cents) {
    // The comparison is exact, unlike the tolerance in speedItemMarked: at a speed of 1.004 the
    // group shows while the menu still marks 1.
    return speed != 1.0 || semitones != 0 || cents != 0;
}

std::string speakerSymbol(bool muted, double volume) {
    // Only an exact 0 counts as silent here; a volume of 0.3 keeps the waves.
    return muted || volume == 0 ? "speaker.slash.fill" : "speaker.wave.3.fill";
}

std::string speedItemTitle(double value) {
    return value == 1.0 ? "正常" : numtext::shortest(value) + "×";
}

bool speedItemMarked(double speed, double value) {
    // The menu's speeds lie at least 0.25 apart, so this tolerance can never mark two of them at
    // once.
    return std::abs(speed - value) < 0.005;
}

bool showsLyricsStrip(bool stripHasLines, bool nowPlayingTab, bool cardOpen, bool hasLyrics) {
    return stripHasLines && nowPlayingTab && !cardOpen && hasLyrics;
}

double lyricsStripWidth(bool compact) {
    return compact ? 360 : 440;
}

std::string lyricsToggleHelp(bool on) {
    return on ? "歌词：开（从 LRCLIB 自动找带时间轴的歌词，找不到就不显示）"
              : "歌词：关（点一下自动搜索歌词）";
}

} // namespace quarl::PlayBarText
