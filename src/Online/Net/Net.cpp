// The process's one network gate, made on first use.
#include "Online/Net/Net.h"

#include "System/Prefs/Prefs.h"

namespace quarl {

NetGate& Net::gate() {
    static NetGate gate(Prefs::simulateOffline());
    return gate;
}

} // namespace quarl
