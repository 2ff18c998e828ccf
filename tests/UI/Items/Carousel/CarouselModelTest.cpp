// The carousel's rows after queue changes: what the model shows equals a model built afresh over the
// same queue, and items appended behind the window leave its cards in place.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "UI/Items/Carousel/CarouselModel.h"
#include "Player/Queue/QueueControl.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quarl;
using namespace quarl::testing;

namespace {

// A model over the player as the view makes it.
std::unique_ptr<CarouselModel> modelOver(PlayerController& player) {
    auto model = std::make_unique<CarouselModel>();
    model->setPlayer(&player);
    model->componentComplete();
    return model;
}

// Every role of every row, as text, for comparing two models.
std::vector<std::vector<std::string>> shown(const CarouselModel& model) {
    std::vector<std::vector<std::string>> rows;
    const auto roles = model.roleNames();
    for (int r = 0; r < model.rowCount(); ++r) {
        std::vector<std::string> row;
        for (auto role = roles.keyBegin(); role != roles.keyEnd(); ++role) {
            row.push_back(roles.value(*role).toStdString() + "=" +
                          model.data(model.index(r), *role).toString().toStdString());
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(CarouselModel, AfterQueueChangesItShowsWhatAFreshModelShows) {
    struct Case {
        std::string name;
        bool keepsCards; // the rows that stay keep their cards (no reset)
        std::function<void(Harness&, PlayerController&)> change;
    };
    const std::vector<Case> cases{
        {"a folder appended in chunks", true,
         [](Harness& h, PlayerController& player) {
             for (int i = 0; i < 520; ++i) { // two chunks
                 h.file("folder/song " + std::to_string(i) + ".mp3");
             }
             player.queueing()->openListed({Url::fromFilePath(h.path("folder").string())}, false);
             while (player.queueing()->isListingFiles()) {
                 QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
             }
         }},
        {"one file appended", true,
         [](Harness& h, PlayerController& player) { openAndWait(player, {h.file("later.mp3")}, false); }},
        {"a file inserted before the shown rows", false,
         [](Harness& h, PlayerController& player) { player.queueing()->insert({h.file("first.mp3")}, 0); }},
        {"two shown items swapped", false, [](Harness&, PlayerController& player) { player.queueing()->move({2}, 1); }},
        {"a shown item removed", false, [](Harness&, PlayerController& player) { player.queueing()->remove(1); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Harness h;
        PlayerController& player = h.make();
        openAndWait(player, {h.file("a.mp3"), h.file("b.mp3"), h.file("c.mp3")}, true);
        const auto model = modelOver(player);
        ASSERT_GT(model->rowCount(), 0);
        int resets = 0;
        QObject::connect(model.get(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
        const auto before = shown(*model);

        k.change(h, player);

        EXPECT_EQ(shown(*model), shown(*modelOver(player)));
        if (k.keepsCards) {
            // The window grows behind its rows; the rows there before are as they were.
            EXPECT_EQ(resets, 0);
            const auto after = shown(*model);
            ASSERT_GE(after.size(), before.size());
            EXPECT_EQ(std::vector(after.begin(), after.begin() + static_cast<ptrdiff_t>(before.size())),
                      before);
        } else {
            // Other items at the rows' indices: the cards are made again for them.
            EXPECT_GE(resets, 1);
            EXPECT_NE(shown(*model), before);
        }
    }
}
