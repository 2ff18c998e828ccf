// ASRCleanup: removes the lines a speech recognizer invents (credits, sign-offs, endless repeats)
// from its SRT and LRC output.
#include "PlayerCore/Lyrics/ASRCleanup.h"

#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Lyrics/SubtitleText.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <vector>

namespace quarl {

namespace {

// Phrases a recognizer writes over music and silence, learnt from the credits of the subtitles it
// was trained on. Each is searched for anywhere in a line.
const std::array<text::Regex, 13>& junkRegex() {
    static const std::array<text::Regex, 13> patterns{
            text::Regex("中文字幕"),
            text::Regex("字幕[由:：]"),
            text::Regex("字幕组"),
            text::Regex("字幕志愿者"),
            text::Regex("请不吝点赞"),
            text::Regex("订阅.{0,4}转发"),
            text::Regex("打赏支持"),
            text::Regex("明镜.{0,4}点点"),
            text::Regex("(?i)amara\\.org"),
            text::Regex("(?i)subtitles? by"),
            text::Regex("(?i)transcri(bed|ption) by"),
            text::Regex("(?i)thanks? for watching"),
            text::Regex("(?i)please subscribe"),
    };
    return patterns;
}

bool matchesJunk(std::string_view trimmed) {
    for (const text::Regex& pattern : junkRegex()) {
        if (pattern.matches(trimmed)) {
            return true;
        }
    }
    return false;
}

// Counts a run of repeats: the first two of a run stay, the rest go.
class RepeatRun {
public:
    // Whether a line with this key is one repeat too many; a key that differs starts a new run.
    bool tooMany(const std::string& key, bool comparable) {
        if (comparable && key == lastKey_) {
            ++count_;
            return count_ >= 2;
        }
        count_ = 0;
        return false;
    }
    void kept(std::string key) { lastKey_ = std::move(key); }

private:
    std::string lastKey_;
    int count_ = 0;
};

} // namespace

bool ASRCleanup::isJunk(std::string_view text) {
    const std::string trimmed = text::trimWhitespace(text);
    return trimmed.empty() || matchesJunk(trimmed);
}

std::string ASRCleanup::norm(std::string_view text) {
    // Whole characters (grapheme clusters) are kept or dropped, so a letter keeps its accents.
    const icu::UnicodeString lower = icu::UnicodeString::fromUTF8(text::lowercased(text));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    icu::UnicodeString kept;
    const auto keeps = [](UChar32 c) { return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0; };
    if (U_FAILURE(status) || !characters) {
        for (int32_t i = 0; i < lower.length(); i = lower.moveIndex32(i, 1)) {
            if (keeps(lower.char32At(i))) {
                kept.append(lower.char32At(i));
            }
        }
    } else {
        characters->setText(lower);
        int32_t start = characters->first();
        for (int32_t end = characters->next(); end != icu::BreakIterator::DONE; start = end, end = characters->next()) {
            if (keeps(lower.char32At(start))) {
                kept.append(lower, start, end - start);
            }
        }
    }
    std::string out;
    kept.toUTF8String(out);
    return out;
}

ASRCleanup::Cleaned ASRCleanup::cleanSRT(std::string_view text) {
    const SubtitleText source(text);
    struct Cue {
        std::string_view timing;
        std::string text;
    };
    std::vector<Cue> kept;
    int removed = 0;
    RepeatRun run;
    // Stray text between cues, or a block without timing, is not a cue at all.
    for (const SubtitleText::Cue& cue : source.cues()) {
        std::string cueText = text::trimSpaces(cue.joinedLines("\n"));
        const std::string trimmed = text::trimWhitespace(cueText);
        if (trimmed.empty() || matchesJunk(trimmed)) {
            ++removed;
            continue;
        }
        std::string key = norm(cueText);
        if (run.tooMany(key, !kept.empty())) {
            ++removed;
            continue;
        }
        run.kept(std::move(key));
        kept.push_back({cue.timing, std::move(cueText)});
    }
    std::string out;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) {
            out += "\n\n";
        }
        out += std::to_string(i + 1);
        out += '\n';
        out += kept[i].timing;
        out += '\n';
        out += kept[i].text;
    }
    out += '\n';
    return {std::move(out), removed};
}

ASRCleanup::Cleaned ASRCleanup::cleanLRC(std::string_view text) {
    const SubtitleText source(text);
    std::vector<std::string_view> kept;
    int removed = 0;
    RepeatRun run;
    for (std::string_view line : source.lines()) {
        const size_t close = line.find(']');
        // Untimed text stays as it is and leaves the repeat run alone.
        if (line.front() != '[' || close == std::string_view::npos) {
            kept.push_back(line);
            continue;
        }
        const std::string_view body = line.substr(close + 1);
        const std::string trimmed = text::trimWhitespace(body);
        if (text::trimSpaces(body).empty() || trimmed.empty() || matchesJunk(trimmed)) {
            ++removed;
            continue;
        }
        std::string key = norm(body);
        if (run.tooMany(key, true)) {
            ++removed;
            continue;
        }
        run.kept(std::move(key));
        kept.push_back(line);
    }
    std::string out;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) {
            out += '\n';
        }
        out += kept[i];
    }
    out += '\n';
    return {std::move(out), removed};
}

} // namespace quarl
