#pragma once
// The main window for the menu tests under openbox: real clicks with xdotool, the menu that pops up
// next (once it shows and has painted), its titles against the catalogue's nodes, and screenshots
// into $QUARL_MENU_SHOTS.

#include "Menus/QMenuBuilder.h"
#include "UI/Shell/MainWindowStage.h"
#include "UI/Shell/ShellDisplay.h"
#include "UI/Shell/ShellInput.h"

#include "Menus/MenuNode.h"
#include "Support/Opening.h"
#include "UI/Support/ItemTree.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quarl::testing {

inline void clickAt(QPoint global, int button) {
    if (global == unaimed) {
        return;
    }
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    xdotool({QStringLiteral("click"), QString::number(button)});
}

inline QString xwininfo(WId id) {
    return ShellDisplay::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
}

// The window's place and size as the X server has them.
inline QRect geometryOf(QWindow* window) {
    const QString info = xwininfo(window->winId());
    auto number = [&](const char* label) {
        return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"))
            .match(info)
            .captured(1)
            .toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
            number("Height")};
}

inline QSize sizeOf(QWindow* window) {
    return geometryOf(window).size();
}

// Waits until the window stands where Qt believes it does: the window manager places a new window
// itself, and a click aimed from a stale place would miss it.
inline void waitUntilPlaced(QWindow* window) {
    while (geometryOf(window).topLeft() != window->mapToGlobal(QPoint(0, 0))) {
        QTest::qWait(20);
    }
}

// Counts the paints of every widget, so a test can wait for a menu's first paint and see whether
// it is drawn again.
class PaintWatch : public QObject {
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted(QWidget* widget) const { return paints(widget) > 0; }
    int paints(QWidget* widget) const { return painted_.value(widget, 0); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++painted_[watched];
        }
        return false;
    }

private:
    QHash<QObject*, int> painted_;
};

// The menu that pops up next, once the X server shows its window and it has painted.
inline QMenu* nextMenu(const PaintWatch& paints) {
    QMenu* menu = nullptr;
    EXPECT_TRUE(waitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && paints.painted(menu) && xwininfo(menu->winId()).contains(QStringLiteral("IsViewable"));
    }));
    // The paint reaches the server with the next flush of the connection.
    QCoreApplication::processEvents();
    return menu;
}

inline std::vector<std::string> topTitles(const QMenu& menu) {
    std::vector<std::string> all;
    for (QAction* action : menu.actions()) {
        all.push_back(action->isSeparator()
                          ? "—"
                          : QMenuBuilder::titleOf(*action).replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString());
    }
    return all;
}

inline std::vector<std::string> nodeTitles(const std::vector<MenuNode>& nodes) {
    std::vector<std::string> all;
    for (const MenuNode& node : nodes) {
        all.push_back(node.kind == MenuNode::Kind::divider ? "—" : node.title);
    }
    return all;
}

// Clicks the entry with this title and waits for the menu to close.
inline void choose(QMenu* menu, const QString& title) {
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        if (QMenuBuilder::titleOf(*action) == title) {
            chosen = action;
        }
    }
    ASSERT_NE(chosen, nullptr) << title.toStdString();
    const QPoint at = menu->mapToGlobal(menu->actionGeometry(chosen).center());
    QPointer<QMenu> open(menu);
    clickAt(at, 1);
    ASSERT_TRUE(waitFor([&] { return !open || !open->isVisible(); }));
}

inline void shot(const QString& name, QMenu* menu) {
    const QString folder = qEnvironmentVariable("QUARL_MENU_SHOTS");
    if (folder.isEmpty()) {
        return;
    }
    // The grab below blocks this thread: the menu's pixels are on the server already.
    Q_UNUSED(menu);
    ShellDisplay::run(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                       QStringLiteral("-f"), QStringLiteral("x11grab"), QStringLiteral("-video_size"),
                       QStringLiteral("1600x900"), QStringLiteral("-i"), ShellDisplay::name(),
                       QStringLiteral("-frames:v"), QStringLiteral("1"),
                       folder + QStringLiteral("/") + name + QStringLiteral(".png")});
}

struct MenuWindow : MainWindowStage {
    PaintWatch paints;

    // `prepare` sets the harness up before the controller is made (its stored preferences, say).
    explicit MenuWindow(const std::function<void(Harness&)>& prepare = {}) : MainWindowStage(QPoint(30, 30), prepare) {
        if (window && exposed) {
            waitUntilPlaced(window);
        }
    }
    ~MenuWindow() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }
    // Songs in the queue, the first one started.
    void playSongs(int count) {
        std::vector<Url> files;
        for (int i = 0; i < count; ++i) {
            files.push_back(h.file("song" + std::to_string(i) + ".mp3"));
        }
        openAndWait(*player, files, true);
        h.send(fileLoaded(files[0].path()));
    }
    QPoint global(QPoint local) const { return window->mapToGlobal(local); }
    QQuickItem* item(const char* name) const {
        return findItemUnder(window->contentItem(), QString::fromLatin1(name));
    }
};

// Waits until the named item is shown at its full size and opacity, and returns it; when it never
// is, the test fails with the item's name at the caller's line and the result is null.
inline QQuickItem* settledItem(const MenuWindow& w, const char* name, const Where& where = Where::current()) {
    QQuickItem* found = nullptr;
    const bool settled = waitFor([&] {
        found = w.item(name);
        return found && found->isVisible() && found->width() > 0 && found->opacity() == 1 &&
               found->scale() == 1;
    });
    if (!settled) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "the item \"" << name << "\" never settled";
        return nullptr;
    }
    return found;
}

// The item's centre on the screen; `unaimed` (where `clickAt` sends nothing), with a failure, for an
// item not found.
inline QPoint centreOf(const MenuWindow& w, QQuickItem* item, const Where& where = Where::current()) {
    if (!aimable(item, where)) {
        return unaimed;
    }
    return w.global(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// Rests the pointer on the volume group's speaker, which slides the volume slider out and moves
// the group's other buttons, and waits until the group stands at its full width and is drawn so.
inline void openVolumeGroup(const MenuWindow& w) {
    QQuickItem* volume = settledItem(w, "volumeControl");
    QQuickItem* slider = w.item("volumeSlider"); // hidden until the pointer comes
    ASSERT_NE(slider, nullptr);
    QQuickItem* slot = slider->parentItem();
    const QPoint over = centreOf(w, settledItem(w, "speakerButton"));
    xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y())});
    ASSERT_TRUE(waitFor([&] { return volume->property("expanded").toBool() && slot->width() == 96; }));
    QSignalSpy drawn(w.window, &QQuickWindow::frameSwapped);
    w.window->update();
    ASSERT_TRUE(waitFor([&] { return drawn.count() > 0; }));
}

} // namespace quarl::testing
