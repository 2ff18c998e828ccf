#pragma once
// MotionWindowGate: whether the main window's layout lets motion windows show at all.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// One per engine. The main window's root view opens it while its layout is the one motion windows
// are made for (the carousel on show in the normal window); what lies over a motion window's
// rectangle is decided from the scene by the window itself (MotionCover). Closed by default: a
// view of its own (a test stage) keeps its motion in its window. `windowsAllowed` off keeps every
// motion in its main window whatever the layout: what the main window alone draws, to compare the
// screen with.
class MotionWindowGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(bool windowsAllowed READ windowsAllowed WRITE setWindowsAllowed NOTIFY openChanged)

public:
    explicit MotionWindowGate(QObject* parent = nullptr);

    // The layout lets motion windows show, and they are allowed.
    bool open() const { return open_ && windowsAllowed_; }
    void setOpen(bool open);
    bool windowsAllowed() const { return windowsAllowed_; }
    void setWindowsAllowed(bool allowed);

signals:
    void openChanged();

private:
    bool open_ = false;
    bool windowsAllowed_ = true;
};

} // namespace quarl
