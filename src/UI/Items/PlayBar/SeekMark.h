#pragma once
// SeekMark: one section mark under the seek bar's track, the QML value type "seekMark".

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// Where the mark starts and how wide it is, in points along the bar on the pixel grid, and whether
// it marks a chorus (drawn in the accent) or another repeated passage (drawn in the ink).
class SeekMark {
    Q_GADGET
    QML_VALUE_TYPE(seekMark)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(bool chorus MEMBER chorus)

public:
    double x = 0;
    double width = 0;
    bool chorus = false;

    friend bool operator==(const SeekMark&, const SeekMark&) = default;
};

} // namespace quarl
