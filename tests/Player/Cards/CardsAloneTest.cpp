// The cards concern built alone over its named dependencies (the queue model and a main window in
// memory): which open card shows before and after media was started, the chrome it asks for, and
// the text field focus a closed card gives back.
#include "Player/ConcernParts.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

using namespace quarl;
using namespace quarl::testing;

TEST(CardsAlone, ACardThatNeedsMediaShowsOnlyOnceMediaWasStarted) {
    for (const ParamCardRow& row : paramCards) {
        SCOPED_TRACE(std::string(row.text));
        ConcernParts parts;
        std::unique_ptr<CardControl> cards = parts.makeCards();
        cards->setActiveCard(row.card);
        EXPECT_EQ(cards->activeCard(), std::optional(row.card));
        EXPECT_EQ(cards->visibleCard().has_value(), !row.needsMedia);
        EXPECT_EQ(cards->cardOpen(), !row.needsMedia);
        cards->setHasMedia(true);
        EXPECT_EQ(cards->visibleCard(), std::optional(row.card));
        EXPECT_TRUE(cards->cardOpen());
        cards->setHasMedia(false);
        EXPECT_EQ(cards->cardOpen(), !row.needsMedia);
    }
}

TEST(CardsAlone, AnOpenCardHoldsTheChromeAndAClosedOneGivesBackTheFieldFocus) {
    ConcernParts parts;
    std::unique_ptr<CardControl> cards = parts.makeCards();
    QSignalSpy show(cards.get(), &CardControl::showChromeRequested);
    QSignalSpy poke(cards.get(), &CardControl::pokeChromeRequested);
    cards->setActiveCard(ParamCard::autoEq);
    EXPECT_EQ(show.count(), 1);
    EXPECT_EQ(poke.count(), 0);
    parts.windowState->textFocus = true;
    cards->closeOpenCard();
    EXPECT_EQ(poke.count(), 1);
    EXPECT_FALSE(parts.windowState->textFocus);
    EXPECT_EQ(parts.windowState->focusClears, 1);
    cards->closeOpenCard();
    EXPECT_EQ(poke.count(), 1) << "closing with none open announces nothing";
}
