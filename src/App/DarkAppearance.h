#pragma once
// DarkAppearance: the dark look of the application's own widgets (menus, dialogs), whatever the
// desktop uses.

class QApplication;

namespace quarl {

// Sets the Fusion style and a dark palette on the application. Greyed entries (a menu's disabled
// rows) are drawn dimmer than live ones, flat, without the light etching Fusion adds under them.
void applyDarkAppearance(QApplication& app);

} // namespace quarl
