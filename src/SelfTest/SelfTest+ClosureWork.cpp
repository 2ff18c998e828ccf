// SelfTest: the exit-table audit's blocks of a running recognition, the A-B loop, speed and pitch,
// the update window and play history.
#include "SelfTest/SelfTest.h"

namespace quarl {

using selftest::Task;

// No checks yet: the row fails, as an unchecked way out is no pass.
Task<> SelfTest::exitWorkBlock(ExitState state) {
    closureRow(state, false, "未实现检查");
    co_return;
}

} // namespace quarl
