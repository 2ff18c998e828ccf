// ContextMenus: builds a catalogue menu, renders it with QMenuBuilder and pops it at the pointer.
#include "UI/Items/Shared/ContextMenus.h"

#include "Menus/MenuCatalog.h"
#include "Menus/QMenuBuilder.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace quarl {

namespace {

// The bundled symbol of that name drawn in the menu's text colour; none for an unknown name.
QIcon symbolIcon(const QString& name) {
    const QString path = QStringLiteral(":/QuarlPlayer/icons/") + name + QStringLiteral(".svg");
    if (!QFile::exists(path)) {
        return {};
    }
    QSvgRenderer svg(path);
    if (!svg.isValid()) {
        return {};
    }
    QIcon icon;
    for (int side : {16, 32}) {
        QPixmap picture(side, side);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        svg.render(&painter, QRectF(0, 0, side, side));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(picture.rect(), QApplication::palette().color(QPalette::Text));
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

} // namespace

ContextMenus::~ContextMenus() {
    delete open_.data();
}

void ContextMenus::setPlayer(PlayerController* player) {
    if (player_ != player) {
        player_ = player;
        emit playerChanged();
    }
}

void ContextMenus::popupBlank() {
    if (player_) {
        show(MenuCatalog::blank(*player_));
    }
}

void ContextMenus::popupCard(int index) {
    if (player_) {
        show(MenuCatalog::card(*player_, index));
    }
}

void ContextMenus::popupParamCard(const QString& card) {
    const auto which = fromString<ParamCard>(card.toStdString());
    if (player_ && which) {
        show(MenuCatalog::paramCard(*player_, *which));
    }
}

void ContextMenus::popupPlayBar() {
    if (player_) {
        show(MenuCatalog::playBar(*player_));
    }
}

void ContextMenus::popupProgressBar() {
    if (player_) {
        show(MenuCatalog::progressBar(*player_));
    }
}

void ContextMenus::popupLyricsArea() {
    if (player_) {
        show(MenuCatalog::lyricsArea(*player_));
    }
}

void ContextMenus::popupVolumeArea() {
    if (player_) {
        show(MenuCatalog::volumeArea(*player_));
    }
}

void ContextMenus::popupTrackButton() {
    if (player_) {
        show(MenuCatalog::trackButton(*player_));
    }
}

void ContextMenus::popupSpeed() {
    if (player_) {
        show({MenuCatalog::speedMenu(*player_)});
    }
}

void ContextMenus::show(const std::vector<MenuNode>& nodes) {
    if (nodes.empty() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    delete open_.data();
    QMenu* menu = QMenuBuilder::build(nodes, QString(), symbolIcon).release();
    // Deleted after it closes: a chosen action's command runs before the deferred delete.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    open_ = menu;
    menu->popup(QCursor::pos());
    emit opened();
}

} // namespace quarl
