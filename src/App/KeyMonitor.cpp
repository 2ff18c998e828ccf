// The application-wide key and mouse monitor: who gets a key, the key-up, the mouse-move chrome
// poke and the main window's full-screen mirror.
#include "App/KeyMonitor.h"

#include "App/Windows/MainWindow.h"
#include "Menus/ShortcutRegistry.h"
#include "Player/PlayerController.h"
#include "Player/Cards/CardControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/ViewMath/Viewer/ViewerKeys.h"
#include "System/TestHooks/TestHooks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>

namespace quarl {

namespace {

constexpr Qt::KeyboardModifiers commandModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                                   Qt::MetaModifier;

// Shift, Control, Alt and Meta (Caps Lock and the keypad flag do not count).
Qt::KeyboardModifiers heldModifiers(const QKeyEvent* event) {
    return event->modifiers() & commandModifiers;
}

bool isPlain(const QKeyEvent* event) {
    return heldModifiers(event) == Qt::NoModifier;
}

// The key's character ignoring modifiers, lower-cased; empty for keys without one.
QString characters(const QKeyEvent* event) {
    const int key = event->key();
    if (key >= 0x20 && key < 0x7f) {
        return QString(QChar(key)).toLower();
    }
    return QString();
}

// Whether the object with keyboard focus is a text field or text view being edited.
bool isTextEntry(QObject* focus) {
    if (!focus) {
        return false;
    }
    return focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit") ||
           focus->inherits("QLineEdit") || focus->inherits("QTextEdit") || focus->inherits("QPlainTextEdit") ||
           focus->inherits("QAbstractSpinBox");
}

// A chord a text field uses for editing (moving or deleting by word, the clipboard, undo): while
// one is being typed in, these stay the field's, whatever the menus name.
bool isEditingChord(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    for (QKeySequence::StandardKey key : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
                                          QKeySequence::Redo, QKeySequence::SelectAll}) {
        if (event->matches(key)) {
            return true;
        }
    }
    return false;
}

// Whether the keyboard focus lies inside an open pop-over of a window (the theme picker): Escape
// then belongs to the pop-over first, which closes or leaves its own mode with it.
bool isInOpenPopup(QObject* focus) {
    for (auto* item = qobject_cast<QQuickItem*>(focus); item; item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem")) {
            return item->isVisible();
        }
    }
    return false;
}

bool isPopupEscape(const QKeyEvent* event) {
    return event->key() == Qt::Key_Escape && isPlain(event) && isInOpenPopup(QGuiApplication::focusObject());
}

// The settings, update and about windows, which Escape closes itself.
bool isClosableAuxiliary(const QWindow* window) {
    const QString id = window->objectName();
    return window->title() == QStringLiteral("检查更新") || id == QStringLiteral("update") ||
           id == QStringLiteral("about") ||
           id.contains(QStringLiteral("settings"), Qt::CaseInsensitive);
}

// Whether the window shows one of its own pop-overs (a QML menu, the track menu, the theme
// picker, a combo box's list): those sit on the window's overlay layer while open. Tooltips sit
// there too but take no keys, so they do not count.
bool showsPopup(const QWindow* window) {
    const auto* quick = qobject_cast<const QQuickWindow*>(window);
    if (!quick || !quick->contentItem()) {
        return false;
    }
    for (const QQuickItem* layer : quick->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay")) {
            continue;
        }
        for (const QQuickItem* item : layer->childItems()) {
            const QObject* popup = item->parent();
            if (item->inherits("QQuickPopupItem") && item->isVisible() &&
                !(popup && popup->inherits("QQuickToolTip"))) {
                return true;
            }
        }
    }
    return false;
}

// An open popup (a native menu, a completer's list, a window's QML menu or pop-over) or a modal
// dialog takes its own keys first: while one is open the player's keys do not act, so arrows move
// in the menu, Return and Space choose in it, Escape closes it and letters type into the dialog.
bool popupOrDialogHasKeys(const QWindow* window) {
    return QApplication::activePopupWidget() != nullptr || QGuiApplication::modalWindow() != nullptr ||
           showsPopup(QGuiApplication::focusWindow()) || showsPopup(window);
}

// Main-window test where both absent counts as the same.
bool isMainOrNone(const QWindow* window) {
    const QWindow* main = MainWindow::find();
    return window == main || MainWindow::is(window);
}

// The viewer's keys are its own while it shows and not once it has begun to leave.
bool viewerTakesKeys(const ViewerControl& viewer) { return viewer.isOpen() && !viewer.closing(); }

ViewerKeys::Key viewerKey(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape: return ViewerKeys::Key::escape;
    case Qt::Key_Left: return ViewerKeys::Key::left;
    case Qt::Key_Right: return ViewerKeys::Key::right;
    case Qt::Key_Down: return ViewerKeys::Key::down;
    case Qt::Key_Up: return ViewerKeys::Key::up;
    case Qt::Key_Space: return ViewerKeys::Key::space;
    default: return ViewerKeys::Key::other;
    }
}

ViewerKeys::Modifiers viewerModifiers(const QKeyEvent* event) {
    const Qt::KeyboardModifiers held = heldModifiers(event);
    return {held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier), held.testFlag(Qt::AltModifier),
            held.testFlag(Qt::MetaModifier)};
}

} // namespace

KeyMonitor::KeyMonitor(PlayerController& player, ShortcutRegistry& shortcuts, QObject* parent)
    : QObject(parent), player_(player), shortcuts_(shortcuts) {}

void KeyMonitor::install() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

bool KeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    // Each event is looked at once, where it reaches its window (items get it afterwards).
    if (!watched->isWindowType()) {
        if (event->type() == QEvent::ShortcutOverride) {
            // A menu shortcut must not take a key the player's dispatch handles.
            auto* key = static_cast<QKeyEvent*>(event);
            if (!popupOrDialogHasKeys(nullptr) && isPlayerKey(key) && !isPopupEscape(key)) {
                key->accept();
                return true;
            }
        }
        return false;
    }
    auto* window = static_cast<QWindow*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyDown(static_cast<QKeyEvent*>(event), window);
    case QEvent::KeyRelease:
        keyUp(static_cast<QKeyEvent*>(event));
        return false;
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!popupOrDialogHasKeys(window) && isPlayerKey(key) && !isPopupEscape(key)) {
            key->accept();
            return true;
        }
        return false;
    }
    case QEvent::MouseMove:
        player_.window()->pokeChrome();
        return false;
    case QEvent::WindowStateChange:
        if (MainWindow::is(window)) {
            player_.window()->setWindowFullScreen((window->windowStates() & Qt::WindowFullScreen) != 0);
        }
        return false;
    default:
        return false;
    }
}

void KeyMonitor::keyUp(QKeyEvent* event) {
    shortcuts_.release(event);
}

bool KeyMonitor::keyDown(QKeyEvent* event, QWindow* window) {
    if (popupOrDialogHasKeys(window)) {
        return false;
    }
    QWindow* keyWindow = QGuiApplication::focusWindow();
    if (!keyWindow) {
        keyWindow = window;
    }
    // An open pop-over takes Escape before the player's exits.
    if (isPopupEscape(event)) {
        return false;
    }
    // The cover viewer takes its keys first while it is shown over the main window. Once it is on its
    // way out (its fly-out, or the full screen it leaves first) the keys are the window's again.
    if (viewerTakesKeys(*player_.viewer()) && isMainOrNone(keyWindow)) {
        if (player_.viewer()->viewerHandleKey(viewerKey(event), characters(event).toStdString(),
                                              viewerModifiers(event), event->key())) {
            return true;
        }
    }
    // A text field keeps its editing chords and its single keys; Escape leaves a layer over it.
    // Its other chords are the table's, as everywhere.
    if (isTextEntry(QGuiApplication::focusObject())) {
        if (isPlain(event)) {
            return fieldEscape(event, keyWindow);
        }
        if (isEditingChord(event)) {
            return false;
        }
        return shortcuts_.dispatch(event, KeyPlace::fields);
    }
    // An auxiliary window (settings, update, about) closes on its Escape.
    if (event->key() == Qt::Key_Escape && isPlain(event) && keyWindow && !MainWindow::is(keyWindow) &&
        keyWindow != MainWindow::find() && isClosableAuxiliary(keyWindow)) {
        const QString id = keyWindow->objectName().isEmpty() ? QStringLiteral("-") : keyWindow->objectName();
        TestHooks::log(("  Esc 关掉附属窗口「" + keyWindow->title() + "」（" + id + "）").toStdString());
        keyWindow->close();
        return true;
    }
    return shortcuts_.dispatch(event, place());
}

bool KeyMonitor::fieldEscape(QKeyEvent* event, QWindow* keyWindow) {
    QObject* focus = QGuiApplication::focusObject();
    // Escape leaves an open card, the shortcuts panel, the tag editor or a playlist's renaming even
    // from its text field.
    const bool leavable = player_.cards()->activeCard() || player_.window()->showShortcuts() ||
                          player_.library()->tagEditorItemID() || player_.library()->renamingPlaylistID();
    if (event->key() != Qt::Key_Escape || !isMainOrNone(keyWindow) || !leavable) {
        // Everything else belongs to the field: the player's single keys do not act while typing.
        return false;
    }
    // The layer goes first, then the focus: a field that saves when it loses focus (a
    // playlist's name) must find its editing already cancelled, or Escape would keep the typed
    // text and then leave the next layer too.
    // A field of a card that stays open (Escape left a page inside it) keeps the keys: what
    // is typed next must not reach the player's shortcuts.
    QPointer<QQuickItem> item = qobject_cast<QQuickItem*>(focus);
    const std::optional<ParamCard> card = player_.cards()->activeCard();
    shortcuts_.dispatch(event, KeyPlace::fields);
    const bool cardStays = card && player_.cards()->activeCard() == card;
    if (item && !(cardStays && item->isVisible() && item->isEnabled())) {
        item->setFocus(false);
    }
    return true;
}

KeyPlace KeyMonitor::place() const {
    if (player_.window()->isPinnedMini()) {
        return KeyPlace::mini;
    }
    if (player_.isVideo() && player_.window()->tab() == MainTab::nowPlaying &&
        !player_.window()->videoStageDismissed()) {
        return KeyPlace::video;
    }
    return KeyPlace::main;
}

bool KeyMonitor::isPlayerKey(const QKeyEvent* event) const {
    // While the cover viewer is shown, the keys it takes are its own, not a menu shortcut's.
    if (viewerTakesKeys(*player_.viewer()) &&
        ViewerKeys::decide(viewerKey(event), characters(event).toStdString(), viewerModifiers(event)).consumed()) {
        return true;
    }
    if (isTextEntry(QGuiApplication::focusObject())) {
        return !isPlain(event) && !isEditingChord(event) && shortcuts_.takes(event, KeyPlace::fields);
    }
    // The Escape of an auxiliary window is taken too (it closes the window).
    return shortcuts_.takes(event, place()) || (event->key() == Qt::Key_Escape && isPlain(event));
}

} // namespace quarl
