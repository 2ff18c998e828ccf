// The playing card's motion window is invisible: in every state of the main window under openbox
// (layers, HUD messages, sheets, panels, menus, dialogs, the lyrics strip, track changes, the mini
// window, a theme change, a resize) what the X screen shows equals what the main window draws
// alone, with its motion windows off. The drift is held at one moment for each comparison, so the
// breath and the bars are the same in both pictures too.
#include "Support/MenuServicesFixture.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "App/FilePanels.h"
#include "App/KeyMonitor.h"
#include "Player/Cards/CardControl.h"
#include "Player/Cards/ParamCard.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/WindowControl.h"
#include "Support/ControllerHarness.h"
#include "Support/FrameTurns.h"
#include "Support/Opening.h"
#include "UI/Items/Kit/DriftClock.h"
#include "UI/Items/Motion/MotionWindow.h"
#include "UI/Items/Motion/MotionWindowGate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QtQml/qqml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace quarl;
using namespace quarl::testing;

namespace {

void collectMotions(QQuickItem* item, QList<MotionWindow*>& found) {
    if (auto* motion = qobject_cast<MotionWindow*>(item)) {
        found.append(motion);
    }
    for (QQuickItem* child : item->childItems()) {
        collectMotions(child, found);
    }
}

QList<MotionWindow*> motionsOf(QQuickWindow* window) {
    QList<MotionWindow*> found;
    collectMotions(window->contentItem(), found);
    return found;
}

// The window's place and size as the X server has it.
QRect serverGeometry(QWindow* window) {
    const QString info =
        ShellDisplay::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
    const auto number = [&](const char* label) {
        return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)")).match(info).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

struct Difference {
    int worst = 0;
    QPoint where;
    int pixels = 0;  // pixels that differ by more than one level
    int beyond2 = 0; // pixels that differ by more than two levels
};

// Along the playing card's rim (a line of 1.4 points that the motion window's shader and the
// card's own pass each smooth), a few levels of rounding are allowed; everywhere else one, but for
// a few pixels at two (the edges of the captions' glyphs, which the motion window blends over its
// breath in eight bits where the card's one pass blends them in floating point).
constexpr int rimTolerance = 3;
constexpr int roundedPixels = 16;

struct Rim {
    QRectF rect;
    double radius = 0;
    // Distance of a pixel's centre from the rounded outline.
    double distance(int x, int y) const {
        const QPointF p(x + 0.5, y + 0.5);
        const QPointF c = rect.center();
        const double qx = std::abs(p.x() - c.x()) - (rect.width() / 2 - radius);
        const double qy = std::abs(p.y() - c.y()) - (rect.height() / 2 - radius);
        const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
        return std::abs(outside + std::min(std::max(qx, qy), 0.0) - radius);
    }
};

// Whether two pictures count as the same within the tolerances above.
bool same(const Difference& d) {
    return d.worst <= 1 || (d.beyond2 == 0 && d.pixels <= roundedPixels);
}

// `apart`: rectangles of the image that other windows cover (their own drawing, a caret's blink).
Difference differenceOf(const QImage& one, const QImage& other, const QList<Rim>& rims, const QList<QRect>& apart) {
    const auto onRim = [&](int x, int y) {
        return std::any_of(rims.begin(), rims.end(), [&](const Rim& rim) { return rim.distance(x, y) <= 3; });
    };
    Difference d;
    const QImage a = one.convertToFormat(QImage::Format_RGB32);
    const QImage b = other.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            if (std::any_of(apart.begin(), apart.end(), [&](const QRect& r) { return r.contains(x, y); })) {
                continue;
            }
            int level = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                                  std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
            if (level > 1 && level <= rimTolerance && onRim(x, y)) {
                level = 1;
            }
            d.pixels += level > 1 ? 1 : 0;
            d.beyond2 += level > 2 ? 1 : 0;
            if (level > d.worst) {
                d.worst = level;
                d.where = QPoint(x, y);
            }
        }
    }
    return d;
}

// The main window over a harness controller whose two songs have covers (made for them) and the
// second synced lyrics, the first playing; the real dialogs, the key monitor, the pointer away.
struct MotionStage : MainWindowStage {
    MotionStage()
        : MainWindowStage(QPoint(20, 20), [](Harness& h) { h.makePanels = [] { return std::make_unique<FilePanels>(); }; }) {
        if (!window) {
            return;
        }
        gate = engine->singletonInstance<MotionWindowGate*>(qmlTypeId("QuarlPlayer", 1, 0, "MotionWindowGate"));
        (new KeyMonitor(*player, quarl::testing::shortcuts(*player), player))->install();
        // The open panel, wired as the application wires it.
        QObject::connect(player->queueing(), &QueueControl::openPanelRequested, player,
                         [this](bool folders) { FilePanels::openMedia(*player, folders); });
        first = h.file("first.mp3");
        second = h.file("second.mp3");
        h.file("second.lrc", "[00:00.00]第一句\n[00:05.00]第二句\n[00:10.00]第三句\n");
        openAndWait(*player, {first, second}, true);
        h.engine->doubles["duration"] = 200;
        h.engine->doubles["time-pos"] = 0;
        h.send(fileLoaded(first.path()));
        glide();
        restPointer();
        focused = activate();
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            lastSwap.start();
            ++mainSwaps;
        });
        lastSwap.start();
    }
    ~MotionStage() {
        DriftClock::shared().thaw();
    }

    // To the second song (with lyrics) or back to the first, as the engine reports it, glided in.
    void changeTrack(bool toSecond) {
        if (toSecond) {
            player->transport()->next();
        } else {
            player->transport()->previous();
        }
        h.send(fileLoaded((toSecond ? second : first).path()));
        glide();
    }

    bool activate() {
        ShellDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(window->winId())});
        return waitFor([&] { return QGuiApplication::focusWindow() == window; });
    }

    // The controller's frames (the carousel's glide, the viewer's and the mini window's motions)
    // follow the harness's clock: a second of them.
    void glide() { runFrames(h, 60); }

    void restPointer() {
        const QRect desk = QGuiApplication::primaryScreen()->geometry();
        xdotool({QStringLiteral("mousemove"), QString::number(desk.right()), QString::number(desk.bottom())});
    }

    bool childExists() {
        const QList<MotionWindow*> motions = motionsOf(window);
        return std::any_of(motions.begin(), motions.end(), [](const MotionWindow* m) { return m->childWindow() != nullptr; });
    }

    bool childShown() {
        const QList<MotionWindow*> motions = motionsOf(window);
        return std::any_of(motions.begin(), motions.end(), [](const MotionWindow* m) {
            return m->childWindow() != nullptr && m->childWindow()->isVisible();
        });
    }

    // Waits until neither the main window nor a motion window has drawn for a while: the layer's
    // entrance, the covers' arrival and the hand-over have played.
    bool quiet(int forMs = 600) {
        // A change made just now is drawn first: the frame asked for here comes after it.
        const long long before = mainSwaps;
        window->update();
        if (!waitFor([&] { return mainSwaps > before; })) {
            return false;
        }
        return waitFor([&] {
            for (MotionWindow* motion : motionsOf(window)) {
                QQuickWindow* child = motion->childWindow();
                if (child != nullptr && !hooked.contains(child)) {
                    hooked.append(child);
                    QObject::connect(child, &QQuickWindow::frameSwapped, window, [this] { lastSwap.start(); });
                }
            }
            return lastSwap.elapsed() >= forMs;
        });
    }

    // The rims of the cards whose ring breathes, in the window.
    QList<Rim> rims() {
        QList<Rim> found;
        for (MotionWindow* motion : motionsOf(window)) {
            for (QQuickItem* ring : motion->parentItem()->findChildren<QQuickItem*>(QStringLiteral("breathRing"))) {
                if (ring->isVisible()) {
                    found.append({ring->mapRectToScene(ring->boundingRect()), ring->property("cornerRadius").toDouble()});
                }
            }
        }
        return found;
    }

    // What the application's other shown windows cover of the main window, in its coordinates.
    QList<QRect> otherWindows() {
        QList<QRect> covered;
        const QRect main = serverGeometry(window);
        for (QWindow* other : QGuiApplication::topLevelWindows()) {
            if (other != window && other->isVisible()) {
                covered.append(other->frameGeometry().translated(-main.topLeft()));
            }
        }
        return covered;
    }

    QImage screen() {
        const QRect r = serverGeometry(window);
        return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    }

    // The X screen over the main window against the same moment drawn by the main window alone.
    struct Comparison {
        bool settled = false;
        bool childWasShown = false;
        Difference difference;
    };
    // A picture that differs once may be a change that landed between the two grabs (a cover
    // finished on a worker of a loaded machine, the backdrop's fade after it); a window drawn over
    // a layer differs every time. So a comparison that differs is taken again, up to three times
    // in all, and the last one counts.
    Comparison compare(const QString& name) {
        Comparison c = compareOnce(name);
        for (int again = 0; again < 2 && !(c.settled && same(c.difference)); ++again) {
            c = compareOnce(name);
        }
        return c;
    }
    Comparison compareOnce(const QString& name) {
        Comparison c;
        DriftClock::shared().freeze();
        c.settled = quiet();
        c.childWasShown = childShown();
        const bool childExisted = childExists();
        const QImage seen = screen();
        // With no motion window at all the screen is the main window's own drawing already.
        QImage alone = seen;
        if (childExisted) {
            gate->setWindowsAllowed(false);
            c.settled = c.settled && waitFor([&] { return !childExists(); }) && quiet();
            alone = screen();
            gate->setWindowsAllowed(true);
        }
        DriftClock::shared().thaw();
        c.difference = differenceOf(seen, alone, rims(), otherWindows());
        if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
            const QDir out(QString::fromLocal8Bit(dir));
            seen.save(out.filePath(QStringLiteral("motion-%1-screen.png").arg(name)));
            alone.save(out.filePath(QStringLiteral("motion-%1-alone.png").arg(name)));
        }
        return c;
    }

    // Opens something that may run an event loop of its own (a dialog, a native menu): the
    // comparison runs from inside it once `isOpen` holds, then `close` ends it.
    Comparison compareWhileOpen(const QString& name, const std::function<void()>& open,
                                const std::function<bool()>& isOpen, const std::function<void()>& close) {
        Comparison c;
        bool done = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done || !isOpen()) {
                return;
            }
            poll.stop();
            c = compare(name);
            close();
            done = true;
        });
        poll.start();
        open();
        if (!waitFor([&] { return done; })) {
            ADD_FAILURE() << name.toStdString() << " never opened";
        }
        return c;
    }

    MotionWindowGate* gate = nullptr;
    Url first;
    Url second;
    bool focused = false;
    QElapsedTimer lastSwap;
    long long mainSwaps = 0;
    QList<QQuickWindow*> hooked;
};

void key(const char* name) {
    xdotool({QStringLiteral("key"), QString::fromLatin1(name)});
}

void expectSame(const MotionStage::Comparison& c, const char* state) {
    EXPECT_TRUE(c.settled) << state << ": the windows never settled";
    EXPECT_TRUE(same(c.difference)) << state << ": the screen differs from the main window alone by "
                                     << c.difference.worst << " levels at " << c.difference.where.x() << ","
                                     << c.difference.where.y() << " (" << c.difference.pixels << " pixels)"
                                     << (c.childWasShown ? ", the motion window shown" : "");
}

struct MotionState {
    const char* name;
    // Brings the state about (or compares inside it, for what runs a loop of its own) and returns
    // the comparison; `leave` ends it.
    std::function<MotionStage::Comparison(MotionStage&)> enter;
    std::function<void(MotionStage&)> leave;
};

MotionStage::Comparison settleAndCompare(MotionStage& s, const char* name) {
    return s.compare(QString::fromLatin1(name));
}

std::function<MotionStage::Comparison(MotionStage&)> hud(const char* name, const char* text) {
    return [name, text](MotionStage& s) {
        s.player->hud()->show("info.circle", text);
        return settleAndCompare(s, name);
    };
}

void hudGone(MotionStage& s) {
    s.h.clock.advance(1.5);
    EXPECT_TRUE(waitFor([&] { return s.window->findChild<QObject*>(QStringLiteral("hud")) == nullptr &&
                           s.window->findChild<QObject*>(QStringLiteral("hudLeaving")) == nullptr; }));
}

std::function<MotionStage::Comparison(MotionStage&)> card(const char* name, ParamCard which) {
    return [name, which](MotionStage& s) {
        s.player->cards()->cardFlag(which, true);
        return settleAndCompare(s, name);
    };
}

void closeCard(MotionStage& s) {
    s.player->cards()->closeCard();
}

bool modalOpen() {
    return QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget()->isVisible();
}

void closeModal() {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->close();
    }
}

// A modal dialog over the window: compared from inside its loop; the play bar's thumbnail (beside
// the dialog) shows the same cover as before it opened.
MotionStage::Comparison dialogKeepsTheCovers(MotionStage& s, const char* name, const char* keys) {
    QQuickItem* thumb = shownItem(s.window->contentItem(), QStringLiteral("pillCoverImage"));
    EXPECT_NE(thumb, nullptr) << "no cover in the play bar's thumbnail";
    const QRect thumbRect = thumb ? sceneRect(thumb).toAlignedRect() : QRect();
    const QImage before = s.screen().copy(thumbRect);
    QImage during;
    const MotionStage::Comparison c = s.compareWhileOpen(
        QString::fromLatin1(name), [keys] { key(keys); }, modalOpen,
        [&] {
            during = s.screen().copy(thumbRect);
            closeModal();
        });
    const Difference thumbDifference = differenceOf(before, during, {}, {});
    EXPECT_LE(thumbDifference.worst, 2) << name << ": the play bar's thumbnail changed under the dialog by "
                                        << thumbDifference.worst << " levels (" << thumbDifference.pixels << " pixels)";
    return c;
}

// The pointer resting on the playing card (the card tilts towards it under its glow), and resting
// beside the card, over the ring's glow: the motion window keeps the card in both.
std::function<MotionStage::Comparison(MotionStage&)> pointerAt(const char* name, double acrossCard) {
    return [name, acrossCard](MotionStage& s) {
        const QList<Rim> rims = s.rims();
        EXPECT_FALSE(rims.isEmpty()) << "no breathing card";
        if (rims.isEmpty()) {
            return MotionStage::Comparison{};
        }
        const QRect frame = serverGeometry(s.window);
        const QRectF card = rims.first().rect;
        const QPointF at(card.left() + acrossCard * card.width(), card.center().y());
        xdotool({QStringLiteral("mousemove"), QString::number(frame.x() + qRound(at.x())),
                 QString::number(frame.y() + qRound(at.y()))});
        const MotionStage::Comparison c = settleAndCompare(s, name);
        EXPECT_TRUE(c.childWasShown) << name << ": the motion window gave the card up under the resting pointer";
        return c;
    };
}

const MotionState motionStates[] = {
    {"the pointer resting on the playing card", pointerAt("hover-card", 0.7), [](MotionStage& s) { s.restPointer(); }},
    {"the pointer resting beside the playing card", pointerAt("hover-beside", 1.06),
     [](MotionStage& s) { s.restPointer(); }},
    {"HUD 已拷贝曲目信息 (Ctrl+Shift+C)",
     [](MotionStage& s) {
         key("ctrl+shift+c");
         EXPECT_TRUE(waitFor([&] { return s.player->hud()->text() == QStringLiteral("已拷贝曲目信息"); }));
         return settleAndCompare(s, "hud-copied");
     },
     hudGone},
    {"HUD 已写入文件", hud("hud-written", "已写入文件"), hudGone},
    {"HUD 这个文件无法播放", hud("hud-unplayable", "这个文件无法播放"), hudGone},
    {"HUD 已载入 12 项", hud("hud-loaded", "已载入 12 项"), hudGone},
    {"the tag editor sheet",
     [](MotionStage& s) {
         s.player->library()->openTagEditor(QString::fromStdString(s.first.path()));
         return settleAndCompare(s, "tag-sheet");
     },
     [](MotionStage& s) { s.player->library()->closeTagEditor(); }},
    {"the shortcuts panel (Ctrl+/)",
     [](MotionStage& s) {
         key("ctrl+slash");
         EXPECT_TRUE(waitFor([&] { return s.player->window()->showShortcuts(); }));
         return settleAndCompare(s, "shortcuts");
     },
     [](MotionStage&) { key("Escape"); }},
    {"the cover viewer",
     [](MotionStage& s) {
         s.player->viewer()->toggleCoverViewer();
         s.glide();
         return settleAndCompare(s, "viewer");
     },
     nullptr},
    {"the cover viewer after a track change",
     [](MotionStage& s) {
         s.changeTrack(true);
         return settleAndCompare(s, "viewer-track-change");
     },
     [](MotionStage& s) {
         s.player->viewer()->closeCoverViewer();
         s.changeTrack(false);
     }},
    {"the loop card", card("card-loop", ParamCard::loop), closeCard},
    {"the speed and pitch card", card("card-speed", ParamCard::speedPitch), closeCard},
    {"the subtitle card", card("card-subtitle", ParamCard::subtitle), closeCard},
    {"the AutoEq card", card("card-autoeq", ParamCard::autoEq), closeCard},
    {"the menu bar's 播放 menu (a native menu)",
     [](MotionStage& s) {
         return s.compareWhileOpen(
             QStringLiteral("menubar-menu"), [&] { key("alt+p"); },
             [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
             [] {
                 if (QWidget* menu = QApplication::activePopupWidget()) {
                     menu->close();
                 }
             });
     },
     nullptr},
    {"the window's context menu (a native menu)",
     [](MotionStage& s) {
         const QRect frame = serverGeometry(s.window);
         return s.compareWhileOpen(
             QStringLiteral("context-menu"),
             [&] {
                 xdotool({QStringLiteral("mousemove"), QString::number(frame.x() + 200),
                          QString::number(frame.y() + 300)});
                 xdotool({QStringLiteral("click"), QStringLiteral("3")});
             },
             [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
             [] {
                 if (QWidget* menu = QApplication::activePopupWidget()) {
                     menu->close();
                 }
             });
     },
     [](MotionStage& s) { s.restPointer(); }},
    {"the jump-to-time dialog (Ctrl+J)",
     [](MotionStage& s) { return dialogKeepsTheCovers(s, "jump-dialog", "ctrl+j"); }, nullptr},
    {"the open dialog (Ctrl+O)",
     [](MotionStage& s) { return dialogKeepsTheCovers(s, "open-dialog", "ctrl+o"); }, nullptr},
    {"the lyrics strip",
     [](MotionStage& s) {
         s.changeTrack(true);
         if (!s.player->lyricsControl()->lyricsEnabled()) {
             s.player->lyricsControl()->toggleLyrics();
         }
         EXPECT_TRUE(waitFor([&] { return s.player->lyricsControl()->showsLyricsStrip() && s.player->lyricsControl()->hasLyrics(); }));
         return settleAndCompare(s, "lyrics-strip");
     },
     nullptr},
    {"the lyrics strip after a line change",
     [](MotionStage& s) {
         s.h.engine->doubles["time-pos"] = 5.5;
         runFrames(s.h, 6);
         return settleAndCompare(s, "lyrics-strip-next-line");
     },
     [](MotionStage& s) {
         s.player->lyricsControl()->toggleLyrics();
         s.changeTrack(false);
     }},
    {"the mini window",
     [](MotionStage& s) {
         s.player->window()->togglePinnedMini();
         s.glide();
         EXPECT_TRUE(waitFor([&] { return serverGeometry(s.window).height() < 300; }));
         const MotionStage::Comparison c = settleAndCompare(s, "mini");
         hudGone(s); // "迷你窗（置顶）"
         return c;
     },
     [](MotionStage& s) {
         s.player->window()->togglePinnedMini();
         s.glide();
         EXPECT_TRUE(waitFor([&] { return serverGeometry(s.window).height() > 500; }));
         hudGone(s); // "退出迷你窗"
     }},
    {"back from the mini window", [](MotionStage& s) { return settleAndCompare(s, "after-mini"); }, nullptr},
    {"a theme change",
     [](MotionStage& s) {
         s.player->theme()->chooseTheme(QStringLiteral("white"));
         return settleAndCompare(s, "theme");
     },
     nullptr},
    {"a resize",
     [](MotionStage& s) {
         xdotool({QStringLiteral("windowsize"), QString::number(s.window->winId()), QStringLiteral("1300"),
                  QStringLiteral("700")});
         EXPECT_TRUE(waitFor([&] { return serverGeometry(s.window).width() == 1300; }));
         return settleAndCompare(s, "resize");
     },
     nullptr},
};

} // namespace

TEST(MotionCoverWindow, TheScreenShowsWhatTheMainWindowAloneDrawsInEveryState) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MotionStage s;
    ASSERT_NE(s.window, nullptr);
    ASSERT_TRUE(s.exposed && s.focused);
    ASSERT_NE(s.gate, nullptr);
    ASSERT_TRUE(s.player->transport()->isPlaying());
    hudGone(s); // "已添加 2 项"

    // With nothing open the motion window draws the breath over the card, and nothing shows it.
    EXPECT_TRUE(waitFor([&] { return s.childShown(); })) << "the motion window never showed over the playing card";
    const MotionStage::Comparison rest = s.compare(QStringLiteral("rest"));
    EXPECT_TRUE(rest.childWasShown) << "the motion window was not shown with nothing open";
    expectSame(rest, "nothing open");

    for (const MotionState& state : motionStates) {
        SCOPED_TRACE(state.name);
        ASSERT_TRUE(s.activate()) << "the main window never took the focus back";
        const MotionStage::Comparison c = state.enter(s);
        expectSame(c, state.name);
        if (state.leave) {
            state.leave(s);
        }
        s.restPointer();
    }
    // Once all is closed again the motion window comes back.
    EXPECT_TRUE(waitFor([&] { return s.childShown(); })) << "the motion window never came back";
}
