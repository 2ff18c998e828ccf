#pragma once
// assignNotify: stores a new value in an observable field and fires its change signal only when the
// value differs, the rule every property of the controller and its concerns follows.

#include <utility>

namespace quarl {

// `field` takes `value`; when it differed, `owner`'s `signal` (a no-argument signal) fires. Says
// whether it fired.
template <typename Owner, typename T, typename Signal> bool assignNotify(Owner& owner, T& field, T value, Signal signal) {
    if (field == value) {
        field = std::move(value);
        return false;
    }
    field = std::move(value);
    (owner.*signal)();
    return true;
}

} // namespace quarl
