// SelfTest: synthetic keys, clicks, double clicks and drags through Qt's own input path, window
// focus, and menu items found by their title paths.
#include "SelfTest/SelfTest.h"

#include "Menus/MenuCatalog.h"
#include "Menus/QMenuBuilder.h"
#include "System/Prefs/PrefKeys.h"

#include <QGuiApplication>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cmath>

// The window-system entry points of QtGui that its own test library drives: events made here take
// the path of real input (shortcuts, the application's event filters, double-click detection).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);
// The state argument is the set of buttons held once the event has happened, so a press carries
// the button and its release carries none. The timestamp is in milliseconds, and double clicks are
// told from single ones by it.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace quarl {

using selftest::Task;

namespace {

// The blanks belong to the separator. SelfTest+Menus.cpp joins and splits its paths with the same
// string spelled out again, so the two must change together.
constexpr const char* separator = " ▸ ";

// Always returns at least one part: "播放 ▸ 暂停" gives "播放" and "暂停", a path without a separator
// comes back whole, and an empty path gives one empty title.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    const std::string sep(separator);
    while (true) {
        const size_t at = path.find(sep, start);
        if (at == std::string::npos) {
            parts.push_back(path.substr(start));
            return parts;
        }
        parts.push_back(path.substr(start, at - start));
        start = at + sep.size();
    }
}

// Items whose titles follow the player's state, and what they may read instead (this player's
// full-screen item reads "退出全屏" while the window is in full screen).
const std::map<std::string, std::vector<std::string>>& menuBarAlternatives() {
    static const std::map<std::string, std::vector<std::string>> table{
        {"播放", {"暂停"}},
        {"暂停", {"播放"}},
        {"设置 A 点", {"设置 B 点并开始循环", "取消 A-B 循环"}},
        {"设置 B 点并开始循环", {"设置 A 点", "取消 A-B 循环"}},
        {"全屏", {"退出全屏"}},
        {"退出全屏", {"全屏"}},
    };
    return table;
}

// The same idea for the right-click menus, which turn the cover over but have no A-B entries here;
// find() uses this table and resolve() the other.
const std::map<std::string, std::vector<std::string>>& contextAlternatives() {
    static const std::map<std::string, std::vector<std::string>> table{
        {"播放", {"暂停"}},
        {"暂停", {"播放"}},
        {"翻回封面", {"显示简介与歌词"}},
        {"显示简介与歌词", {"翻回封面"}},
        {"全屏", {"退出全屏"}},
        {"退出全屏", {"全屏"}},
    };
    return table;
}

// Goes down one submenu per title. An exact title wins; only the last title may be swapped for an
// alternative, so submenu titles must match as written. With {"播放", "暂停"} and a paused player, the
// menu "播放" has no "暂停", the table offers "播放" for it, and that entry is returned.
std::optional<SelfTest::Located> walk(QMenu* menu, const std::vector<std::string>& path,
                                      const std::map<std::string, std::vector<std::string>>& alternatives) {
    QMenu* m = menu;
    for (size_t step = 0; step < path.size() && m; ++step) {
        const bool last = step + 1 == path.size();
        const QList<QAction*> actions = m->actions();
        int found = -1;
        for (int i = 0; i < actions.size(); ++i) {
            // Separators are passed over but still counted, because the index returned is one into
            // the menu's full action list.
            if (!actions[i]->isSeparator() && SelfTest::titleOf(actions[i]) == path[step]) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            if (!last) {
                return std::nullopt;
            }
            const auto alt = alternatives.find(path[step]);
            if (alt == alternatives.end()) {
                return std::nullopt;
            }
            // The menu's order decides here, not the table's: the first entry that bears any of
            // the alternative titles is taken.
            for (int i = 0; i < actions.size(); ++i) {
                for (const std::string& other : alt->second) {
                    if (!actions[i]->isSeparator() && SelfTest::titleOf(actions[i]) == other) {
                        return SelfTest::Located{m, i};
                    }
                }
            }
            return std::nullopt;
        }
        if (last) {
            return SelfTest::Located{m, found};
        }
        // An entry without a submenu gives null here, which ends the loop although titles are
        // left.
        m = actions[found]->menu();
    }
    // Reached when the path goes on below a plain entry, and also for an empty path, which finds
    // nothing by design: resolve({}) is called just to build the menus.
    return std::nullopt;
}

// Milliseconds since the first call, which itself returns about 0. The clock is steady, so a
// change of the system time cannot reorder events or stretch a double click.
int uptimeMs() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

} // namespace

// The index is checked against the menu as it is now, since entries may have gone after it was
// found.
QAction* SelfTest::Located::action() const {
    if (!menu || index < 0 || index >= menu->actions().size()) {
        return nullptr;
    }
    return menu->actions()[index];
}

// Null while the main window is hidden or minimized, not just when there is none. Callers
// therefore look it up again after each wait instead of keeping the pointer.
QQuickWindow* SelfTest::mainWindow() const {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName().startsWith(QStringLiteral("main")) && window->isVisible() &&
            window->visibility() != QWindow::Minimized) {
            return qobject_cast<QQuickWindow*>(window);
        }
    }
    return nullptr;
}

// ---- Keys: posted behind the events already waiting, handled at the next turn of the loop ----

namespace {

// Press and release go out in one queued call, so the release follows its press in the same turn
// of the loop. Without a target nothing is posted.
void postKeyPair(QWindow* target, int key, const QString& text, Qt::KeyboardModifiers mods) {
    if (!target) {
        return;
    }
    // The window may be destroyed before the queued call runs, and the press itself may close it,
    // so the guarded pointer is tested before each of the two events.
    QPointer<QWindow> window(target);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [window, key, text, mods] {
            if (window) {
                qt_handleKeyEvent(window, QEvent::KeyPress, key, mods, text, false, 1);
            }
            if (window) {
                qt_handleKeyEvent(window, QEvent::KeyRelease, key, mods, text, false, 1);
            }
        },
        Qt::QueuedConnection);
}

} // namespace

void SelfTest::postKey(int key) {
    postKeyPair(mainWindow(), key, QString(QChar(0x1b)), Qt::NoModifier);
}

// Arrow keys produce no characters, so any text given for them is dropped.
void SelfTest::postKeyMods(int key, const QString& text, Qt::KeyboardModifiers mods) {
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    postKeyPair(mainWindow(), key, arrow ? QString() : text, mods);
}

// Return carries a carriage return as its text, and other keys go without text.
void SelfTest::postKeyCode(int key) {
    postKeyPair(mainWindow(), key, key == Qt::Key_Return ? QStringLiteral("\r") : QString(), Qt::NoModifier);
}

// Sends one half of a keystroke, so that a caller can hold an arrow down: a press, presses marked
// as repeats, then the release. The release is the caller's to send.
void SelfTest::postArrow(int key, bool down, bool isRepeat) {
    QPointer<QWindow> window(mainWindow());
    if (!window) {
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [window, key, down, isRepeat] {
            if (window) {
                qt_handleKeyEvent(window, down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier,
                                  QString(), isRepeat, 1);
            }
        },
        Qt::QueuedConnection);
}

// Goes to whichever window has the focus, not to the main window; with none focused nothing is
// posted.
void SelfTest::postKeyToTestWindow(int key) {
    postKeyPair(QGuiApplication::focusWindow(), key, QString(QChar(0x1b)), Qt::NoModifier);
}

// ---- Mouse: delivered at once ----

QPointF SelfTest::windowPoint(QWindow* window, double fromTop, std::optional<double> x) const {
    // Without an x the point lies on the vertical middle line: a window 800 wide gives x = 400.
    return QPointF(x.value_or(window->width() / 2.0), fromTop);
}

// Stamps the event with the moment of sending, so clicks sent back to back are also close together
// in time for Qt.
void SelfTest::sendMouse(QWindow* window, QPointF local, Qt::MouseButtons state, Qt::MouseButton button, int type) {
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), state, button, static_cast<QEvent::Type>(type),
                        Qt::NoModifier, uptimeMs());
}

void SelfTest::postClick(double fromTop, std::optional<double> x) {
    QQuickWindow* window = mainWindow();
    if (!window || !window->contentItem()) {
        return;
    }
    // Activation is only requested and not waited for, so the click may arrive before the window
    // has the focus. humanClick waits for it first.
    if (QGuiApplication::focusWindow() != window) {
        window->raise();
        window->requestActivate();
    }
    const QPointF at = windowPoint(window, fromTop, x);
    sendMouse(window, at, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    sendMouse(window, at, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

void SelfTest::postDoubleClick(double fromTop, std::optional<double> x) {
    QQuickWindow* window = mainWindow();
    if (!window || !window->contentItem()) {
        return;
    }
    if (QGuiApplication::focusWindow() != window) {
        window->raise();
        window->requestActivate();
    }
    const QPointF at = windowPoint(window, fromTop, x);
    // Both pairs are sent in one go at the same point, a few milliseconds apart at most, so Qt
    // counts the second press as a double click.
    for (int i = 0; i < 2; ++i) {
        sendMouse(window, at, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        sendMouse(window, at, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    }
}

// Holds the button for 60 ms, with the event loop running in between. The window is looked up
// again for the release, as the press may have hidden or closed it; in that case no release is
// sent.
Task<> SelfTest::humanClick(double fromTop, double x) {
    {
        auto step1 = ensureKeyWindow();
        co_await step1;
    }
    if (QQuickWindow* w = mainWindow()) {
        sendMouse(w, windowPoint(w, fromTop, x), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    }
    co_await sleep(0.06);
    if (QQuickWindow* w = mainWindow()) {
        sendMouse(w, windowPoint(w, fromTop, x), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    }
}

Task<> SelfTest::humanDoubleClick(double fromTop, double x, double gap) {
    {
        auto step2 = ensureKeyWindow();
        co_await step2;
    }
    // Each event carries the time the hand makes it (press, release 50 ms later, the gap, press,
    // release), as the X server stamps a real hand's events however late the player reads them:
    // when this loop resumes late on a loaded machine, it is still one double click.
    const int start = uptimeMs();
    // The gap comes in seconds and is rounded, since plain truncation could lose a millisecond. A
    // gap of 0.12 gives 120, and with it the stamps 0, 50, 170 and 220.
    const int gapMs = static_cast<int>(std::lround(gap * 1000));
    const int stamps[] = {0, 50, 50 + gapMs, 100 + gapMs};
    auto send = [&](Qt::MouseButtons state, QEvent::Type type, int stamp) {
        if (QQuickWindow* w = mainWindow()) {
            const QPointF local = windowPoint(w, fromTop, x);
            qt_handleMouseEvent(w, local, w->mapToGlobal(local), state, Qt::LeftButton, type, Qt::NoModifier,
                                start + stamp);
        }
    };
    for (int click = 0; click < 2; ++click) {
        if (click == 1) {
            co_await sleep(gap);
        }
        send(Qt::LeftButton, QEvent::MouseButtonPress, stamps[2 * click]);
        co_await sleep(0.05);
        send(Qt::NoButton, QEvent::MouseButtonRelease, stamps[2 * click + 1]);
    }
}

// Presses, moves half way, moves to the end and releases there, 30 ms apart. From x = 100 with dx
// = 40 the moves land on 120 and 140; a positive dyFromTop goes down. The moves name no button as
// their cause but keep the left one in the held state, which makes them a drag.
Task<> SelfTest::humanDrag(double fromTop, double x, double dx, double dyFromTop) {
    {
        auto step3 = ensureKeyWindow();
        co_await step3;
    }
    if (QQuickWindow* w = mainWindow()) {
        sendMouse(w, windowPoint(w, fromTop, x), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    }
    co_await sleep(0.03);
    if (QQuickWindow* w = mainWindow()) {
        sendMouse(w, windowPoint(w, fromTop + dyFromTop / 2, x + dx / 2), Qt::LeftButton, Qt::NoButton,
                  QEvent::MouseMove);
    }
    co_await sleep(0.03);
    if (QQuickWindow* w = mainWindow()) {
        sendMouse(w, windowPoint(w, fromTop + dyFromTop, x + dx), Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
    }
    co_await sleep(0.03);
    if (QQuickWindow* w = mainWindow()) {
        sendMouse(w, windowPoint(w, fromTop + dyFromTop, x + dx), Qt::NoButton, Qt::LeftButton,
                  QEvent::MouseButtonRelease);
    }
}

// Returns at once when the main window has the focus. Otherwise it waits up to 1.7 s (0.2 s, then
// 15 rounds of 0.1 s) and then gives up without a word, so callers go on to send their events
// either way.
Task<> SelfTest::ensureKeyWindow() {
    auto isKey = [this] {
        QQuickWindow* w = mainWindow();
        return w && QGuiApplication::focusWindow() == w;
    };
    if (isKey()) {
        co_return;
    }
    // With this preference set the window is raised but never asks for the focus, so the wait runs
    // to its end unless the focus comes some other way.
    const bool activate = !flag(prefkeys::noActivate.name);
    auto bringForward = [this, activate] {
        if (QQuickWindow* w = mainWindow()) {
            w->raise();
            if (activate) {
                w->requestActivate();
            }
        }
    };
    bringForward();
    co_await sleep(0.2);
    for (int i = 0; i < 15; ++i) {
        if (isKey()) {
            co_return;
        }
        bringForward();
        co_await sleep(0.1);
    }
}

Task<> SelfTest::ensureWindow(std::string label) {
    if (mainWindow()) {
        co_return;
    }
    QWindow* w = nullptr;
    // mainWindow() has just returned null, so the search is repeated here without its conditions
    // on visibility, to find a window that is hidden or minimized.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName().startsWith(QStringLiteral("main"))) {
            w = window;
            break;
        }
    }
    const bool minimized = w && w->visibility() == QWindow::Minimized;
    log("  （" + label + "：主窗口不可见" + (minimized ? "（已最小化）" : "") + "，自测把它重新放到前面）");
    if (w) {
        if (minimized || !w->isVisible()) {
            w->showNormal();
        }
        w->raise();
        if (!flag(prefkeys::noActivate.name)) {
            w->requestActivate();
        }
    }
    co_await sleep(0.8);
}

// ---- Menus ----

void SelfTest::fireMenu(const std::vector<MenuNode>& nodes, const std::vector<std::string>& path,
                        const std::string& prefix) {
    // Works on the catalog's nodes directly, without a QMenu. The titles in the path must match
    // exactly and name submenus; the entry itself is found by how its title begins.
    const std::vector<MenuNode>* current = &nodes;
    for (const std::string& title : path) {
        const MenuNode* next = nullptr;
        for (const MenuNode& node : *current) {
            if (node.title == title) {
                next = &node;
                break;
            }
        }
        if (!next || next->kind != MenuNode::Kind::submenu) {
            log("✗ 菜单里没找到 " + title);
            return;
        }
        current = &next->children;
    }
    for (const MenuNode& node : *current) {
        // A search bounded to position 0 is a starts-with test, and an empty prefix matches the
        // first node.
        if (node.title.rfind(prefix, 0) == 0) {
            // The first match decides: if it has nothing to run, later nodes are not tried and the
            // entry is logged as not found.
            if (node.kind != MenuNode::Kind::action || !node.action) {
                break;
            }
            node.action();
            return;
        }
    }
    log("✗ 菜单里没找到 " + prefix);
}

// Replaces mainMenu_ and so destroys the menu of the call before. A Located or QAction from an
// earlier call must not be used after this one.
std::optional<SelfTest::Located> SelfTest::resolve(const std::vector<std::string>& path) {
    // The menus are built from the player as it is now, as the menu bar builds them on opening.
    mainMenu_ = std::make_unique<QMenu>();
    // The application menu has to be added first: sweepMainMenu skips index 0 to leave it out.
    QMenu* app = QMenuBuilder::build(MenuCatalog::app(p), QStringLiteral("丹霓"), {}, mainMenu_.get()).release();
    mainMenu_->addMenu(app);
    for (const auto& [title, nodes] : MenuCatalog::menuBar(p)) {
        QMenu* menu = QMenuBuilder::build(nodes, QString::fromStdString(title), {}, mainMenu_.get()).release();
        mainMenu_->addMenu(menu);
    }
    return walk(mainMenu_.get(), path, menuBarAlternatives());
}

// Builds nothing, unlike resolve(): the result points into the menu passed in, which the caller
// must keep alive.
std::optional<SelfTest::Located> SelfTest::find(const std::string& path, QMenu* menu) {
    return walk(menu, splitPath(path), contextAlternatives());
}

// A menu text doubles an ampersand because a single one marks the access key, so "R&&B" is read
// back as "R&B" and compares equal to the plain title.
std::string SelfTest::titleOf(const QAction* action) {
    QString text = action->menu() ? action->menu()->title() : QMenuBuilder::titleOf(*action);
    return text.replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString();
}

// The portable form spells keys the same way on each platform and in each language. It is empty
// for an entry without a shortcut, which fireMain tests for.
std::string SelfTest::shortcut(const QAction* action) {
    return action->shortcut().toString(QKeySequence::PortableText).toStdString();
}

} // namespace quarl
