#pragma once
// VideoPointerHider: hides the mouse pointer when the chrome over a playing video hides, until the
// mouse next moves.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// When `hide` turns true the pointer is hidden application-wide (an override cursor) until the next
// mouse movement in any of the application's windows; `hide` turning false again does not bring it
// back by itself. The override is lifted when the object goes.
class VideoPointerHider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hide READ hide WRITE setHide NOTIFY hideChanged)
    Q_PROPERTY(bool pointerHidden READ pointerHidden NOTIFY pointerHiddenChanged)

public:
    explicit VideoPointerHider(QObject* parent = nullptr);
    ~VideoPointerHider() override;

    bool hide() const { return hide_; }
    void setHide(bool hide);
    bool pointerHidden() const { return pointerHidden_; }

signals:
    void hideChanged();
    void pointerHiddenChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPointer();

    bool hide_ = false;
    bool pointerHidden_ = false;
};

} // namespace quarl
