// MotionTable: the named animations as the QML singleton "Motion" (an easing curve and a length each).
#include "UI/Items/Kit/MotionTable.h"

#include "PlayerCore/ViewMath/Shared/Motion.h"

#include <cmath>

namespace quarl {

namespace {

// QEasingCurve takes a plain function: one instantiation per named animation.
template <MotionName N> qreal progressOf(qreal fraction) { return Motion::progress(N, fraction); }

// The animation's name is baked in as a template argument because the function handed to
// setCustomType receives the time fraction alone and has nowhere to carry a name. The curve keeps
// a plain function pointer, so copies of it need nothing else kept alive.
template <MotionName N> QEasingCurve curveOf() {
    QEasingCurve curve;
    curve.setCustomType(&progressOf<N>);
    return curve;
}

// Motion::duration counts in seconds, QML animations in milliseconds. Rounding matters because the
// product can land just under a whole number: 349.99999 becomes 350 here, where a bare cast would
// cut it to 349.
int millisecondsOf(MotionName name) { return static_cast<int>(std::lround(Motion::duration(name) * 1000)); }

} // namespace

QEasingCurve MotionTable::curve(const QString& name) const {
    const auto motion = fromString<MotionName>(name.toStdString());
    if (!motion) {
        return QEasingCurve(QEasingCurve::Linear);
    }
    // A name known only at run time cannot be a template argument, so each case leads to the
    // getter that has it fixed at compile time.
    switch (*motion) {
    case MotionName::tab: return tab();
    case MotionName::press: return press();
    case MotionName::hover: return hover();
    case MotionName::lift: return lift();
    case MotionName::panel: return panel();
    case MotionName::toggle: return toggle();
    case MotionName::palette: return palette();
    case MotionName::themeChange: return themeChange();
    case MotionName::symbol: return symbol();
    }
    // Reached only by a MotionName without a case above. A new animation needs its own case, or it
    // plays linearly while duration(), which needs no case, still gives its real length.
    return QEasingCurve(QEasingCurve::Linear);
}

// Parses the name just as curve() does, so both accept the same texts.
int MotionTable::duration(const QString& name) const {
    const auto motion = fromString<MotionName>(name.toStdString());
    return motion ? millisecondsOf(*motion) : 0;
}

// Each getter builds a fresh curve from a fixed name, so repeated reads agree, as the CONSTANT
// properties require.
QEasingCurve MotionTable::tab() const { return curveOf<MotionName::tab>(); }
QEasingCurve MotionTable::press() const { return curveOf<MotionName::press>(); }
QEasingCurve MotionTable::hover() const { return curveOf<MotionName::hover>(); }
QEasingCurve MotionTable::lift() const { return curveOf<MotionName::lift>(); }
QEasingCurve MotionTable::panel() const { return curveOf<MotionName::panel>(); }
QEasingCurve MotionTable::toggle() const { return curveOf<MotionName::toggle>(); }
QEasingCurve MotionTable::palette() const { return curveOf<MotionName::palette>(); }
QEasingCurve MotionTable::themeChange() const { return curveOf<MotionName::themeChange>(); }
QEasingCurve MotionTable::symbol() const { return curveOf<MotionName::symbol>(); }
int MotionTable::tabDuration() const { return millisecondsOf(MotionName::tab); }
int MotionTable::pressDuration() const { return millisecondsOf(MotionName::press); }
int MotionTable::hoverDuration() const { return millisecondsOf(MotionName::hover); }
int MotionTable::liftDuration() const { return millisecondsOf(MotionName::lift); }
int MotionTable::panelDuration() const { return millisecondsOf(MotionName::panel); }
int MotionTable::toggleDuration() const { return millisecondsOf(MotionName::toggle); }
int MotionTable::paletteDuration() const { return millisecondsOf(MotionName::palette); }
int MotionTable::themeChangeDuration() const { return millisecondsOf(MotionName::themeChange); }
int MotionTable::symbolDuration() const { return millisecondsOf(MotionName::symbol); }

} // namespace quarl
