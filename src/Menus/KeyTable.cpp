// KeyTable: the rows, in the shortcuts panel's order, and the lookup of a command's key.
#include "Menus/KeyTable.h"

#include "Menus/ActionTable.h"
#include "Player/PlayerController.h"
#include "Player/Transport/ScanControl.h"

#include <tuple>

namespace quarl::KeyTable {

namespace {

using P = PlayerController;

constexpr MenuModifiers none{};
constexpr MenuModifiers ctrl = MenuModifier::command;
constexpr MenuModifiers ctrlShift = MenuModifier::command | MenuModifier::shift;
constexpr MenuModifiers ctrlAlt = MenuModifier::command | MenuModifier::option;
constexpr MenuModifiers ctrlAltShift = MenuModifier::command | MenuModifier::option | MenuModifier::shift;
constexpr MenuModifiers alt = MenuModifier::option;
constexpr MenuModifiers altMeta = MenuModifier::option | MenuModifier::control;

// The places of a single key: the main window, a film's stage and the mini player, not a field.
constexpr KeyPlaces windows = KeyPlace::main | KeyPlace::video | KeyPlace::mini;
// The single keys the cover viewer hands on (the arrows, space and M); it keeps the other letters.
constexpr KeyPlaces pastViewer = windows | KeyPlace::viewer;
// A chord: everywhere, also while typing in a field; the viewer hands chords on.
constexpr KeyPlaces chord = pastViewer | KeyPlace::fields;

MenuKey ch(const char* c) { return MenuKey::of(c); }

// The panel's groups.
constexpr const char* playback = "播放";
constexpr const char* audio = "音频";
constexpr const char* video = "视频";
constexpr const char* files = "文件与列表";
constexpr const char* display = "显示与窗口";

struct Rows {
    std::vector<KeyBinding> all;
    std::string group;

    KeyBinding& add(MenuKey key, MenuModifiers mods, std::string command, std::string line, KeyHold hold,
                    KeyPlaces places) {
        KeyBinding row;
        row.key = std::move(key);
        row.mods = mods;
        row.command = std::move(command);
        row.hold = hold;
        row.places = places;
        row.group = group;
        row.line = std::move(line);
        all.push_back(std::move(row));
        return all.back();
    }
    // A chord that gives its command once per press.
    KeyBinding& once(MenuKey key, MenuModifiers mods, std::string command, std::string line) {
        return add(std::move(key), mods, std::move(command), std::move(line), KeyHold::once,
                   mods == none ? windows : chord);
    }
    // A key whose held repeats give the command again.
    KeyBinding& repeat(MenuKey key, MenuModifiers mods, std::string command, std::string line) {
        return add(std::move(key), mods, std::move(command), std::move(line), KeyHold::repeat,
                   mods == none ? windows : chord);
    }
};

KeyBinding& orElse(KeyBinding& row) {
    row.startsAlternative = true;
    return row;
}

// A chord a text field keeps for its editing (Ctrl with an arrow moves by word there, with
// Backspace, the table's delete key, deletes one): it applies everywhere but while typing.
KeyBinding& keptByFields(KeyBinding& row) {
    row.places = pastViewer;
    return row;
}

KeyBinding& handedOnByViewer(KeyBinding& row) {
    row.places = row.places | KeyPlace::viewer;
    return row;
}

std::vector<KeyBinding> build() {
    Rows r;
    r.group = playback;
    handedOnByViewer(r.once(MenuKey::space(), none, "playPause", "播放 / 暂停"));
    // The arrows: a tap steps by the seek step, a hold scans until the key comes up.
    for (const auto& [key, command, direction] :
         {std::tuple{MenuKey::leftArrow(), "seekBackward", -1}, std::tuple{MenuKey::rightArrow(), "seekForward", 1}}) {
        KeyBinding& arrow =
            r.add(key, none, command, "快退 / 快进 {step} 秒（按住连续快进快退）", KeyHold::scan, pastViewer);
        arrow.down = [direction](P& p, bool repeat) { p.scan()->arrowKeyDown(direction, repeat); };
        arrow.up = [direction](P& p) { p.scan()->arrowKeyUp(direction); };
    }
    // Escape leaves one layer per press, also from the field of a layer (the key monitor decides
    // when a field gives it up); with nothing open it goes on.
    r.repeat(MenuKey::escape(), none, "escape", "一层层退出：卡片、翻面、全屏、迷你窗等，每按一次退一层").places =
        windows | KeyPlace::fields;
    r.all.back().passesWhenIdle = true;
    keptByFields(r.once(MenuKey::leftArrow(), ctrl, "previous", "上一首 / 下一首"));
    keptByFields(r.once(MenuKey::rightArrow(), ctrl, "next", "上一首 / 下一首"));
    r.once(ch("."), ctrl, "stop", "停止");
    r.once(ch("j"), ctrl, "jumpToTime", "跳转到时间");
    r.once(ch("r"), ctrl, "cycleRepeat", "循环模式");
    r.once(ch("s"), ctrlAlt, "shuffle", "随机播放");
    r.once(ch("b"), ctrlAlt, "abLoop", "A-B 循环");
    r.once(ch("["), ctrlAlt, "loopStart", "区间循环的起点 / 终点");
    r.once(ch("]"), ctrlAlt, "loopEnd", "区间循环的起点 / 终点");
    r.once(ch("g"), ctrlAlt, "findChorus", "找副歌并循环");
    r.once(ch("l"), ctrlAlt, "loopEditor", "展开 / 收起循环区");

    r.group = audio;
    handedOnByViewer(r.repeat(MenuKey::upArrow(), none, "volumeUp", "音量"));
    handedOnByViewer(r.repeat(MenuKey::downArrow(), none, "volumeDown", "音量"));
    keptByFields(orElse(r.repeat(MenuKey::upArrow(), ctrl, "volumeUpStep", "音量")));
    keptByFields(r.repeat(MenuKey::downArrow(), ctrl, "volumeDownStep", "音量"));
    handedOnByViewer(r.once(ch("m"), none, "mute", "静音"));
    r.once(ch("e"), ctrlAlt, "equalizer", "均衡器开关");
    r.repeat(ch("["), none, "speedDown", "减速 / 加速 / 正常");
    r.repeat(ch("]"), none, "speedUp", "减速 / 加速 / 正常");
    r.once(ch("\\"), none, "speedNormal", "减速 / 加速 / 正常");
    r.repeat(ch("="), alt, "pitchUp", "升高 / 降低 1 半音");
    r.repeat(ch("-"), alt, "pitchDown", "升高 / 降低 1 半音");
    r.repeat(ch("="), altMeta, "centsUp", "升高 / 降低 10 音分");
    r.repeat(ch("-"), altMeta, "centsDown", "升高 / 降低 10 音分");
    r.once(ch("0"), alt, "resetPitch", "恢复原调");
    r.once(ch("\\"), alt, "resetSpeedPitch", "恢复正常速度与原调");
    r.once(ch("k"), ctrlAlt, "speedPanel", "变速变调面板");

    r.group = video;
    r.once(ch("f"), none, "fullScreen", "全屏");
    r.once(ch("r"), ctrlAlt, "rotateRight", "旋转 90°");
    r.once(ch("c"), ctrlAlt, "screenshot", "截图");
    r.once(ch("u"), ctrlShift, "loadSubtitle", "加载外挂字幕");

    r.group = files;
    r.once(ch("o"), ctrl, "openFile", "打开文件 / 文件夹");
    orElse(r.once(ch("o"), ctrlShift, "openFolder", "打开文件 / 文件夹"));
    r.once(ch("u"), ctrl, "openURL", "打开网址");
    r.once(ch("o"), ctrlAlt, "addSongs", "添加歌曲 / 文件夹");
    orElse(r.once(ch("o"), ctrlAltShift, "addFolder", "添加歌曲 / 文件夹"));
    r.once(ch("s"), ctrl, "savePlaylist", "保存 / 载入播放列表");
    orElse(r.once(ch("l"), ctrlShift, "loadPlaylist", "保存 / 载入播放列表"));
    r.once(ch("l"), ctrl, "locate", "定位当前曲目");
    keptByFields(r.once(MenuKey::deleteKey(), ctrl, "removeCurrent", "移除当前 / 清空"));
    keptByFields(orElse(r.once(MenuKey::deleteKey(), ctrlShift, "clearQueue", "移除当前 / 清空")));
    r.once(ch("r"), ctrlShift, "reveal", "在文件管理器中显示");
    r.once(ch("c"), ctrlShift, "copyInfo", "拷贝曲目信息");

    r.group = display;
    r.once(ch("1"), ctrl, "tabNowPlaying", "正在播放 / 列表 / 均衡器");
    r.once(ch("2"), ctrl, "tabPlaylist", "正在播放 / 列表 / 均衡器");
    r.once(ch("3"), ctrl, "tabEqualizer", "正在播放 / 列表 / 均衡器");
    r.once(ch("e"), none, "toggleEqualizerTab", "均衡器 / 播放列表");
    orElse(r.once(ch("l"), none, "togglePlaylistTab", "均衡器 / 播放列表"));
    r.once(ch("m"), ctrlShift, "miniWindow", "迷你窗");
    // Ctrl+Y is the viewer's own key while it shows (it closes the viewer).
    r.once(ch("y"), ctrl, "coverViewer", "观赏封面（双击专辑卡；观赏里单击即退）").places = windows | KeyPlace::fields;
    r.once(ch("t"), ctrlAlt, "floating", "窗口置顶");
    // Return turns the centred card; where it has no card to turn it goes on to the window.
    KeyBinding& turn = r.repeat(MenuKey::returnKey(), none, "activateCard", "翻转中心卡片（右下角铅笔编辑 ID3）");
    turn.passesWhenIdle = true;
    turn.orGesture = "单击";
    r.once(ch(","), none, "carouselPrevious", "轮播左右翻");
    r.once(ch("."), none, "carouselNext", "轮播左右翻");
    r.once(ch(","), ctrl, "settings", "设置");
    r.once(ch("/"), ctrl, "shortcutsHelp", "键盘快捷键");
    r.once(ch("q"), ctrl, "quit", "退出丹霓");
    return std::move(r.all);
}

} // namespace

const std::vector<KeyBinding>& rows() {
    static const std::vector<KeyBinding> table = build();
    return table;
}

const KeyBinding* forCommand(std::string_view command) {
    const ActionRow* action = ActionTable::find(command);
    if (!action || !action->built) {
        return nullptr;
    }
    for (const KeyBinding& row : rows()) {
        if (row.command == command) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace quarl::KeyTable
