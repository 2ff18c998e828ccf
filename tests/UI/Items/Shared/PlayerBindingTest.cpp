// The controller binding of the views' items and models: connections kept for one controller are
// cut when the holder turns to another (or none), and a controller that goes reads as none.
#include "Support/ControllerHarness.h"

#include "UI/Items/Shared/PlayerBinding.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

TEST(PlayerBinding, TurningToAnotherControllerCutsTheConnectionsOfTheOneBefore) {
    Harness first;
    Harness second;
    PlayerController& a = first.make();
    PlayerController& b = second.make();
    QObject receiver;
    int heard = 0;
    PlayerBinding binding;
    EXPECT_EQ(static_cast<PlayerController*>(binding), nullptr);
    ASSERT_TRUE(binding.rebind(&a));
    binding << QObject::connect(&a, &PlayerController::queueChanged, &receiver, [&] { ++heard; });
    emit a.queueChanged();
    EXPECT_EQ(heard, 1);

    // The same controller again: nothing is cut.
    EXPECT_FALSE(binding.rebind(&a));
    emit a.queueChanged();
    EXPECT_EQ(heard, 2);

    ASSERT_TRUE(binding.rebind(&b));
    EXPECT_EQ(binding->queueCount(), b.queueCount());
    emit a.queueChanged();
    EXPECT_EQ(heard, 2) << "the first controller's connection was cut";
    binding << QObject::connect(&b, &PlayerController::queueChanged, &receiver, [&] { ++heard; });
    ASSERT_TRUE(binding.rebind(nullptr));
    emit b.queueChanged();
    EXPECT_EQ(heard, 2);
}

TEST(PlayerBinding, AControllerThatGoesReadsAsNone) {
    Harness h;
    PlayerBinding binding;
    ASSERT_TRUE(binding.rebind(&h.make()));
    EXPECT_NE(static_cast<PlayerController*>(binding), nullptr);
    h.controller.reset();
    EXPECT_EQ(static_cast<PlayerController*>(binding), nullptr);
    EXPECT_TRUE(binding.rebind(&h.make()));
}
