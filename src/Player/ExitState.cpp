// The exit table: each transient state's raw value, name, ways in and ways out.
#include "Player/ExitState.h"

#include "Player/Cards/ParamCard.h"

#include <cstddef>

namespace quarl {

namespace {

// The open card's name: "参数卡片（" and the cards' short titles joined by " / ", in the card
// table's order, then "）". Built when compiling, so the table's row can hold a view of it.
constexpr std::string_view cardsLead = "参数卡片（";
constexpr std::string_view cardsJoin = " / ";
constexpr std::string_view cardsEnd = "）";

// The first of two passes over the cards: an array's length must be known before it can be filled,
// so this one only adds up sizes. They count chars, not characters, so a Chinese character adds
// all the bytes of its encoding.
constexpr std::size_t cardsNameSize = [] {
    std::size_t size = cardsLead.size() + cardsEnd.size();
    for (std::size_t i = 0; i < paramCards.size(); ++i) {
        // The join is counted before every title but the first: three cards give two joins.
        size += (i > 0 ? cardsJoin.size() : 0) + paramCards[i].shortTitle.size();
    }
    return size;
}();

// The second pass writes the same pieces in the same order as the size count. A change to one
// needs the same change in the other: a piece not counted would write past the end, which stops
// the build, and one counted but not written would leave zero chars at the end of the name.
constexpr std::array<char, cardsNameSize> cardsNameText = [] {
    std::array<char, cardsNameSize> text{};
    std::size_t at = 0;
    // Appends at the shared position `at`, so the order of the calls is the order of the text.
    const auto put = [&](std::string_view part) {
        for (char ch : part) {
            text[at++] = ch;
        }
    };
    put(cardsLead);
    for (std::size_t i = 0; i < paramCards.size(); ++i) {
        if (i > 0) {
            put(cardsJoin);
        }
        put(paramCards[i].shortTitle);
    }
    put(cardsEnd);
    return text;
}();

// The length is given because the array ends without a terminating zero; data() must not be read
// as a C string.
constexpr std::string_view cardsName{cardsNameText.data(), cardsNameText.size()};

} // namespace

// The length is repeated in the header and must change with the enum. A row too many does not
// compile, but a row too few does: the last one would be zero-filled, a second coverViewer with
// empty texts, and fromString would match it for an empty text.
const std::array<ExitStateInfo, 22> exitStateTable{{
    {ExitState::coverViewer, "coverViewer", "封面观赏模式（专辑封面放到最大看）",
     "双击专辑卡（中间、旁边、背面）；右键「观赏封面」（卡片、播放列表行）；Ctrl+Y（在其他页从播放栏小封面飞出）；单击播放栏小封面（进全屏观赏）；双击迷你窗封面（先回大窗口）",
     "Esc（放大了先回到适应窗口 → 再按退出；全屏里按一下就退出全屏和观赏）；右上 ×；单击封面或空白（无论是否放大，立即飞回原入口）；右键「退出观赏」；再按 Ctrl+Y（飞回原来的卡片 / 小封面，回到进入前的状态）"},
    {ExitState::videoStage, "videoStage", "视频舞台（正在播放页上的视频大画面）",
     "点 / 双击视频卡；轮播停在视频卡上时继续播放；回车；播放列表里双击视频",
     "左上「返回」；Esc；点画面外空白处；双指左右滑；右键「返回卡片模式」（回到轮播，视频暂停）"},
    {ExitState::lifted, "lifted", "专辑卡翻面（简介与歌词）", "点中间那张卡；回车；右键「显示简介与歌词」",
     "卡背左上「返回」；Esc；回车；点空白处；双指左右滑；再点一下卡片；右键「翻回封面」"},
    {ExitState::paramCard, "paramCard", cardsName,
     "播放栏的按钮；菜单；右键；快捷键（Ctrl+Alt+L、Ctrl+Alt+K…）", "卡片右上「收起」；Esc；点卡片外面；再按一次同一个按钮"},
    {ExitState::shortcuts, "shortcuts", "键盘快捷键面板", "右键空白处「键盘快捷键」；帮助菜单", "右上 ×；Esc；点面板外面"},
    {ExitState::scrubbing, "scrubbing", "拖动进度条", "按住进度条拖动", "松手（跳到新位置）；Esc（放弃，回到原位置）"},
    {ExitState::scanning, "scanning", "长按快进 / 快退", "按住 ← →，或按住上一首 / 下一首按钮", "松手；Esc"},
    {ExitState::fullScreen, "fullScreen", "全屏", "F；全屏按钮；菜单", "Esc；F；全屏按钮"},
    {ExitState::mini, "mini", "迷你窗（置顶小窗，代替画中画）", "Ctrl+Shift+M；右键「迷你窗」；菜单「画中画」",
     "小窗上的「退出迷你窗」按钮；Esc；Ctrl+Shift+M；右键"},
    {ExitState::equalizerTab, "equalizerTab", "均衡器页", "E；Ctrl+3；顶部分段按钮", "顶部「正在播放」；Esc；E；Ctrl+1"},
    {ExitState::playlistTab, "playlistTab", "播放列表页", "L；Ctrl+2；顶部分段按钮", "顶部「正在播放」；Esc；L；Ctrl+1"},
    {ExitState::asr, "asr", "正在识别字幕", "「自动生成字幕」", "进度条旁的 ×；Esc"},
    {ExitState::abLoop, "abLoop", "区间循环（A-B）", "Ctrl+Alt+B 两次；循环卡片；进度条 Alt 拖选；「找副歌并循环」",
     "播放栏里「A-B」小标签上的 ×；循环卡片里的 ×；Esc；Ctrl+Alt+B"},
    {ExitState::speedPitch, "speedPitch", "变速 / 变调", "[ ]；变速卡片；菜单",
     "播放栏里速度小标签旁的 ↺；卡片里「全部恢复」；Esc；Alt+\\"},
    {ExitState::auxWindow, "auxWindow", "设置窗口、检查更新小窗", "Ctrl+,；「检查更新…」",
     "左上关闭；Esc；Ctrl+W；更新小窗的「以后再说」"},
    {ExitState::playHistory, "playHistory", "播放记录", "菜单栏「播放列表 ▸ 播放记录」；播放列表上的「播放记录」",
     "右上「关闭」；Esc；再选一次「播放记录」"},
    {ExitState::playlistBrowse, "playlistBrowse", "看自己的歌单（播放列表页上方选了某个歌单）",
     "播放列表页顶上点歌单名；「+」新建后自动进入", "点「当前列表」；Esc；歌单空白处右键「回到当前列表」"},
    {ExitState::playlistRename, "playlistRename", "给歌单起名", "「+」新建歌单；双击歌单名；歌单空白处右键「重命名」",
     "回车（保存）；点别处（保存）；Esc（不改名）"},
    {ExitState::themeReorder, "themeReorder", "主题面板拖动排序（长按进入）", "右上调色板 ▸ 长按任意一个色板",
     "点「完成」；点面板外面；Esc"},
    {ExitState::properties, "properties", "播放列表行翻面看属性", "播放列表里点文件名或封面；右键「属性」",
     "再点一下文件名或封面；点背面任意处；Esc"},
    {ExitState::tagEditor, "tagEditor", "编辑标签（ID3 / FLAC / M4A，含专辑封面）", "属性背面右下角的铅笔；右键「编辑标签…」",
     "「取消」；「保存」；Esc（不保存）"},
    {ExitState::autoEqBrand, "autoEqBrand", "耳机校正 ▸ 按品牌浏览的某个品牌", "耳机校正卡片 ▸ 品牌列表里点一个品牌",
     "左上「‹ 品牌」；Esc（回到品牌列表，再按收起卡片）"},
}};

// Searches by state instead of indexing, so a lookup does not depend on the order of the rows. The
// reference points into the static table and stays good after the call.
const ExitStateInfo& info(ExitState state) {
    for (const ExitStateInfo& row : exitStateTable) {
        if (row.state == state) {
            return row;
        }
    }
    // Reached only for a value without a row, which then gets coverViewer's name and texts with no
    // sign of the miss.
    return exitStateTable.front();
}

std::string_view toString(ExitState state) {
    return info(state).rawValue;
}

std::string_view name(ExitState state) {
    return info(state).name;
}

std::string_view enter(ExitState state) {
    return info(state).enter;
}

std::string_view exits(ExitState state) {
    return info(state).exits;
}

// The inverse of toString, matched exactly and by case: "fullScreen" gives ExitState::fullScreen,
// "fullscreen" gives nothing.
template <> std::optional<ExitState> fromString<ExitState>(std::string_view text) {
    for (const ExitStateInfo& row : exitStateTable) {
        if (row.rawValue == text) {
            return row.state;
        }
    }
    return std::nullopt;
}

} // namespace quarl
