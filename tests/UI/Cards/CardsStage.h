#pragma once
// CardsStage: the card test window over a real controller and engine playing a generated 200 s
// file, with helpers that send real pointer and keyboard input through xdotool.

#include "UI/Support/DrivenWindow.h"

#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "Engine/MPVEngine.h"
#include "Support/RealEngine.h"
#include "Player/Transport/TransportControl.h"

#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

namespace quarl::testing {

class CardsStage : public DrivenWindow {
public:
    Harness h;
    MPVEngine* mpv = nullptr;
    PlayerController* player = nullptr;
    QQmlApplicationEngine qml;
    QQuickWindow* window = nullptr;

    // Starts the controller over the real engine (no sound card: the null audio output), plays the
    // generated file and shows the window once the item's duration is known.
    bool start(bool withMedia = true) {
        const QString song = QString::fromStdString(h.path("song.flac").string());
        if (!makeTone(h.path("song.flac"), 440, 200, 8000)) {
            return false;
        }
        PlayerEnvironment env;
        env.clock = &h.clock;
        env.frames = &h.frames;
        env.prefs = &h.prefs;
        env.places = h.places;
        env.makeEngine = realEngine({{"vo", "null"}, {"video", "no"}, {"ao", "null"}}, &mpv);
        h.controller = std::make_unique<PlayerController>(std::move(env));
        player = h.controller.get();
        song_ = song;
        if (withMedia && !play()) {
            return false;
        }
        return showWindow(qml, QStringLiteral("qrc:/cardsstage/CardsStage.qml"), *player, window);
    }

    // Opens and plays the generated file; true once its duration is known.
    bool play() {
        openAndWait(*player, {Url::fromFilePath(song_.toStdString())}, true);
        return waitFor(
            [&] { return player->transport()->hasMedia() && player->transport()->durationSeconds() > 199; });
    }

    QQuickItem* item(const char* name) const { return findItem(window, name); }

    // Wheel notches: 4 turns away from the user (up), 5 toward (down).
    static void wheel(int button, int notches = 1) {
        xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(notches),
                 QString::number(button)});
    }
    static void type(const QString& text) {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
    }
    static void key(const QString& name) { xdotool({QStringLiteral("key"), name}); }

    // Clicks a field, waits for its keyboard focus, replaces its text by `text` and presses Return.
    bool typeInto(QQuickItem* field, const QString& text) {
        click(screenPoint(field));
        if (!waitFor([&] { return focusIsIn(field); })) {
            return false;
        }
        key(QStringLiteral("ctrl+a"));
        type(text);
        key(QStringLiteral("Return"));
        return true;
    }

    bool focusIsIn(QQuickItem* field) const {
        QQuickItem* focus = window->activeFocusItem();
        return focus && (focus == field || field->isAncestorOf(focus));
    }

    bool hoveredOnto(QQuickItem* field, const char* hoverProperty) {
        const QPoint at = screenPoint(field);
        for (int attempt = 0; attempt < 3; ++attempt) {
            movePointer(at + QPoint(attempt, 0));
            if (waitFor([&] { return property(field, hoverProperty).toBool(); }, 3000)) {
                return true;
            }
        }
        return false;
    }

    // Keeps a picture of the window for a person to look at when CARDS_SHOT_DIR names a folder.
    void keepShot(const QString& name) { keepWindowShot(window, "CARDS_SHOT_DIR", name); }

private:
    QString song_;
};

} // namespace quarl::testing
