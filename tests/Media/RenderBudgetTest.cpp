// Tests of the render budget: charges that fit run together, others wait in line, and every charge
// comes back.
#include "Media/RenderBudget.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace quarl;

namespace {

// Waits (yielding) until `count` callers wait in the budget's line.
void untilWaiting(const RenderBudget& budget, uint64_t count) {
    // There is no timeout, so a caller that never joins the line hangs the test instead of failing
    // it.
    while (budget.waiting() < count) {
        std::this_thread::yield();
    }
}

} // namespace

TEST(RenderBudget, ChargesThatFitRunTogetherAndComeBack) {
    RenderBudget budget(100);
    {
        // 40 + 60 fills the budget of 100 exactly, which still counts as fitting. Both are taken
        // on this thread, so a wait here could never end.
        const RenderBudget::Charge a = budget.take(40);
        const RenderBudget::Charge b = budget.take(60);
        EXPECT_EQ(budget.charged(), 100);
        EXPECT_EQ(budget.waiting(), 0u);
    }
    EXPECT_EQ(budget.charged(), 0);
    // Negative asks charge nothing.
    const RenderBudget::Charge none = budget.take(-5);
    EXPECT_EQ(budget.charged(), 0);
}

TEST(RenderBudget, AChargeThatDoesNotFitWaitsForTheOthers) {
    RenderBudget budget(100);
    // Held in an optional so that reset() can give the charge back at a chosen moment.
    std::optional<RenderBudget::Charge> held(budget.take(70));
    std::mutex lock;
    std::vector<std::string> events;
    std::thread second([&] {
        // 70 + 50 is over 100, so this waits. It must come before the lock: waiting with the lock
        // held would block the main thread before it reaches held.reset().
        const RenderBudget::Charge charge = budget.take(50);
        std::lock_guard<std::mutex> guard(lock);
        events.push_back("second runs with " + std::to_string(budget.charged()));
    });
    untilWaiting(budget, 1);
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_TRUE(events.empty());
        // Recorded before the charge is released, so the order of the two events does not depend
        // on thread timing.
        events.push_back("first done");
    }
    held.reset();
    second.join();
    EXPECT_EQ(events, (std::vector<std::string>{"first done", "second runs with 50"}));
    EXPECT_EQ(budget.charged(), 0);
}

TEST(RenderBudget, AChargeLargerThanTheBudgetRunsAloneAndWaitersKeepTheirOrder) {
    RenderBudget budget(100);
    std::optional<RenderBudget::Charge> small(budget.take(10));
    std::mutex lock;
    std::vector<std::string> order;
    auto taker = [&](std::string name, int64_t bytes) {
        // The name and size are copied because the parameters are gone once taker returns, while
        // the thread may still be running.
        return std::thread([&, name, bytes] {
            // Declared before the guard, so it is destroyed after it: the entry is written before
            // the charge goes back and the next waiter can run.
            const RenderBudget::Charge charge = budget.take(bytes);
            std::lock_guard<std::mutex> guard(lock);
            order.push_back(name + " " + std::to_string(budget.charged()));
        });
    };
    std::thread big = taker("big", 500); // waits for the small one, then runs alone
    // Makes sure the big one is in line before the next thread starts.
    untilWaiting(budget, 1);
    std::thread after = taker("after", 5); // would fit now, but comes after the big one
    untilWaiting(budget, 2);
    EXPECT_TRUE(order.empty());
    small.reset();
    big.join();
    after.join();
    ASSERT_EQ(order.size(), 2u);
    // The full 500 is charged, not cut to 100, and neither the 10 nor the 5 is held beside it.
    EXPECT_EQ(order[0], "big 500");
    EXPECT_EQ(order[1], "after 5");
    EXPECT_EQ(budget.charged(), 0);
}

TEST(RenderBudget, AChargeComesBackWhenTheRenderingThrows) {
    RenderBudget budget(100);
    // Unwinding destroys the charge before the exception is caught.
    EXPECT_THROW(
        {
            const RenderBudget::Charge charge = budget.take(100);
            throw std::runtime_error("failed rendering");
        },
        std::runtime_error);
    EXPECT_EQ(budget.charged(), 0);
    // A moved charge is returned once.
    {
        // Both objects are destroyed at the end of the block, but only one may give back the 30.
        RenderBudget::Charge first = budget.take(30);
        const RenderBudget::Charge moved(std::move(first));
        EXPECT_EQ(budget.charged(), 30);
    }
    EXPECT_EQ(budget.charged(), 0);
}
