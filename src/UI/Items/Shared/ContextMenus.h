#pragma once
// ContextMenus: the views' way to pop a context menu from the menu catalogue at the pointer.

#include "Menus/MenuNode.h"
#include "Player/PlayerController.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace quarl {

// The bundled symbol of that name drawn in the menus' text colour; none for an unknown name.
QIcon menuSymbolIcon(const QString& name);

// Shows `menu` at `where` (global) and keeps it until the next menu shown this way, which closes
// and deletes it (the last one goes with the application). Not deleted at its hide: a chosen
// entry's command may run a modal panel's loop inside the menu's own event handler, and a delete
// deferred to the hide would be carried out in that loop while the handler still runs.
QMenu* popupKept(std::unique_ptr<QMenu> menu, QPoint where);

// One per view that has context menus. Each call builds the menu from the controller's state of
// that moment and shows it at the pointer with popupKept. Nothing is shown
// without a controller, without a QApplication (menus are widgets), or for an empty menu.
class ContextMenus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged REQUIRED)

public:
    explicit ContextMenus(QObject* parent = nullptr) : QObject(parent) {}

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);

    // The empty-area menu (root view, carousel background, mini player).
    Q_INVOKABLE void popupBlank();
    // The menu of the carousel card of queue index `index`.
    Q_INVOKABLE void popupCard(int index);
    // The menu of the parameter card with this raw value ("loop", "speedPitch", …).
    Q_INVOKABLE void popupParamCard(const QString& card);
    // The play bar's menus: its background, the seek bar, the lyrics strip and lyrics button, the
    // volume control and the captions button.
    Q_INVOKABLE void popupPlayBar();
    Q_INVOKABLE void popupProgressBar();
    Q_INVOKABLE void popupLyricsArea();
    Q_INVOKABLE void popupVolumeArea();
    Q_INVOKABLE void popupTrackButton();
    // The speed and pitch menu (the play bar's speed-pitch chip).
    Q_INVOKABLE void popupSpeed();

    // The playlist panel's menus: a queue row and a row of the user playlist `listID`, both by the
    // item's path (nothing when it is not in that list now), and the panel's background.
    Q_INVOKABLE void popupPlaylistRow(const QString& path);
    Q_INVOKABLE void popupUserPlaylistRow(const QString& listID, const QString& path);
    Q_INVOKABLE void popupPlaylistBlank();
    // The panel header's "…" menu, under `anchor` (its button).
    Q_INVOKABLE void popupPlaylistHeader(QQuickItem* anchor);

    // The menu this object shows now, or none.
    QMenu* openMenu() const { return open_; }

signals:
    void playerChanged();
    // A menu was shown.
    void opened();

private:
    void show(const std::vector<MenuNode>& nodes);
    // At `where` (global), or at the pointer without one.
    void show(const std::vector<MenuNode>& nodes, std::optional<QPoint> where);

    QPointer<PlayerController> player_;
    QPointer<QMenu> open_;
};

} // namespace quarl
