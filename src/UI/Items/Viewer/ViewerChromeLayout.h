#pragma once
// ViewerChromeLayout: where the cover viewer's chrome draws its texts, transport row and progress
// line, the QML value type "viewerChromeLayout".

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// The viewer layout's places and sizes for the chrome, in the view's points: the layout's scale,
// the three texts' origins and font sizes, the transport row (its box, the icon size and one
// control's hit width), the progress line (its origin, width and drawn thickness, and the height
// of its hit area) and the dark wash's height.
class ViewerChromeLayout {
    Q_GADGET
    QML_VALUE_TYPE(viewerChromeLayout)
    Q_PROPERTY(double scale MEMBER scale)
    Q_PROPERTY(double titleX MEMBER titleX)
    Q_PROPERTY(double titleY MEMBER titleY)
    Q_PROPERTY(double titleSize MEMBER titleSize)
    Q_PROPERTY(double artistX MEMBER artistX)
    Q_PROPERTY(double artistY MEMBER artistY)
    Q_PROPERTY(double artistSize MEMBER artistSize)
    Q_PROPERTY(double albumX MEMBER albumX)
    Q_PROPERTY(double albumY MEMBER albumY)
    Q_PROPERTY(double albumSize MEMBER albumSize)
    Q_PROPERTY(double icon MEMBER icon)
    Q_PROPERTY(double controlHit MEMBER controlHit)
    Q_PROPERTY(double rowX MEMBER rowX)
    Q_PROPERTY(double rowY MEMBER rowY)
    Q_PROPERTY(double rowWidth MEMBER rowWidth)
    Q_PROPERTY(double rowHeight MEMBER rowHeight)
    Q_PROPERTY(double progressX MEMBER progressX)
    Q_PROPERTY(double progressY MEMBER progressY)
    Q_PROPERTY(double progressWidth MEMBER progressWidth)
    Q_PROPERTY(double thickness MEMBER thickness)
    Q_PROPERTY(double hitHeight MEMBER hitHeight)
    Q_PROPERTY(double washHeight MEMBER washHeight)

public:
    double scale = 1;
    double titleX = 0;
    double titleY = 0;
    double titleSize = 0;
    double artistX = 0;
    double artistY = 0;
    double artistSize = 0;
    double albumX = 0;
    double albumY = 0;
    double albumSize = 0;
    double icon = 0;
    double controlHit = 0;
    double rowX = 0;
    double rowY = 0;
    double rowWidth = 0;
    double rowHeight = 0;
    double progressX = 0;
    double progressY = 0;
    double progressWidth = 0;
    double thickness = 0;
    double hitHeight = 0;
    double washHeight = 0;

    friend bool operator==(const ViewerChromeLayout&, const ViewerChromeLayout&) = default;
};

} // namespace quarl
