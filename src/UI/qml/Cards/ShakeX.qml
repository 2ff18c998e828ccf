// The horizontal shake of a refused entry: two swings of 5 points to each side as `amount` runs
// from 0 to 1 (or back), at rest at both ends.
import QtQuick
import QuarlPlayer

Translate {
    property real amount: 0
    x: amount === 0 || amount === 1 ? 0 : CardMath.shakeOffset(amount)
}
