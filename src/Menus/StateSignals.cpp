// StateSignals: the state-change signals menus and buttons follow, and their connection.
#include "Menus/StateSignals.h"

#include "Player/PlayerController.h"

#include <QMetaProperty>
#include <QQuickItem>

#include <algorithm>
#include <array>
#include <string_view>

namespace quarl::StateSignals {

namespace {

// State changes are the signals named "…Changed"; requests and news between the concerns are named
// for what happened and change state only through signals of that kind. Of the state changes,
// these fire with every frame or position step, or are drag and hover feedback no menu reads.
constexpr std::array<std::string_view, 16> frequent{
    "positionChanged",     "timeTextChanged",        "remainingTextChanged",   "isScrubbingChanged",
    "isBufferingChanged",  "trackSpectrumChanged",   "carouselChanged",        "sourceHiddenKeyChanged",
    "coverVersionChanged", "loopPreviewChanged",     "scanChanged",            "lyricsStripChanged",
    "chromeVisibleChanged", "dropInsertIndexChanged", "isDropTargetedChanged", "videoDropTargetedChanged",
};

// The open card's own.
constexpr std::array<std::string_view, 3> cardSignals{"activeCardChanged", "visibleCardChanged", "cardOpenChanged"};

bool isIgnored(const QMetaMethod& signal, Cards cards) {
    const QByteArray name = signal.name();
    const std::string_view text(name.constData(), static_cast<size_t>(name.size()));
    const auto listed = [text](const auto& list) { return std::find(list.begin(), list.end(), text) != list.end(); };
    return !text.ends_with("Changed") || listed(frequent) || (cards == Cards::left && listed(cardSignals));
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
