// ContextMenus: builds a catalogue menu, renders it with QMenuBuilder and pops it at the pointer.
#include "UI/Items/Shared/ContextMenus.h"

#include "Menus/MenuCatalog.h"
#include "Menus/QMenuBuilder.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Queue/QueueControl.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <utility>

namespace quarl {

// Turns catalogue menus into widget menus and shows them at the pointer or under an anchor. A
// popup call has the catalogue build nodes from the controller's present state; `show` renders
// them with this symbol loader and hands the menu to `popupKept`. That function owns the menu on
// display through one slot shared by all `ContextMenus` objects, so a new menu from one view also
// closes another view's. `open_` only observes it.
QIcon menuSymbolIcon(const QString& name) {
    const QString path = QStringLiteral(":/QuarlPlayer/icons/") + name + QStringLiteral(".svg");
    if (!QFile::exists(path)) {
        return {};
    }
    QSvgRenderer svg(path);
    if (!svg.isValid()) {
        return {};
    }
    // A greyed entry's symbol is drawn in the greyed text's colour too (the style's own greying
    // of a light symbol came out nearly as bright as a live one on the dark menus).
    QIcon icon;
    const QPalette palette = QApplication::palette();
    // Both inks come from the application palette at the time of the call, so an icon built
    // earlier keeps its old colours after a palette change.
    for (const auto& [mode, ink] : {std::pair{QIcon::Normal, palette.color(QPalette::Active, QPalette::Text)},
                                    std::pair{QIcon::Disabled, palette.color(QPalette::Disabled, QPalette::Text)}}) {
        // Two sizes let the icon serve a 16-pixel entry on ordinary screens and on screens of
        // double density without scaling up.
        for (int side : {16, 32}) {
            QPixmap picture(side, side);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            svg.render(&painter, QRectF(0, 0, side, side));
            // SourceIn keeps the drawn symbol's alpha and replaces its colour, so the fill tints
            // the shape and leaves the transparent surroundings empty. The symbol must therefore
            // be rendered first.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(picture.rect(), ink);
            // The painter has to let go of the pixmap before the icon takes it.
            painter.end();
            icon.addPixmap(picture, mode);
        }
    }
    return icon;
}

namespace {

// The menu popupKept showed last.
QPointer<QMenu>& keptMenu() {
    static QPointer<QMenu> kept;
    return kept;
}

} // namespace

QMenu* popupKept(std::unique_ptr<QMenu> menu, QPoint where) {
    // The static initialiser registers the cleanup once, on the first popup. The routine runs as
    // the application object is being destroyed, because a widget must not outlive it; a menu
    // already gone leaves a null pointer, which delete ignores.
    static const bool cleanedAtExit = [] {
        qAddPostRoutine([] { delete keptMenu().data(); });
        return true;
    }();
    Q_UNUSED(cleanedAtExit);
    // The old menu may still be running the handler that led here, so it is closed now but deleted
    // later, from the event loop.
    if (QPointer<QMenu>& kept = keptMenu()) {
        kept->close();
        kept->deleteLater();
    }
    // Ownership leaves the smart pointer here; from now on the shared slot is what leads to the
    // menu's deletion.
    QMenu* shown = menu.release();
    keptMenu() = shown;
    // Returns at once, unlike `exec`, so callers continue while the menu is open.
    shown->popup(where);
    return shown;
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
    // An unknown card name gives no value, and no menu is shown.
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
        // The braces wrap the single speed node in a list, as `show` takes a list of nodes.
        show({MenuCatalog::speedMenu(*player_)});
    }
}

void ContextMenus::popupPlaylistRow(const QString& path) {
    if (player_) {
        // The path is turned into a row at the moment of the click, so a queue reordered since the
        // view was drawn still gives the right item's menu.
        if (const std::optional<int> row = player_->queueing()->rowOf(path)) {
            show(MenuCatalog::playlistRow(*player_, *row));
        }
    }
}

void ContextMenus::popupUserPlaylistRow(const QString& listID, const QString& path) {
    if (!player_) {
        return;
    }
    const std::optional<UserPlaylist> list = player_->library()->library().list(listID.toStdString());
    // The loop condition also covers an unknown list, for which the body never runs. If a list
    // holds the same path twice, the first entry gets the menu: with matches at 2 and 5, row 2 is
    // used.
    for (size_t i = 0; list && i < list->items.size(); ++i) {
        if (list->items[i].id() == path.toStdString()) {
            show(MenuCatalog::userPlaylistRow(*player_, listID.toStdString(), static_cast<int>(i)));
            return;
        }
    }
}

void ContextMenus::popupPlaylistBlank() {
    if (player_) {
        show(MenuCatalog::playlistBlank(*player_));
    }
}

void ContextMenus::popupPlaylistHeader(QQuickItem* anchor) {
    if (player_ && anchor) {
        // The point lies at the anchor's left edge, 4 units below its bottom: a button 28 high
        // gives (0, 32) in its own coordinates, then mapped to the screen.
        show(MenuCatalog::playlistHeader(*player_), anchor->mapToGlobal(QPointF(0, anchor->height() + 4)).toPoint());
    }
}

void ContextMenus::show(const std::vector<MenuNode>& nodes) {
    show(nodes, std::nullopt);
}

void ContextMenus::show(const std::vector<MenuNode>& nodes, std::optional<QPoint> where) {
    // The cast fails for a plain QGuiApplication, under which widgets such as QMenu can't be
    // created.
    if (nodes.empty() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    // Without a given place the pointer's position is read now, as the menu is shown.
    open_ = popupKept(QMenuBuilder::build(nodes, QString(), menuSymbolIcon), where.value_or(QCursor::pos()));
    emit opened();
}

} // namespace quarl
