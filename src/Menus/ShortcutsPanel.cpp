// ShortcutsPanel: the panel's table and its keys texts from the action table.
#include "Menus/ShortcutsPanel.h"

#include "Menus/ActionTable.h"

#include <string_view>

namespace quarl::ShortcutsPanel {

namespace {

Line keys(std::string description, std::vector<std::vector<std::string>> commands) {
    return Line{std::move(description), std::move(commands), {}, false};
}

// A line whose description names the seek step ("{step}").
Line stepKeys(std::string description, std::vector<std::vector<std::string>> commands) {
    Line line = keys(std::move(description), std::move(commands));
    line.namesSeekStep = true;
    return line;
}

std::string described(const Line& line, double seekStepSeconds) {
    std::string text = line.description;
    constexpr std::string_view mark = "{step}";
    if (const size_t at = text.find(mark); line.namesSeekStep && at != std::string::npos) {
        text.replace(at, mark.size(), ActionTable::seekStepText(seekStepSeconds));
    }
    return text;
}

Line gesture(std::string text, std::string description) {
    return Line{std::move(description), {}, std::move(text), false};
}

std::vector<Group> build() {
    return {
        {"播放",
         {
             keys("播放 / 暂停", {{"playPause"}}),
             stepKeys("快退 / 快进 {step} 秒（按住连续快进快退）", {{"seekBackward", "seekForward"}}),
             gesture("Esc", "一层层退出：卡片、翻面、全屏、迷你窗等，每按一次退一层"),
             keys("上一首 / 下一首", {{"previous", "next"}}),
             keys("停止", {{"stop"}}),
             keys("跳转到时间", {{"jumpToTime"}}),
             keys("减速 / 加速 / 正常", {{"speedDown", "speedUp", "speedNormal"}}),
             keys("循环模式", {{"cycleRepeat"}}),
             keys("随机播放", {{"shuffle"}}),
             keys("A-B 循环", {{"abLoop"}}),
         }},
        {"音频",
         {
             keys("音量", {{"volumeUp", "volumeDown"}, {"volumeUpStep", "volumeDownStep"}}),
             keys("静音", {{"mute"}}),
             keys("均衡器开关", {{"equalizer"}}),
         }},
        {"视频",
         {
             keys("全屏", {{"fullScreen"}}),
             keys("旋转 90°", {{"rotateRight"}}),
             keys("截图", {{"screenshot"}}),
             keys("加载外挂字幕", {{"loadSubtitle"}}),
         }},
        {"文件与列表",
         {
             keys("打开文件 / 文件夹", {{"openFile"}, {"openFolder"}}),
             keys("打开网址", {{"openURL"}}),
             keys("添加到播放列表", {{"addSongs"}}),
             keys("保存 / 载入播放列表", {{"savePlaylist"}, {"loadPlaylist"}}),
             keys("定位当前曲目", {{"locate"}}),
             keys("移除当前 / 清空", {{"removeCurrent"}, {"clearQueue"}}),
             keys("在文件管理器中显示", {{"reveal"}}),
         }},
        {"显示与窗口",
         {
             gesture("点底栏封面", "卡片模式 ↔ 全屏模式一键往返"),
             keys("正在播放 / 列表 / 均衡器", {{"tabNowPlaying", "tabPlaylist", "tabEqualizer"}}),
             keys("均衡器 / 播放列表", {{"toggleEqualizerTab"}, {"togglePlaylistTab"}}),
             keys("迷你窗", {{"miniWindow"}}),
             keys("观赏封面（双击专辑卡；观赏里单击即退）", {{"coverViewer"}}),
             keys("窗口置顶", {{"floating"}}),
             gesture("回车 / 单击", "翻转中心卡片（右下角铅笔编辑 ID3）"),
             keys("轮播左右翻", {{"carouselPrevious", "carouselNext"}}),
             gesture("Esc", "逐层返回"),
         }},
    };
}

} // namespace

const std::vector<Group>& table() {
    static const std::vector<Group> groups = build();
    return groups;
}

std::vector<ShownGroup> shown(double seekStepSeconds) {
    std::vector<ShownGroup> groups;
    for (const Group& group : table()) {
        ShownGroup out{group.title, {}};
        for (const Line& line : group.lines) {
            if (!line.gesture.empty()) {
                out.rows.push_back({line.gesture, line.description, {}});
                continue;
            }
            Row row{{}, described(line, seekStepSeconds), {}};
            bool whole = true;
            for (size_t a = 0; a < line.commands.size() && whole; ++a) {
                if (a > 0) {
                    row.keys += " / ";
                }
                for (size_t k = 0; k < line.commands[a].size(); ++k) {
                    const std::string text = ActionTable::keyGlyphs(line.commands[a][k]);
                    whole = whole && !text.empty();
                    row.keys += (k > 0 ? " " : "") + text;
                    row.commands.push_back(line.commands[a][k]);
                }
            }
            if (whole) {
                out.rows.push_back(std::move(row));
            }
        }
        groups.push_back(std::move(out));
    }
    return groups;
}

} // namespace quarl::ShortcutsPanel
