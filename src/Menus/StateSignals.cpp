// StateSignals: the signals no menu or button reads, and the connection of all the others.
#include "Menus/StateSignals.h"

#include "Player/PlayerController.h"

#include <QMetaProperty>
#include <QQuickItem>

#include <algorithm>
#include <array>
#include <string_view>

namespace quarl::StateSignals {

namespace {

// The ones that fire with every frame or position step, requests to the views, the HUD and drag
// feedback, and the transport's news for the other concerns (the states they change have their
// own signals).
constexpr std::array<std::string_view, 35> ignored{
    "positionChanged",     "timeTextChanged",        "remainingTextChanged",   "isScrubbingChanged",
    "isBufferingChanged",  "trackSpectrumChanged",   "carouselChanged",        "sourceHiddenKeyChanged",
    "coverVersionChanged", "loopPreviewChanged",     "scanChanged",            "lyricsStripChanged",
    "changed",             "chromeVisibleChanged",   "dropInsertIndexChanged", "isDropTargetedChanged",
    "videoDropTargetedChanged", "revealRequested",   "settingsWindowRequested", "mainWindowFrontRequested",
    "openPanelRequested",  "subtitlePanelRequested", "coverViewerRequested",   "fullScreenToggleRequested",
    "windowAboveRequested", "itemBecameCurrent",     "itemStarted",            "playAsked",
    "edgeReached",         "fileLoaded",             "promotedToVideo",        "pauseReported",
    "videoAspectReported", "saveRequested",          "scanMoved",
};

// The open card's own.
constexpr std::array<std::string_view, 3> cardSignals{"activeCardChanged", "visibleCardChanged", "cardOpenChanged"};

bool isIgnored(const QMetaMethod& signal, Cards cards) {
    const QByteArray name = signal.name();
    const std::string_view text(name.constData(), static_cast<size_t>(name.size()));
    const auto listed = [text](const auto& list) { return std::find(list.begin(), list.end(), text) != list.end(); };
    return listed(ignored) || (cards == Cards::left && listed(cardSignals));
}

// The controller and its concern objects.
QList<QObject*> sources(PlayerController& player) {
    QList<QObject*> all{&player};
    const QMetaObject* meta = player.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isConstant() || !(property.metaType().flags() & QMetaType::PointerToQObject)) {
            continue;
        }
        QObject* concern = property.read(&player).value<QObject*>();
        if (concern && !qobject_cast<QQuickItem*>(concern) && !all.contains(concern)) {
            all << concern;
        }
    }
    return all;
}

} // namespace

QList<QMetaObject::Connection> connectAll(PlayerController& player, QObject* receiver, const QMetaMethod& method,
                                          Cards cards) {
    QList<QMetaObject::Connection> connections;
    for (QObject* source : sources(player)) {
        const QMetaObject* meta = source->metaObject();
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod signal = meta->method(i);
            if (signal.methodType() == QMetaMethod::Signal && !isIgnored(signal, cards)) {
                connections << QObject::connect(source, signal, receiver, method);
            }
        }
    }
    return connections;
}

} // namespace quarl::StateSignals
