// The keyboard-shortcuts panel's fixed table.
#include "PlayerCore/ViewMath/Shortcuts/ShortcutsTable.h"

#include <array>

namespace quarl {

namespace {

// Holds the rows of the shortcuts panel as compile-time arrays, one per group, and ties each to
// its title in a table of groups. The sole way out is shortcutGroups, which gives callers a view
// of that table. Nothing is copied or built at run time, and the order of the entries is the order
// callers iterate.
constexpr std::array<ShortcutRow, 10> playback{{
    {"空格", "播放 / 暂停"},
    {"← →", "快退 / 快进 15 秒（按住连续快进快退）"},
    {"Esc", "一层层退出：卡片、翻面、全屏、迷你窗…"},
    {"Ctrl+← Ctrl+→", "上一首 / 下一首"},
    {"Ctrl+.", "停止"},
    {"Ctrl+J", "跳转到时间"},
    {"[ ] \\", "减速 / 加速 / 正常"},
    {"Ctrl+R", "循环模式"},
    {"Ctrl+Alt+S", "随机播放"},
    {"Ctrl+Alt+B", "A-B 循环"},
}};

constexpr std::array<ShortcutRow, 3> audio{{
    {"↑ ↓ / Ctrl+↑ Ctrl+↓", "音量"},
    {"M", "静音"},
    {"Ctrl+Alt+E", "均衡器开关"},
}};

constexpr std::array<ShortcutRow, 4> video{{
    {"F", "全屏"},
    {"Ctrl+Alt+R", "旋转 90°"},
    {"Ctrl+Alt+C", "截图"},
    {"Ctrl+Shift+U", "加载外挂字幕"},
}};

constexpr std::array<ShortcutRow, 7> filesAndLists{{
    {"Ctrl+O / Ctrl+Shift+O", "打开文件 / 文件夹"},
    {"Ctrl+U", "打开网址"},
    {"Ctrl+Alt+O", "添加到播放列表"},
    {"Ctrl+S / Ctrl+Shift+L", "保存 / 载入播放列表"},
    {"Ctrl+L", "定位当前曲目"},
    {"Ctrl+Backspace / Ctrl+Shift+Backspace", "移除当前 / 清空"},
    {"Ctrl+Shift+R", "在文件管理器中显示"},
}};

constexpr std::array<ShortcutRow, 9> displayAndWindow{{
    {"点底栏封面", "卡片模式 ↔ 全屏模式一键往返"},
    {"Ctrl+1 Ctrl+2 Ctrl+3", "正在播放 / 列表 / 均衡器"},
    {"E / L", "均衡器 / 播放列表"},
    {"Ctrl+Shift+M", "迷你窗"},
    {"Ctrl+Y", "观赏封面（双击专辑卡；观赏里单击即退）"},
    {"Ctrl+Alt+T", "窗口置顶"},
    {"回车 / 单击", "翻转中心卡片（右下角铅笔编辑 ID3）"},
    {", .", "轮播左右翻"},
    {"Esc", "逐层返回"},
}};

// Each group stores a span pointing into its row array, so those arrays must be declared above and
// keep static storage.
constexpr std::array<ShortcutGroup, 5> groups{{
    {"播放", playback},
    {"音频", audio},
    {"视频", video},
    {"文件与列表", filesAndLists},
    {"显示与窗口", displayAndWindow},
}};

} // namespace

// The returned span stays valid for the whole run, since it views static data.
std::span<const ShortcutGroup> shortcutGroups() {
    return groups;
}

} // namespace quarl
