#pragma once
// LayerPixels: whether the X screen shows a layer of the main window where the layer lies, and not
// something drawn over it (a motion window left over the card it breathes on). The screen in the
// layer's rectangle is grabbed once as it is and once with every motion window kept in the main
// window, the drift held at one moment; the two must agree.

#include "SelfTest/Task.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <string>

class QQuickWindow;

namespace quarl::selftest {

struct LayerPixels {
    bool found = false;   // the layer is shown with a size
    QRect rect;           // on the screen
    int differing = 0;    // pixels more than 48 levels apart in a channel
    int pixels = 0;
    bool passed = false;

    // Compares two grabs of the same rectangle: passes with under 1% of the pixels differing.
    static LayerPixels compare(const QImage& seen, const QImage& alone);
    // "（屏幕上 W×H 的层区域与主窗口自己画的相差 n/N 像素）" or why it was not compared.
    std::string detail(const std::string& layer) const;
};

// Looks at the layer of object name `layer` in `window` on the screen.
Task<LayerPixels> layerOnScreen(QQuickWindow* window, QString layer);

} // namespace quarl::selftest
