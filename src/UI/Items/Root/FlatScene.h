#pragma once
// FlatScene: draws its window's scene without a depth buffer.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// Placed in a window before it is first shown, turns off the depth buffer Qt Quick would use to
// sort the scene's opaque parts: the scene is then drawn back to front with the same pixels, and a
// software renderer skips a depth test and write for every pixel of every pass (a sixth of a
// frame of the main window on llvmpipe) and may take its fast paths for plain textured
// rectangles. Draws nothing itself. `flat` tells whether the window's scene is drawn so.
class FlatScene : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool flat READ flat NOTIFY flatChanged)

public:
    explicit FlatScene(QQuickItem* parent = nullptr);

    bool flat() const { return flat_; }

signals:
    void flatChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    bool flat_ = false;
};

} // namespace quarl
