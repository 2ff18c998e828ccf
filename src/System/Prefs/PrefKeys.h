#pragma once
// The one table of preference keys: every key's name, value type, default, launch switch and choices.

#include "PlayerCore/Foundation/EnumText.h"
#include "System/Prefs/StartupMode.h"
#include "System/Prefs/WindowCloseAction.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

namespace quarl {

// The type of a key's value, in the order of the alternatives of `PrefValue`.
enum class PrefType { flag, number, text, texts, data };

// A key's default or one of its allowed values: nothing, a flag, a number or a text.
using PrefDefault = std::variant<std::monostate, bool, double, std::string_view>;

// Where the value of "-key value" on the command line goes.
enum class LaunchSwitch {
    defaults,    // the launch layer of the user defaults, over the stored value for this run
    commandLine, // the command line alone: never the user defaults
};

// One preference key.
struct PrefKey {
    std::string_view name;
    PrefType type;
    // What a reader gets for an absent key or an unusable value; nothing for keys without one.
    PrefDefault fallback = {};
    LaunchSwitch launch = LaunchSwitch::defaults;
    // The only values the key takes; empty when every value of its type is taken.
    std::span<const PrefDefault> choices = {};

    // Whether a value of the key's type is usable: one of the choices, if there are any.
    constexpr bool takes(const PrefDefault& value) const {
        if (choices.empty()) {
            return true;
        }
        for (const PrefDefault& choice : choices) {
            if (choice == value) {
                return true;
            }
        }
        return false;
    }
};

namespace prefkeys {

namespace detail {
template <typename E, std::size_t N, std::size_t... I>
constexpr std::array<PrefDefault, N> textChoices(const std::array<EnumText<E>, N>& texts,
                                                 std::index_sequence<I...>) {
    return {{PrefDefault(texts[I].text)...}};
}
} // namespace detail

// The choices of a text key that stores an enum: the enum's texts, in their order.
template <typename E, std::size_t N>
constexpr std::array<PrefDefault, N> textChoices(const std::array<EnumText<E>, N>& texts) {
    return detail::textChoices(texts, std::make_index_sequence<N>{});
}

inline constexpr auto startupModes = textChoices(startupModeTexts);
inline constexpr auto windowCloseActions = textChoices(windowCloseActionTexts);
// The seconds of one arrow-key step.
inline constexpr PrefDefault seekSteps[] = {5.0, 10.0, 15.0, 30.0};

// The preferences the player carries and stores.
// "theme": the raw theme name; a name that is no theme is the reader's to map.
inline constexpr PrefKey theme{"theme", PrefType::text, std::string_view("system")};
// "themeOrder": the stored list the theme order is resolved from.
inline constexpr PrefKey themeOrder{"themeOrder", PrefType::texts};
inline constexpr PrefKey lyricsAutoSearch{"lyricsAutoSearch", PrefType::flag, false};
inline constexpr PrefKey onlineCovers{"onlineCovers", PrefType::flag, true};
inline constexpr PrefKey onlineCoversITunes{"onlineCoversITunes", PrefType::flag, false};
inline constexpr PrefKey startupMode{"startupMode", PrefType::text, toString(StartupMode::fresh),
                                     LaunchSwitch::defaults, startupModes};
inline constexpr PrefKey windowCloseAction{"windowCloseAction", PrefType::text, toString(WindowCloseAction::quit),
                                           LaunchSwitch::defaults, windowCloseActions};
inline constexpr PrefKey seekStepSeconds{"seekStepSeconds", PrefType::number, 15.0, LaunchSwitch::defaults,
                                         seekSteps};
inline constexpr PrefKey loopSeamAlign{"loopSeamAlign", PrefType::flag, true};
inline constexpr PrefKey autoEqEnabled{"autoEqEnabled", PrefType::flag, false};
inline constexpr PrefKey autoEqStrength{"autoEqStrength", PrefType::number, 1.0};
// The headphone correction: JSON documents stored as data.
inline constexpr PrefKey autoEqEntry{"autoEqEntry", PrefType::data};
inline constexpr PrefKey autoEqCurve{"autoEqCurve", PrefType::data};
inline constexpr PrefKey autoEqRecent{"autoEqRecent", PrefType::data};
inline constexpr PrefKey autoEqRawBase{
    "autoEqRawBase", PrefType::text,
    std::string_view("https://raw.githubusercontent.com/jaakkopasanen/AutoEq/master/results/")};
// Online covers: the web service addresses (tests point them at a loopback server).
inline constexpr PrefKey coverMusicBrainzBase{"coverMusicBrainzBase", PrefType::text,
                                              std::string_view("https://musicbrainz.org/ws/2/")};
inline constexpr PrefKey coverArtArchiveBase{"coverArtArchiveBase", PrefType::text,
                                             std::string_view("https://coverartarchive.org/release-group/")};
inline constexpr PrefKey coverMusicBrainzSite{"coverMusicBrainzSite", PrefType::text,
                                              std::string_view("https://musicbrainz.org/release-group/")};
inline constexpr PrefKey coverITunesSearch{"coverITunesSearch", PrefType::text,
                                           std::string_view("https://itunes.apple.com/search")};
inline constexpr PrefKey coverMusicStoreSite{"coverMusicStoreSite", PrefType::text,
                                             std::string_view("https://music.apple.com/")};
inline constexpr PrefKey coverITunesSite{"coverITunesSite", PrefType::text,
                                         std::string_view("https://www.apple.com/itunes/")};
// Online lyrics: the LRCLIB service address, ending in "/" (tests point it at a loopback server).
inline constexpr PrefKey lyricsLRCLibBase{"lyricsLRCLibBase", PrefType::text, std::string_view("https://lrclib.net/")};
// Online subtitles: the OpenSubtitles REST search (its path ending in "/search") and the four
// subtitle web sites of the browser searches (scheme and host).
inline constexpr PrefKey subtitleSearchBase{"subtitleSearchBase", PrefType::text,
                                            std::string_view("https://rest.opensubtitles.org/search")};
inline constexpr PrefKey subtitleSiteOpenSubtitles{"subtitleSiteOpenSubtitles", PrefType::text,
                                                   std::string_view("https://www.opensubtitles.org")};
inline constexpr PrefKey subtitleSiteSubHD{"subtitleSiteSubHD", PrefType::text, std::string_view("https://subhd.tv")};
inline constexpr PrefKey subtitleSiteZimuku{"subtitleSiteZimuku", PrefType::text, std::string_view("https://zimuku.org")};
inline constexpr PrefKey subtitleSiteAssrt{"subtitleSiteAssrt", PrefType::text, std::string_view("https://assrt.net")};
// "recent": file URLs as their paths, other URLs as their text.
inline constexpr PrefKey recent{"recent", PrefType::texts};
inline constexpr PrefKey adopted21x9{"adopted21x9", PrefType::flag, false};

// Keys read straight from the user defaults, mostly given as launch switches.
inline constexpr PrefKey selfTest{"selfTest", PrefType::flag};
inline constexpr PrefKey testSandbox{"testSandbox", PrefType::flag};
inline constexpr PrefKey testOut{"testOut", PrefType::text};
inline constexpr PrefKey testMedia{"testMedia", PrefType::text};
inline constexpr PrefKey testURL{"testURL", PrefType::text};
inline constexpr PrefKey startTab{"startTab", PrefType::text};
inline constexpr PrefKey applyPreset{"applyPreset", PrefType::text};
inline constexpr PrefKey startTheme{"startTheme", PrefType::text};
inline constexpr PrefKey startMuted{"startMuted", PrefType::flag};
inline constexpr PrefKey startLifted{"startLifted", PrefType::flag};
inline constexpr PrefKey mpvLogFile{"mpvLogFile", PrefType::text};
inline constexpr PrefKey sessionPath{"sessionPath", PrefType::text};
inline constexpr PrefKey playHistoryPath{"playHistoryPath", PrefType::text};
inline constexpr PrefKey screenshotDir{"screenshotDir", PrefType::text};
inline constexpr PrefKey runtimeRoot{"runtimeRoot", PrefType::text};
inline constexpr PrefKey simulateOffline{"simulateOffline", PrefType::flag};
inline constexpr PrefKey updateFeedURL{"updateFeedURL", PrefType::text};
inline constexpr PrefKey openThemePicker{"openThemePicker", PrefType::flag};
// The system's appearance name ("dark" in any case means dark).
inline constexpr PrefKey appleInterfaceStyle{"AppleInterfaceStyle", PrefType::text};

// The self-test's switches.
inline constexpr PrefKey shotsOnly{"shotsOnly", PrefType::flag};
inline constexpr PrefKey demoShots{"demoShots", PrefType::flag};
inline constexpr PrefKey onlyUpdate{"onlyUpdate", PrefType::flag};
inline constexpr PrefKey onlyOffline{"onlyOffline", PrefType::flag};
inline constexpr PrefKey onlyASR{"onlyASR", PrefType::flag};
inline constexpr PrefKey onlyCards{"onlyCards", PrefType::flag};
inline constexpr PrefKey onlyDbl{"onlyDbl", PrefType::flag};
inline constexpr PrefKey onlyRes{"onlyRes", PrefType::flag};
inline constexpr PrefKey onlyExits{"onlyExits", PrefType::flag};
inline constexpr PrefKey onlyClosure{"onlyClosure", PrefType::flag};
inline constexpr PrefKey onlyFlaky{"onlyFlaky", PrefType::flag};
inline constexpr PrefKey onlyTheme{"onlyTheme", PrefType::flag};
inline constexpr PrefKey onlyYunwen{"onlyYunwen", PrefType::flag};
inline constexpr PrefKey onlyAdd{"onlyAdd", PrefType::flag};
inline constexpr PrefKey onlyScan{"onlyScan", PrefType::flag};
inline constexpr PrefKey onlyFSLoop{"onlyFSLoop", PrefType::flag};
inline constexpr PrefKey onlyNew{"onlyNew", PrefType::flag};
inline constexpr PrefKey demoVideoOnly{"demoVideoOnly", PrefType::flag};
inline constexpr PrefKey cardProfile{"cardProfile", PrefType::text};
inline constexpr PrefKey noActivate{"noActivate", PrefType::flag};
inline constexpr PrefKey zqAfterVideo{"zqAfterVideo", PrefType::flag};
inline constexpr PrefKey demoSong{"demoSong", PrefType::text};
inline constexpr PrefKey demoPrefix{"demoPrefix", PrefType::text};
inline constexpr PrefKey seedCoverCache{"seedCoverCache", PrefType::flag};
inline constexpr PrefKey exitOnly{"exitOnly", PrefType::text};
inline constexpr PrefKey offlineFeedURL{"offlineFeedURL", PrefType::text};
inline constexpr PrefKey badFeedURL{"badFeedURL", PrefType::text};
// Named check groups run alone, in the order given (comma or blank between): how the test suite
// runs a group of the default run by itself.
inline constexpr PrefKey onlyGroups{"onlyGroups", PrefType::text};
// The one factor (at least 1) that stretches every bounded wait of a self-test run on a loaded
// machine.
inline constexpr PrefKey waitScale{"waitScale", PrefType::text};

// Read from the command line itself: how empty covers are marked.
inline constexpr PrefKey emptyMarkStyle{"emptyMarkStyle", PrefType::text, {}, LaunchSwitch::commandLine};

// Every key above, in the same order.
inline constexpr std::array all{
    &theme,          &themeOrder,        &lyricsAutoSearch, &onlineCovers,    &onlineCoversITunes,
    &startupMode,    &windowCloseAction, &seekStepSeconds,  &loopSeamAlign,   &autoEqEnabled,
    &autoEqStrength, &autoEqEntry,       &autoEqCurve,      &autoEqRecent,    &recent,
    &adopted21x9,    &selfTest,          &testSandbox,      &testOut,         &testMedia,
    &testURL,        &startTab,          &applyPreset,      &startTheme,      &startMuted,
    &startLifted,    &mpvLogFile,        &sessionPath,      &playHistoryPath, &screenshotDir,
    &runtimeRoot,    &simulateOffline,   &updateFeedURL,    &openThemePicker, &appleInterfaceStyle,
    &shotsOnly,      &demoShots,         &onlyUpdate,       &onlyOffline,     &onlyASR,
    &onlyCards,      &onlyDbl,           &onlyRes,          &onlyExits,       &onlyClosure,
    &onlyFlaky,      &onlyTheme,         &onlyYunwen,       &onlyAdd,         &onlyScan,
    &onlyFSLoop,     &onlyNew,           &demoVideoOnly,    &cardProfile,     &noActivate,
    &zqAfterVideo,   &demoSong,          &demoPrefix,       &seedCoverCache,  &exitOnly,
    &offlineFeedURL, &badFeedURL,        &onlyGroups,       &emptyMarkStyle,   &autoEqRawBase,
    &waitScale,
    // Online covers
    &coverMusicBrainzBase, &coverArtArchiveBase, &coverMusicBrainzSite, &coverITunesSearch,
    &coverMusicStoreSite, &coverITunesSite,
    // Online lyrics
    &lyricsLRCLibBase,
    // Online subtitles
    &subtitleSearchBase, &subtitleSiteOpenSubtitles, &subtitleSiteSubHD, &subtitleSiteZimuku, &subtitleSiteAssrt};

// The row of a key; nullptr for a name that is no key.
constexpr const PrefKey* find(std::string_view name) {
    for (const PrefKey* key : all) {
        if (key->name == name) {
            return key;
        }
    }
    return nullptr;
}

} // namespace prefkeys

} // namespace quarl
