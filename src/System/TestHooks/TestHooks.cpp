#include "System/TestHooks/TestHooks.h"

#include "System/Prefs/Prefs.h"

namespace quarl {

TestHookPoints& TestHooks::shared() {
    static TestHookPoints hooks(Prefs::standard());
    return hooks;
}

} // namespace quarl
