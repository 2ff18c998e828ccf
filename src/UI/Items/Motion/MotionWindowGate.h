#pragma once
// MotionWindowGate: whether the main window's layout lets motion windows show, and what they must not cover.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// One per engine. The main window's root view opens it while nothing it knows of is laid over its
// content (a card, the HUD, an overlay, a sheet, the cover viewer) and names the items that stand
// over the content anyway (the bars, the buttons, the popups' layer); a motion window shows only while the
// gate is open and no shown obstacle overlaps its region. Closed by default: a view of its own (a test stage)
// keeps its motion in its window.
class MotionWindowGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(QList<QQuickItem*> obstacles READ obstacles WRITE setObstacles NOTIFY obstaclesChanged)
    Q_PROPERTY(QList<QQuickItem*> layers READ layers WRITE setLayers NOTIFY layersChanged)

public:
    explicit MotionWindowGate(QObject* parent = nullptr);

    bool open() const { return open_; }
    void setOpen(bool open);
    QList<QQuickItem*> obstacles() const;
    void setObstacles(const QList<QQuickItem*>& obstacles);
    // Layers whose shown children are obstacles (the popups' overlay), not the layers themselves.
    QList<QQuickItem*> layers() const;
    void setLayers(const QList<QQuickItem*>& layers);

    // Whether a shown obstacle covers part of `sceneRect` (in the scene's points).
    bool obstructs(const QRectF& sceneRect) const;

signals:
    void openChanged();
    void obstaclesChanged();
    void layersChanged();

private:
    bool open_ = false;
    QList<QPointer<QQuickItem>> obstacles_;
    QList<QPointer<QQuickItem>> layers_;
};

} // namespace quarl
