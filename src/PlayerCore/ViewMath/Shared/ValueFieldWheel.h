#pragma once
// ValueFieldWheel: turns the scroll-wheel deltas over a typed-value field into single steps.

namespace quarl {

// One field's wheel accumulator, made fresh (at 0) each time the pointer enters the field. A
// mouse notch counts 1, precise (trackpad) deltas count a tenth of their points; once the sum
// reaches 1 either way it gives one step and starts again from 0 (the excess is dropped).
class ValueFieldWheel {
public:
    // The step of one wheel event: +1, −1 or 0. `deltaY` is in notches for a mouse wheel and in
    // points for precise deltas. Non-finite deltas are ignored.
    int feed(double deltaY, bool precise);
    double pending() const { return sum_; }

private:
    double sum_ = 0;
};

} // namespace quarl
