// The process's hook points, made on first use.
#include "System/TestHooks/TestHooks.h"

#include "System/Prefs/Prefs.h"

namespace quarl {

TestHookPoints& TestHooks::shared() {
    static TestHookPoints hooks(Prefs::standard());
    return hooks;
}

} // namespace quarl
