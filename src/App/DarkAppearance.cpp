// DarkAppearance: Fusion with the player's dark palette.
#include "App/DarkAppearance.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace quarl {

void applyDarkAppearance(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QColor window(30, 30, 34);
    const QColor greyed(120, 120, 128);
    QPalette dark;
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, QColor(236, 236, 240));
    dark.setColor(QPalette::Base, QColor(22, 22, 26));
    dark.setColor(QPalette::AlternateBase, QColor(36, 36, 42));
    dark.setColor(QPalette::ToolTipBase, QColor(44, 44, 50));
    dark.setColor(QPalette::ToolTipText, QColor(236, 236, 240));
    dark.setColor(QPalette::Text, QColor(236, 236, 240));
    dark.setColor(QPalette::Button, QColor(40, 40, 46));
    dark.setColor(QPalette::ButtonText, QColor(236, 236, 240));
    dark.setColor(QPalette::Highlight, QColor(90, 110, 200));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Disabled, QPalette::Text, greyed);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, greyed);
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, greyed);
    // Fusion etches a greyed text with the disabled "light" colour one pixel down and right; the
    // light palette's white there made greyed rows brighter than live ones on the dark menus. In
    // the window's own colour the etching does not show.
    dark.setColor(QPalette::Disabled, QPalette::Light, window);
    app.setPalette(dark);
}

} // namespace quarl
