/*
 * Makes the process's one set of hook points on first use, over the standard user defaults.
 */
#include "TestHooks.h"

#include "Prefs.h"

namespace quarl {

TestHookPoints& TestHooks::shared() {
    static TestHookPoints hooks(Prefs::standard());
    return hooks;
}

} // namespace quarl
