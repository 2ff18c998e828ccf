#pragma once

// OnDemandWindow: a top-level window made from its view on its first show, then reused.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>

#include <optional>

class QQmlEngine;

namespace quarl {

// A window made from `view` on the first show and centred on the screen then; later shows bring
// the same window back where the user left it, in front and with the keyboard. With an owner it is
// that window's dialog: the window manager keeps it above the owner and minimises the two as one.
class OnDemandWindow : public QObject {
    Q_OBJECT
public:
    OnDemandWindow(QQmlEngine& engine, QUrl view, QObject* parent = nullptr);

    void show();
    // The window this one is a dialog of (the main window); none leaves it the application's.
    void setOwner(QWindow* owner);
    bool isVisible() const;
    // The window, or none before the first show (or when its view failed to load).
    QQuickWindow* window() const { return window_; }

private:
    QQmlEngine& engine_;
    QUrl view_;
    QPointer<QQuickWindow> window_;
    QPointer<QWindow> owner_;
    std::optional<QPoint> lastPosition_;
};

} // namespace quarl
