// SelfTest: the exit-table audit's blocks of playlist browsing and renaming, the theme reorder,
// file properties, the tag editor and the AutoEq brand list.
#include "SelfTest/SelfTest.h"

namespace quarl {

using selftest::Task;

// No checks yet: the row fails, as an unchecked way out is no pass.
Task<> SelfTest::exitLibraryBlock(ExitState state) {
    closureRow(state, false, "未实现检查");
    co_return;
}

} // namespace quarl
