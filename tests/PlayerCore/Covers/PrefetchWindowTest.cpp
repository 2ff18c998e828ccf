// Tests of the prefetch window: five rows either side of a position, clamped to the queue.
#include "PlayerCore/Covers/PrefetchWindow.h"

#include <gtest/gtest.h>

using namespace quarl;

TEST(PrefetchWindow, FiveEitherSideClampedToTheQueue) {
    struct Case {
        int index, count;
        std::optional<PrefetchWindow> window;
    };
    for (const Case& c : {
             Case{0, 3, PrefetchWindow{0, 2}},
             Case{10, 30, PrefetchWindow{5, 15}},
             Case{29, 30, PrefetchWindow{24, 29}},
             Case{2, 1, PrefetchWindow{0, 0}},   // past the end but still near the last row
             Case{0, 0, std::nullopt},           // empty queue
             Case{40, 30, std::nullopt},         // so far past the end that no row is near
             Case{-6, 30, std::nullopt},
             Case{-5, 30, PrefetchWindow{0, 0}},
         }) {
        EXPECT_EQ(PrefetchWindow::around(c.index, c.count), c.window) << c.index << " of " << c.count;
    }
}
