// GreyedReasons: the shared reasons, each read from the state that greys its entries.
#include "Menus/GreyedReasons.h"

#include "Player/PlayerController.h"
#include "Player/Transport/TransportControl.h"
#include "PlayerCore/Media/MediaItem.h"

namespace quarl::GreyedReasons {

std::string emptyQueue() {
    return "播放列表是空的：先打开或添加歌曲";
}

// Looks at the queue alone, so ask it only when no media is loaded; otherwise it would still say
// that nothing was started.
std::string nothingPlaying(const PlayerController& c) {
    return c.queue().items().empty() ? emptyQueue() : "还没有开始播放：先播放一首";
}

std::string noCurrent(const PlayerController& c) {
    return c.queue().items().empty() ? emptyQueue() : "还没有当前曲目：先播放一首";
}

// An empty current index never equals a row, so that case falls through to noCurrent. With index
// 2, row 2 is reported as playing.
std::string noPlayNext(const PlayerController& c, int row) {
    return c.queue().currentIndex() == std::optional<int>(row) ? "这首正在播放" : noCurrent(c);
}

// Loaded media is taken to lack a duration; that is not checked again here.
std::string noLoop(const PlayerController& c) {
    return c.transport()->hasMedia() ? "时长未知（直播流没有时长），设不了循环" : nothingPlaying(c);
}

std::string noVideo(const PlayerController& c) {
    return c.isVideo() ? "视频还没有开始播放" : "没有正在播放的视频";
}

std::string noTagEdit(const MediaItem& item) {
    return item.url.isFileUrl() ? "只能编辑音频文件的标签" : "不是本地文件，改不了标签";
}

std::string notAFile() {
    return "不是本地文件，文件管理器里没有它";
}

} // namespace quarl::GreyedReasons
