// SelfTest: the exit-table audit's cover-viewer block.
#include "SelfTest/SelfTest.h"

namespace quarl {

using selftest::Task;

// No checks yet: the row fails, as an unchecked way out is no pass.
Task<> SelfTest::exitCoverViewerBlock() {
    closureRow(ExitState::coverViewer, false, "未实现检查");
    co_return;
}

} // namespace quarl
