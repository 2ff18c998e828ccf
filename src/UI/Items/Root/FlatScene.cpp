// FlatScene: the window's graphics configuration, set before its scene graph starts.
#include "UI/Items/Root/FlatScene.h"

#include <QQuickGraphicsConfiguration>
#include <QQuickWindow>

namespace quarl {

FlatScene::FlatScene(QQuickItem* parent) : QQuickItem(parent) {}

void FlatScene::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange || value.window == nullptr) {
        return;
    }
    QQuickWindow* window = value.window;
    QQuickGraphicsConfiguration config = window->graphicsConfiguration();
    // Once the scene graph runs, the configuration it started with stays.
    if (!window->isSceneGraphInitialized() && config.isDepthBufferEnabledFor2D()) {
        config.setDepthBufferFor2D(false);
        window->setGraphicsConfiguration(config);
    }
    const bool flat = !window->graphicsConfiguration().isDepthBufferEnabledFor2D();
    if (flat != flat_) {
        flat_ = flat;
        emit flatChanged();
    }
}

} // namespace quarl
