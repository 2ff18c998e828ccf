// MenuCatalog: the submenus the play-bar menus share with the menu bar: repeat and shuffle,
// output devices, audio tracks, equalizer presets, headphone correction, subtitle tracks and
// subtitle tools, and the lyrics switch.
#include "Menus/MenuCatalog.h"

#include "Menus/ActionTable.h"
#include "Menus/GreyedReasons.h"
#include "Menus/MenuActions.h"
#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Online/SpeechControl.h"
#include "Player/Online/SubtitleControl.h"
#include "Online/Speech/WhisperJob.h"
#include "PlayerCore/Audio/EQPreset.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quarl::MenuCatalog {

namespace {

using MenuActions::on;

// "字幕" for a video item, "歌词" otherwise.
std::string kindWord(const PlayerController& c) {
    return c.isVideo() ? "字幕" : "歌词";
}

} // namespace

// Offers the repeat modes as a set in which the tick marks the queue's mode at the time the menu
// is built, and adds shuffle below, which is a separate switch and can be on in any mode.
MenuNode repeatMenu(PlayerController& c) {
    const RepeatMode mode = c.queue().repeatMode();
    std::vector<MenuNode> children;
    static constexpr std::array<std::pair<RepeatMode, const char*>, 3> modes{
        {{RepeatMode::off, "不循环"}, {RepeatMode::all, "列表循环"}, {RepeatMode::one, "单曲循环"}}};
    for (const auto& choice : modes) {
        // Each command needs its own copy of the mode: it runs long after the loop variable has
        // gone.
        const RepeatMode value = choice.first;
        children.push_back(
            MenuNode::item(choice.second, std::nullopt,
                           on(c, [value](PlayerController& p) { p.transport()->setRepeat(value); }))
                .withChecked(mode == value));
    }
    children.push_back(MenuNode::divider());
    // No placement is given here, so this row keeps its default one, unlike the entries that
    // context menus build with noKey().
    children.push_back(ActionTable::node(c, "shuffle"));
    return MenuNode::submenu("循环与随机", "repeat", std::move(children));
}

// Lists the devices known at this moment. The list is not refreshed while the menu is open; each
// entry carries its whole device, so choosing one does not depend on its position.
MenuNode outputMenu(PlayerController& c) {
    const std::vector<AudioDevice> devices = c.audio()->audioDevices();
    const std::string current = c.audio()->currentAudioDevice();
    std::vector<MenuNode> children;
    // This notice has an empty command and is disabled, so it only informs. The tip mentions the
    // devices below only when there are some.
    if (c.transport()->outputMissing()) {
        // Said, not chosen: the devices below stay offered, to try one.
        children.push_back(MenuNode::item("没有可用的声音输出设备", std::nullopt, {}, false)
                               .withTip(devices.empty()
                                            ? "声音输出打不开：丹霓每隔几秒会再试"
                                            : "声音输出打不开：丹霓每隔几秒会再试，也可以选下面的设备试试"));
    }
    for (const AudioDevice& device : devices) {
        children.push_back(MenuNode::item(device.name, std::nullopt, on(c, [device](PlayerController& p) {
                                              p.audio()->selectAudioDevice(device);
                                          }))
                               .withChecked(device.id == current));
    }
    // Taken before the vector is moved into the call, since arguments may be evaluated in any
    // order and a moved-from vector could read as empty. The notice above counts as a child: with
    // output missing and no devices the submenu still opens to show it.
    const bool any = !children.empty();
    return MenuNode::submenu("输出设备", "hifispeaker", std::move(children), any)
        .greyedBecause("没有找到声音输出设备");
}

// Lists the audio tracks of the current media. Choosing one selects it by its ID and then shows
// its name on screen.
MenuNode audioTrackMenu(PlayerController& c) {
    std::vector<MenuNode> children;
    for (const auto& track : c.transport()->audioTracks()) {
        // The name is captured with the ID so the command can show it without looking the track up
        // again.
        const std::string name = track.displayName();
        const int id = static_cast<int>(track.id);
        children.push_back(MenuNode::item(name, std::nullopt,
                                          on(c,
                                             [id, name](PlayerController& p) {
                                                 p.transport()->selectAudioTrack(id);
                                                 p.hud()->show("waveform", name);
                                             }))
                               .withChecked(track.isSelected));
    }
    const bool any = !children.empty();
    // An empty list has two causes, told apart in the greyed reason: media without selectable
    // tracks, or nothing loaded at all.
    return MenuNode::submenu("音轨", "waveform", std::move(children), any)
        .greyedBecause(c.transport()->hasMedia() ? "这一首没有可选的音轨" : GreyedReasons::nothingPlaying(c));
}

// Shows the built-in presets first and the user's own after them, in one list without a divider.
MenuNode presetMenu(PlayerController& c) {
    const std::optional<std::string>& chosen = c.audio()->eq().presetID;
    // This local vector is what the custom presets are appended to, so the player's own list stays
    // untouched.
    std::vector<EQPreset> presets = EQPreset::builtIns();
    const std::vector<EQPreset>& custom = c.audio()->customPresets();
    presets.insert(presets.end(), custom.begin(), custom.end());
    std::vector<MenuNode> children;
    for (const EQPreset& preset : presets) {
        // The whole preset is captured, so the command applies the values it had when the menu was
        // built, even if a custom preset has been changed or deleted since.
        children.push_back(
            MenuNode::item(preset.name, std::nullopt,
                           on(c, [preset](PlayerController& p) { p.audio()->applyPreset(preset, true); }))
                .withChecked(chosen && *chosen == preset.id));
    }
    const bool any = !children.empty();
    return MenuNode::submenu("均衡器预设", "dial.medium", std::move(children), any);
}

MenuNode autoEqMenu(PlayerController& c) {
    // Each node keeps the strength or headphone entry it was built with; the commands look at the
    // correction's state again when they run.
    const auto& entry = c.audio()->autoEqEntry();
    // The curve, not the chosen entry, decides whether correcting is possible. The switch and the
    // strengths are greyed without it, even if the title already names a headphone.
    const bool hasCurve = c.audio()->autoEqCurve().has_value();
    std::vector<MenuNode> children;
    children.push_back(ActionTable::node(c, "autoEqPanel"));
    // The title and the tick come from the state at build time, but the command flips the state it
    // finds when it runs.
    children.push_back(
        MenuNode::item(
            entry ? "校正：" + entry->name : "校正（未选耳机）", "headphones",
            on(c, [](PlayerController& p) { p.audio()->setAutoEqEnabled(!p.audio()->autoEqEnabled()); }),
            hasCurve)
            .withChecked(c.audio()->autoEqEnabled())
            .greyedBecause("先选一副耳机"));

    // Four fixed strengths. Rounding gives whole percentages in the titles: 0.25 becomes "25%".
    std::vector<MenuNode> strengths;
    static constexpr std::array<double, 4> levels{0.25, 0.5, 0.75, 1.0};
    for (double s : levels) {
        // The tick allows a difference below 0.01, because the stored strength need not be exactly
        // one of the levels. 0.755 ticks 75%, while 0.6 ticks nothing; the levels lie 0.25 apart,
        // so two can never be ticked together.
        strengths.push_back(MenuNode::item(std::to_string(std::lround(s * 100)) + "%", std::nullopt,
                                           on(c, [s](PlayerController& p) { p.audio()->setAutoEqStrength(s); }))
                                .withChecked(std::abs(c.audio()->autoEqStrength() - s) < 0.01));
    }
    children.push_back(
        MenuNode::submenu("强度", "dial.low", std::move(strengths), hasCurve).greyedBecause("先选一副耳机"));

    // The source stands beside the name to tell entries with the same headphone name apart. For
    // the same reason the tick compares whole entries and not only names.
    std::vector<MenuNode> recent;
    for (const AutoEq::Entry& e : c.audio()->autoEqRecent()) {
        recent.push_back(MenuNode::item(e.name + "（" + e.displaySource() + "）", std::nullopt,
                                        on(c, [e](PlayerController& p) { p.audio()->selectAutoEq(e); }))
                             .withChecked(entry && *entry == e));
    }
    // Read before the move below, for the reason given by the evaluation order of arguments: the
    // vector may already be emptied when the flag is needed.
    const bool anyRecent = !recent.empty();
    children.push_back(
        MenuNode::submenu("最近用过", "clock", std::move(recent), anyRecent).greyedBecause("还没有选过耳机"));
    return MenuNode::submenu("耳机校正（AutoEq）", "headphones", std::move(children));
}

// Builds the track choice on its own. subtitleAllMenu takes only the children from it, adds the
// loading entry and applies its own rule for greying, so the rule at the end of this method does
// not reach that menu.
MenuNode subtitleMenu(PlayerController& c) {
    const auto tracks = c.transport()->subtitleTracks();
    // "Off" is not a track, so its tick has to be derived: it is set exactly when no track in the
    // list is selected.
    bool anySelected = false;
    for (const auto& track : tracks) {
        anySelected = anySelected || track.isSelected;
    }
    std::vector<MenuNode> children;
    // This entry is added for any track list, even an empty one, so the submenu has at least one
    // child and needs no test for emptiness.
    children.push_back(MenuNode::item("关闭字幕", std::nullopt,
                                      on(c,
                                         [](PlayerController& p) {
                                             p.transport()->selectSubtitle(std::nullopt);
                                             p.hud()->show("captions.bubble", "关闭字幕");
                                         }))
                           .withChecked(!anySelected));
    for (const auto& track : tracks) {
        const std::string name = track.displayName();
        const int id = static_cast<int>(track.id);
        children.push_back(MenuNode::item(name, std::nullopt,
                                          on(c,
                                             [id, name](PlayerController& p) {
                                                 p.transport()->selectSubtitle(id);
                                                 p.hud()->show("captions.bubble", name);
                                             }))
                               .withChecked(track.isSelected));
    }
    return MenuNode::submenu("字幕", "captions.bubble", std::move(children), c.isVideo())
        .greyedBecause(GreyedReasons::noVideo(c));
}

namespace {

// Where the recognizer and its model go, for the greyed recognition entry: the folders the
// speech feature looks in, under this player's runtime folder.
std::string recognizerMissingTip(const Runtime& runtime) {
    // Builds one sentence for each missing part and leaves the text empty when both are present.
    // The paths come from the runtime's root, so they match the folder this player really uses.
    const std::filesystem::path root = runtime.root();
    std::string tip;
    if (!WhisperJob::recognizer(runtime)) {
        tip += "未找到语音识别程序：请把可执行的 whisper-cli 放进 " + (root / "whisper" / "bin").string() + "/";
    }
    if (!runtime.whisperModel()) {
        // The line break is added only if the sentence about the program came first, so a lone
        // model sentence does not start with an empty line.
        tip += std::string(tip.empty() ? "" : "\n") + "未找到识别模型：请把 ggml-base.bin（或 ggml-small.bin、" +
               "ggml-large-v3-turbo.bin）放进 " + (root / "models").string() + "/";
    }
    return tip;
}

// What is missing, for the window's message when the greyed recognition entry is clicked; the
// entry's tip says where each goes.
std::string recognizerMissingReason(const Runtime& runtime) {
    // Both flags are true when the part is missing, not when it is present.
    const bool program = !WhisperJob::recognizer(runtime);
    const bool model = !runtime.whisperModel();
    const std::string missing = program && model ? "语音识别程序和识别模型"
                                : program        ? "语音识别程序 whisper-cli"
                                                 : "识别模型";
    return "本地识别还用不了：未找到" + missing + "（放到哪里见这一项的提示）";
}

} // namespace

// Gathers recognition, its cancelling and the online search panel. The word for lyrics or
// subtitles in the titles follows the kind of the current item.
MenuNode subtitleToolsMenu(PlayerController& c) {
    const std::string kind = kindWord(c);
    std::vector<MenuNode> children;
    // Local recognition: of a local file, with the recognizer installed, one job at a time; while
    // it runs the entry shows its progress and cancelling is offered. Then the online search card.
    const SpeechControl& speech = *c.speechControl();
    // A value here means that a job is running, and its absence means that none is; the title, the
    // greying and the cancel entry all read this one snapshot and so agree with each other.
    const std::optional<double> progress = speech.asrProgress();
    // The current item is tested before its URL is read, because there may be none.
    const bool recognisable = c.transport()->hasMedia() && c.current() && c.current()->url.isFileUrl();
    // The clamp keeps the text between 0% and 100% if the value strays outside, and the cast cuts
    // the fraction off: 0.427 shows as 42%, 1.2 as 100%.
    const std::string running =
        progress ? "正在识别… " + std::to_string(static_cast<int>(std::clamp(*progress, 0.0, 1.0) * 100)) + "%" : "";
    MenuNode recognize = MenuNode::item(
        progress ? running : "本地识别生成" + kind, "waveform.badge.mic",
        on(c, [](PlayerController& p) { p.speechControl()->generateSubtitles(WhisperLanguage::automatic); }),
        recognisable && !progress && speech.isAvailable());
    // The two branches explain a greyed entry in different ways. A missing recognizer gets a tip
    // and a click action; the other causes need only a short reason.
    if (!speech.isAvailable()) {
        // What to install and where; a click also says in the window what is missing.
        recognize = std::move(recognize).withTip(
            recognizerMissingTip(c.runtime()), on(c, [](PlayerController& p) {
                // The missing parts are looked up again at the click, while the tip keeps the text
                // from when the menu was built.
                p.hud()->show("exclamationmark.triangle", recognizerMissingReason(p.runtime()));
            }));
    } else {
        // The order of the tests matters: a running job is reported first, then the lack of media,
        // and what remains is an item that is not a local file.
        recognize =
            std::move(recognize).greyedBecause(progress ? "正在识别：完成或取消后才能再开始"
                                               : !c.transport()->hasMedia() ? GreyedReasons::nothingPlaying(c)
                                                                            : "只能识别本地文件");
    }
    children.push_back(std::move(recognize));
    // Enabled in exactly the case that blocks the recognition entry: while a job reports progress.
    children.push_back(
        MenuNode::item("取消识别", "xmark.circle",
                       on(c, [](PlayerController& p) { p.speechControl()->cancelRecognition(); }),
                       progress.has_value())
            .greyedBecause("没有正在进行的识别"));
    children.push_back(MenuNode::divider());
    children.push_back(ActionTable::node(c, "subtitlePanel"));
    return MenuNode::submenu("自动" + kind + "与在线字幕", "captions.bubble.fill", std::move(children),
                             c.transport()->hasMedia())
        .greyedBecause(GreyedReasons::nothingPlaying(c));
}

// Shared with the lyrics area of the play bar. The tick shows the setting at build time and the
// command toggles whatever the setting is by then.
MenuNode lyricsItem(PlayerController& c) {
    return MenuNode::item("自动搜索歌词（LRCLIB）", "quote.bubble",
                          on(c, [](PlayerController& p) { p.lyricsControl()->toggleLyrics(); }))
        .withChecked(c.lyricsControl()->lyricsEnabled());
}

} // namespace quarl::MenuCatalog
