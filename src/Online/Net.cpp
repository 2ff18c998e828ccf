/*
 * Builds one shared NetGate on first use and returns it afterwards.
 */
#include "Net.h"

#include "Prefs.h"

namespace quarl {

NetGate& Net::gate() {
    static NetGate gate(Prefs::simulateOffline());
    return gate;
}

} // namespace quarl
