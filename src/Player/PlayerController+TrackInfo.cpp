// Track information: a short text about an item copied to the clipboard, an item brought forward
// with its details shown, and an item's file shown in the file manager.
#include "Player/PlayerController.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Window/WindowControl.h"

#include "System/TestHooks/TestHooks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace quarl {

void PlayerController::copyInfo(const std::optional<MediaItem>& given) {
    std::optional<MediaItem> item = given ? given : queue().current();
    if (!item) {
        return;
    }
    std::string text = item->title;
    if (auto artist = item->knownArtist()) {
        text += " — " + *artist;
    }
    if (item->album && !item->album->empty()) {
        text += " · " + *item->album;
    }
    text += "\n" + (item->url.isFileUrl() ? item->url.path() : item->url.absoluteString());
    // The self-test keeps its copy private and never touches the desktop's clipboard.
    if (env_.selfTest) {
        commands_.privateClipboard = text;
    } else if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(QString::fromStdString(text));
    }
    hud_->show("doc.on.doc", "已拷贝曲目信息");
}

void PlayerController::showInfo(std::optional<int> index) {
    if (!index) {
        index = queue().currentIndex();
    }
    if (!index || *index < 0 || *index >= queue().count()) {
        return;
    }
    const MediaItem item = queue().items()[static_cast<size_t>(*index)];
    window_->setTab(MainTab::nowPlaying);
    if (item.kind == MediaKind::video) {
        hud_->show("info.circle", item.formatLine && !item.formatLine->empty() ? *item.formatLine : item.title);
        return;
    }
    const bool centred = carousel_->physics().centeredIndex() == *index;
    if (!centred) {
        carousel_->glideTo(*index);
    }
    // The card is lifted once the carousel is there, and only while the item is still queued.
    cancelTask(liftWork_);
    QPointer<PlayerController> self(this);
    const QString id = QString::fromStdString(item.id());
    liftWork_ = after(centred ? 0.05 : 0.45, [self, id] {
        if (self && self->queueing_->rowOf(id)) {
            self->carousel_->setLifted(true);
        }
    });
}

void PlayerController::revealInFinder(const MediaItem& item) {
    if (!item.url.isFileUrl()) {
        hud_->show("globe", "网络地址没有本地文件");
        return;
    }
    if (env_.selfTest) {
        TestHooks::log("reveal " + item.url.path());
        hud_->show("folder", "在文件管理器中显示");
        return;
    }
    emit revealRequested(QString::fromStdString(item.url.path()));
}

} // namespace quarl
