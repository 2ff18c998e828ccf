// Playlist files through the panels: the queue saved as M3U8, a playlist file chosen and loaded.
#include "Player/Queue/QueueControl.h"

#include "PlayerCore/Documents/DocumentFile.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Media/PlaylistFile.h"
#include "System/TestHooks/TestHooks.h"

namespace quarl {

namespace {

// The playlist the self-test saves and loads, in its output folder.
std::filesystem::path selfTestPlaylist() {
    return TestHooks::outDir() / "自测播放列表.m3u8";
}

} // namespace

void QueueControl::savePlaylistPanel() {
    if (queue().isEmpty()) {
        hud_.show("exclamationmark.circle", "播放列表是空的");
        return;
    }
    std::filesystem::path target;
    if (selfTest_) {
        target = selfTestPlaylist();
    } else {
        PanelPort::SaveRequest request;
        request.proposedName = "丹霓播放列表.m3u8";
        request.message = "保存为 .m3u8（其他播放器也能打开）";
        request.extension = "m3u8";
        std::optional<Url> chosen = panels_ ? panels_->chooseSaveFile(request) : std::nullopt;
        if (!chosen || !chosen->isFileUrl()) {
            return;
        }
        target = chosen->path();
    }
    // Written atomically as UTF-8, so an existing file is never left half written.
    if (DocumentFile::write(target, PlaylistFile::m3u8(queue().items())) != WriteError::none) {
        hud_.show("exclamationmark.triangle", "保存失败");
        return;
    }
    hud_.show("square.and.arrow.down", "已保存 " + numtext::integer(queue().count()) + " 项");
}

void QueueControl::loadPlaylistPanel() {
    if (selfTest_) {
        loadPlaylist(Url::fromFilePath(selfTestPlaylist().string()));
        return;
    }
    PanelPort::OpenRequest request;
    request.folders = false;
    request.multiple = false;
    request.button = "载入";
    request.extensions = {"m3u8", "m3u", "pls"};
    std::optional<std::vector<Url>> chosen = panels_ ? panels_->chooseFiles(request) : std::nullopt;
    if (chosen && !chosen->empty()) {
        loadPlaylist(chosen->front());
    }
}

} // namespace quarl
