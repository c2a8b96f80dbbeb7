// The start/foreground date answer: the review present, the away bonus and its window, the
// four cooldowns and two boosts restored from their stamps against the server's clock, and
// the answers that are not a date.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "game/online/server_date.h"
#include "game/scene/draw_order.h"
#include "online_fixture.h"

namespace online_test {
namespace {

// A stored PRESENT of 1 is worth 10000, so 1000 becomes 11000. The run has no server, which shows
// that the payment does not hang on a date answer. Scene and save are both checked, because a
// present paid but not cleared on disk would be paid again on the next start.
TEST_F(Online, ThePresentIsPaidOnceEvenWithTheServerDown) {
  GameScene* g = play({{"PRESENT", 1}, {"MONEY", 1000}});
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->online.noDateFlg) << "no server";
  EXPECT_EQ(g->moneyExp.money, 11000);
  EXPECT_EQ(saved("MONEY"), 11000);
  EXPECT_EQ(saved("PRESENT"), 0);
  const auto s = sounds();
  EXPECT_EQ(std::count(s.begin(), s.end(), "sound/Money.ogg"), 1);

  // Plays a return to the foreground, the other moment at which the present is looked for. PRESENT
  // is 0 by now, so two further frames must add nothing.
  neko::CommonItem::sharedCommonItem().foregroundFlg = 1;
  frames(2);
  EXPECT_EQ(g->moneyExp.money, 11000);
}

TEST_F(Online, ThePresentStopsAtTheMoneyCap) {
  // 999994999 + 10000 would be 1000004999, so the sum is cut to 999999999 and part of the present
  // is lost.
  GameScene* g = play({{"PRESENT", 1}, {"MONEY", 999994999}});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->moneyExp.money, 999999999);
}

TEST_F(Online, TheAwayBonusWindowIsBuiltHiddenWhereItBelongs) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  const float w = g->geometry.visibleSize.width;
  const float c = g->geometry.winCenterY;
  EXPECT_EQ(g->online.foreMWin->getImageFile(), "back/NWindow.png");
  EXPECT_EQ(g->online.foreMWin->getPosition(), engine::Vec2(w / 2, c));
  EXPECT_EQ(g->online.foreMWin->getLocalZOrder(), neko::z::kForeMWin);
  // Both labels are anchored at their right middle, so a longer number grows to the left and its
  // right edge stays put on the window picture.
  const std::pair<engine::Label*, engine::Vec2> labels[] = {
      {g->online.foreMCntLabel, {w / 2 - 105, c + 95}},
      {g->online.foreMMoneyLabel, {w / 2 + 100, c - 36}}};
  for (const auto& [label, at] : labels) {
    EXPECT_EQ(label->getPosition(), at);
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(1, 0.5f));
    EXPECT_EQ(label->getColor(), engine::Color3B::white());
    EXPECT_EQ(label->getString(), "");
    EXPECT_EQ(label->getLocalZOrder(), neko::z::kForeMParts);
    EXPECT_FALSE(label->isVisible());
  }
  const engine::MenuItemImage* close = button(g->online.foreMCloseBtn);
  EXPECT_EQ(close->getNormalImage(), "back/Menu/ButtonClose.png");
  EXPECT_EQ(close->getPressedImage(), "back/Menu/ButtonClose_Push.png");
  EXPECT_EQ(close->getHandlerName(), "tapForeMGetClose");
  // The button's centre lies 75 above the window's lower edge, so the expected place follows the
  // height of the picture.
  EXPECT_EQ(close->getPosition(),
            engine::Vec2(w / 2, c - g->online.foreMWin->getContentSize().height / 2 + 75));
  EXPECT_EQ(g->online.foreMCloseBtn->getLocalZOrder(), neko::z::kForeMParts);
  EXPECT_FALSE(g->online.foreMWin->isVisible());
  EXPECT_FALSE(g->online.foreMCloseBtn->isVisible());
}

// One entry fee per whole ten minutes away, at most 30; paid before the answer is looked
// at, so a failed answer pays too.
TEST_F(Online, TheAwayBonusPaysOneFeePerTenMinutesUpToThirty) {
  GameScene* g = playQuiet({{"HYOBAN", 10}, {"MONEY", 0}});
  ASSERT_NE(g, nullptr);
  // The amounts below are multiples of this fee, so a different price would make every later
  // figure meaningless; hence the assert.
  ASSERT_EQ(g->moneyExp.entryPrice, 1000);
  struct Case {
    double away;
    int periods;  // 0: no bonus
  };
  // Seconds are divided by 600 and rounded down: 599 gives 0, 1199 still gives 1, 3000 gives 5.
  // Five hours are exactly 30 periods, and 36000 s would be 60 but is held at 30.
  const Case cases[] = {{599, 0}, {600, 1}, {1199, 1}, {3000, 5}, {5 * 3600, 30}, {36000, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE("away " + std::to_string(c.away) + " s");
    // One scene serves all the cases and its money keeps growing, so every payment is measured
    // from the balance at the start of its round.
    const int before = g->moneyExp.money;
    dateAnswerAfter(c.away);
    const auto evs = allEvents();
    if (c.periods == 0) {
      EXPECT_EQ(g->moneyExp.money, before);
      EXPECT_FALSE(g->online.foreMWin->isVisible());
      EXPECT_GT(store().getDoubleForKey("BEFOREFOREGROUND", 0), 1.0) << "kept for later";
      continue;
    }
    const int amount = 1000 * c.periods;
    EXPECT_EQ(g->moneyExp.money, before + amount);
    EXPECT_EQ(saved("MONEY"), before + amount);
    // The default of -1 tells a stored 0 from a missing key: the payment must write the 0 that
    // marks the absence as used up.
    EXPECT_EQ(store().getDoubleForKey("BEFOREFOREGROUND", -1), 0);
    EXPECT_EQ(g->online.foreMCntLabel->getString(), std::to_string(c.periods));
    EXPECT_EQ(g->online.foreMMoneyLabel->getString(), std::to_string(amount));
    EXPECT_EQ(soundPaths(evs), std::vector<std::string>{"sound/Money.ogg"});
    EXPECT_TRUE(g->flags.windowOpen);
    EXPECT_TRUE(g->hud.winMask->isVisible());
    EXPECT_TRUE(g->online.foreMWin->isVisible());
    EXPECT_FALSE(g->online.foreMCloseBtn->isVisible()) << "until the pop-in ends";
    // The gain floats over the reception.
    bool floated = false;
    // The floating text has no member to reach it by, so it is looked for among the scene's
    // children. They are of mixed kinds, and the type test must come before the cast.
    for (const engine::Node* n : g->getChildren()) {
      if (n->type() != engine::NodeType::Label) continue;
      const auto* l = static_cast<const engine::Label*>(n);
      floated = floated || l->getString() == "+" + std::to_string(amount) + "円";
    }
    EXPECT_TRUE(floated);
    // The numbers and the close button appear when the pop-in is over, so they are checked after
    // its full length.
    run(kPopIn);
    EXPECT_TRUE(g->online.foreMCntLabel->isVisible());
    EXPECT_TRUE(g->online.foreMMoneyLabel->isVisible());
    EXPECT_TRUE(g->online.foreMCloseBtn->isVisible());

    // One absence pays once.
    const engine::HttpResponse again = answer("20240501|120000");
    // A second answer arrives with the window still up. The stamp is already 0, so the balance
    // must not move.
    g->online.responceGetDate(http(), &again);
    EXPECT_EQ(g->moneyExp.money, before + amount);

    // Closing also readies the next round, which expects the window to be hidden when no bonus is
    // due and windowOpen to be set by the bonus itself.
    g->online.tapForeMGetClose(nullptr);
    EXPECT_FALSE(g->online.foreMWin->isVisible());
    EXPECT_FALSE(g->online.foreMCloseBtn->isVisible());
    EXPECT_FALSE(g->online.foreMCntLabel->isVisible());
    EXPECT_FALSE(g->hud.winMask->isVisible());
    EXPECT_FALSE(g->flags.windowOpen);
    EXPECT_TRUE(soundPaths(allEvents()).empty()) << "the close plays no sound";
  }
}

TEST_F(Online, NoAwayBonusOnAFirstStartOrDuringTheTour) {
  // Money starts at 0, so a wrongly paid bonus of whatever size shows up in the balance.
  GameScene* g = playQuiet({{"MONEY", 0}});
  ASSERT_NE(g, nullptr);
  // Never left: "BEFOREFOREGROUND" is 0.
  store().setDoubleForKey("BEFOREFOREGROUND", 0);
  const engine::HttpResponse r = answer("20240501|120000");
  g->online.responceGetDate(http(), &r);
  EXPECT_EQ(g->moneyExp.money, 0);
  EXPECT_FALSE(g->online.foreMWin->isVisible());

  // 3600 s would otherwise pay six periods. During the tour the bonus is put off, not dropped:
  // nothing is paid and the stamp of leaving stays.
  g->flags.tutorialFlg = true;
  dateAnswerAfter(3600);
  EXPECT_EQ(g->moneyExp.money, 0);
  EXPECT_FALSE(g->online.foreMWin->isVisible());
  EXPECT_GT(store().getDoubleForKey("BEFOREFOREGROUND", 0), 1.0) << "kept for later";
  g->flags.tutorialFlg = false;
}

// The close gives the board back, opening a level-up that waited (which then keeps the
// board blocked); over another window it leaves that window's mask and windowOpen.
TEST_F(Online, TheAwayBonusCloseOpensAWaitingLevelUpAndLeavesAWindowBeneath) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  dateAnswerAfter(600);
  run(kPopIn);
  // Each flag is raised alone and lowered again, so a close that ignores one of them fails for
  // that flag. While one is up the tap does nothing and the window stays.
  for (bool neko::SceneFlags::*flag :
       {&neko::SceneFlags::newNekoWinOpen, &neko::SceneFlags::tapLock, &neko::SceneFlags::busyFlg,
        &neko::SceneFlags::dougaPlaying}) {
    g->flags.*flag = true;
    g->online.tapForeMGetClose(nullptr);
    EXPECT_TRUE(g->online.foreMWin->isVisible());
    g->flags.*flag = false;
  }
  // Enough experience for the level is earned while the bonus window is open, so the level-up has
  // to wait in levelUpPending until the close picks it up.
  g->moneyExp.addExpPoint(g->moneyExp.expNeeded(1));
  ASSERT_TRUE(g->flags.levelUpPending);
  g->online.tapForeMGetClose(nullptr);
  EXPECT_FALSE(g->online.foreMWin->isVisible());
  EXPECT_FALSE(g->flags.levelUpPending);
  EXPECT_TRUE(g->levelUp.levelUpAnime->isVisible());
  EXPECT_TRUE(g->flags.windowOpen) << "the level-up window stands";
  // The board is free again only after this second close, since the level-up took over windowOpen
  // from the bonus window.
  g->levelUp.tapLevelUpClose(nullptr);
  EXPECT_FALSE(g->flags.windowOpen);

  // Over the open menu: the menu keeps its mask and windowOpen.
  openMenuNow();
  dateAnswerAfter(1200);
  run(kPopIn);
  // Here the close must hide its own window and nothing more: the mask and windowOpen belong to
  // the menu, which gives them back in tapMenuClose.
  g->online.tapForeMGetClose(nullptr);
  EXPECT_FALSE(g->online.foreMWin->isVisible());
  EXPECT_TRUE(g->menuWindow.menuWin->isVisible());
  EXPECT_TRUE(g->hud.winMask->isVisible());
  EXPECT_TRUE(g->flags.windowOpen);
  g->menuWindow.tapMenuClose(nullptr);
  EXPECT_FALSE(g->flags.windowOpen);
}

// The away bonus opens over a level-up window, the level-up is closed first and a second
// bonus comes while the first still shows: its close must not keep windowOpen and the mask
// for the window that is gone, or the board and the menu button stay dead for good.
TEST_F(Online, TheAwayBonusOutlivingTheWindowBeneathLeavesNothingOpen) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  // No window is open this time, so the level-up shows at once and is the window beneath when the
  // bonus arrives.
  g->moneyExp.addExpPoint(g->moneyExp.expNeeded(1));
  run(kPopIn);
  ASSERT_TRUE(g->levelUp.levelUpAnime->isVisible());
  dateAnswerAfter(600);
  run(kPopIn);
  ASSERT_TRUE(g->online.foreMWin->isVisible());
  g->levelUp.tapLevelUpClose(nullptr);
  // The second bonus finds the first one's window still showing but the level-up gone. What was
  // noted about a window beneath at the first opening no longer holds, and the close has to go by
  // the present state.
  dateAnswerAfter(1200);
  run(kPopIn);
  ASSERT_TRUE(g->online.foreMWin->isVisible());
  g->online.tapForeMGetClose(nullptr);
  EXPECT_FALSE(g->online.foreMWin->isVisible());
  EXPECT_FALSE(g->hud.winMask->isVisible());
  EXPECT_FALSE(g->flags.windowOpen);
  // Opening the menu proves the release in practice, as a leftover windowOpen would make the
  // button ignore the tap.
  g->menuWindow.tapMenu(nullptr);
  EXPECT_TRUE(g->menuWindow.menuWin->isVisible()) << "the menu button works again";
}

// now = 2024-05-01 12:00:00 on the server's clock.
TEST_F(Online, CooldownsAndBoostsAreRestoredFromTheirStampsAgainstTheServerClock) {
  GameScene* g = playQuiet({{"HYOBAN", 10}});
  ASSERT_NE(g, nullptr);
  // The timer is a pointer to member, so one loop can check whichever countdown a row is about;
  // left is the number of seconds it must hold after the answer.
  struct Case {
    const char* name;
    const char* prefix;  // the stamp keys: prefix + "DT", prefix + "TM"
    std::string date, time;
    double neko::Online::*timer;
    double left;
  };
  // What is left is the full length minus the stamp's age, never below 0. The lengths are 3 h for
  // D1, 5 h for D2, 24 h for D3 and T1, and 300 s for both boosts. D3 stamped at 23:59:59 is 43201
  // s old at noon, so 86400 - 43201 = 43199 remain. A stamp later than now, or with one half
  // unset, counts as ready rather than as a long wait.
  const Case cases[] = {
      {"D1 exactly 3 h old", "INSENTD1", "20240501", "090000", &neko::Online::insentD1Sec, 0},
      {"D1 a second younger", "INSENTD1", "20240501", "090001", &neko::Online::insentD1Sec, 1},
      {"D1 never used", "INSENTD1", "0", "0", &neko::Online::insentD1Sec, 0},
      {"D1 half a stamp", "INSENTD1", "20240501", "0", &neko::Online::insentD1Sec, 0},
      {"D1 after now", "INSENTD1", "20240501", "120001", &neko::Online::insentD1Sec, 0},
      {"D2 an hour old", "INSENTD2", "20240501", "110000", &neko::Online::insentD2Sec, 14400},
      {"D3 a day old", "INSENTD3", "20240430", "120000", &neko::Online::insentD3Sec, 0},
      {"D3 over midnight", "INSENTD3", "20240430", "235959", &neko::Online::insentD3Sec, 43199},
      {"T1 over a month's end", "INSENTT1", "20240430", "130000", &neko::Online::insentT1Sec, 3600},
      {"T1 next year", "INSENTT1", "20250101", "000000", &neko::Online::insentT1Sec, 0},
      {"speed-up 100 s ago", "SPEEDUPSTART", "20240501", "115820", &neko::Online::speedUpSec, 200},
      {"speed-up 299 s ago", "SPEEDUPSTART", "20240501", "115501", &neko::Online::speedUpSec, 1},
      {"speed-up 300 s ago", "SPEEDUPSTART", "20240501", "115500", &neko::Online::speedUpSec, 0},
      {"speed-up 200 s, then 10 min away", "SPEEDUPSTART", "20240501", "114640",
       &neko::Online::speedUpSec, 0},
      {"speed-up after now", "SPEEDUPSTART", "20240501", "120100", &neko::Online::speedUpSec, 0},
      {"rare-up 100 s ago", "RAREUPSTART", "20240501", "115820", &neko::Online::rareUpSec, 200},
      {"rare-up after now", "RAREUPSTART", "20240502", "000000", &neko::Online::rareUpSec, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the stamps of the previous row, which would otherwise start a second timer and break
    // the check that the others are 0.
    for (const char* p :
         {"INSENTD1", "INSENTD2", "INSENTD3", "INSENTT1", "SPEEDUPSTART", "RAREUPSTART"}) {
      store().setStringForKey(std::string(p) + "DT", "0");
      store().setStringForKey(std::string(p) + "TM", "0");
    }
    store().setStringForKey(std::string(c.prefix) + "DT", c.date);
    store().setStringForKey(std::string(c.prefix) + "TM", c.time);
    // 777 is a value no row expects, so a timer that the answer fails to write is noticed even
    // where 0 is right.
    g->online.insentD1Sec = g->online.insentD2Sec = g->online.insentD3Sec = g->online.insentT1Sec =
        777;
    g->online.speedUpSec = g->online.rareUpSec = 777;
    g->online.noDateFlg = true;
    const engine::HttpResponse r = answer("20240501|120000");
    g->online.responceGetDate(http(), &r);
    EXPECT_FALSE(g->online.noDateFlg);
    // The member access c.timer binds before the .* operator, so this reads the timer that the row
    // names.
    EXPECT_DOUBLE_EQ(g->online.*c.timer, c.left);
    for (double neko::Online::*t :
         {&neko::Online::insentD1Sec, &neko::Online::insentD2Sec, &neko::Online::insentD3Sec,
          &neko::Online::insentT1Sec, &neko::Online::speedUpSec, &neko::Online::rareUpSec}) {
      if (t != c.timer) {
        EXPECT_EQ(g->online.*t, 0) << "the others were never used";
      }
    }
    // A boost that has run out must leave no trace: icon and speed bonus go together with the
    // seconds left.
    const bool speeding = c.timer == &neko::Online::speedUpSec && c.left > 0;
    EXPECT_EQ(g->online.speedUpIcon->isVisible(), speeding);
    EXPECT_EQ(g->cats.raikyakuSpdUp, speeding ? 50 : 0);
    // Gives 190 with the boost running and 240 without it.
    EXPECT_EQ(g->cats.raikyakuSpd, 250 - (speeding ? 50 : 0) - 10);
    const bool rare = c.timer == &neko::Online::rareUpSec && c.left > 0;
    EXPECT_EQ(g->online.rareUpIcon->isVisible(), rare);
    // Running the setter for the expected mode must change nothing, which checks the weights
    // without writing the table out here.
    const auto rates = g->cats.nekoRate;
    if (rare) {
      g->cats.setNekoRareHosei2();
    } else {
      g->cats.setNekoRareHosei();
    }
    EXPECT_EQ(rates, g->cats.nekoRate) << (rare ? "boosted" : "normal") << " rare-cat weights";
  }
}

// A cooldown found over by the date answer ends as the countdown ends it: no cover is left
// over a ready item while the tab shows.
TEST_F(Online, ACooldownFoundOverLeavesNoCoverOnTheOpenTab) {
  GameScene* g = playQuiet({{"REVIEW", 1}});
  ASSERT_NE(g, nullptr);
  // The cover needs a known server date and a running cooldown, so both are set by hand before the
  // tab opens.
  g->online.noDateFlg = false;
  g->online.insentD1Sec = 500;
  // The shop is opened directly instead of through the menu, so the flag the menu would have
  // raised is set here.
  g->flags.windowOpen = true;
  g->shop.tapShop(nullptr);
  g->shop.tapSonota(nullptr);
  // The asserts after this frame make sure that a cover is really there to be removed.
  frame();
  ASSERT_TRUE(g->rewards.sonotaCover[1]->isVisible());
  ASSERT_TRUE(g->rewards.sonotaTimeLabel[1]->isVisible());
  const engine::HttpResponse r = answer("20240501|120000");  // stamps "0": all ready
  g->online.responceGetDate(http(), &r);
  // No frame runs between the answer and these checks, so the answer itself has to take the cover
  // away. A countdown already at 0 would not reach its end again and do it later.
  EXPECT_EQ(g->online.insentD1Sec, 0);
  EXPECT_FALSE(g->rewards.sonotaCover[1]->isVisible());
  EXPECT_FALSE(g->rewards.sonotaTimeLabel[1]->isVisible());
  EXPECT_TRUE(g->rewards.sonotaItem[1]->isVisible());
}

TEST_F(Online, AnAnswerThatIsNotADateTakesTheNoDatePath) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  struct Case {
    std::string body;
    bool ok;
    bool date;
  };
  // A date needs eight digits, a bar and six digits. Text after that, such as a newline or a
  // further field, is let through; a short half, a letter among the digits or a failed request is
  // not, even when the body reads well.
  const Case cases[] = {
      {"20240501|120000", true, true},
      {"20240501|120000\n", true, true},
      {"20240501|120000|x", true, true},
      {"error", true, false},
      {"", true, false},
      {"20240501|120000", false, false},
      {"2024|12", true, false},
      {"20240501", true, false},
      {"20240501|", true, false},
      {"|120000", true, false},
      {"20240501|12000", true, false},
      {"2024050x|120000", true, false},
      {"20240501|12a000", true, false},
      {"\xff\xfe|\x01", true, false},
  };
  neko::CommonItem::sharedCommonItem().firstDateFlg = 0;  // the first visitor came already
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.body + "\"" + (c.ok ? "" : " (failed)"));
    // Starts from the opposite of the expected value, so an answer that leaves the flag alone
    // fails.
    g->online.noDateFlg = !c.date;
    // Both paths must release busyFlg, or the game would stay blocked after a bad answer.
    g->flags.busyFlg = true;
    // The boost has no stamps behind it, so it ends at 0 either way: restored as unused with a
    // date, stopped without one.
    g->online.speedUpSec = 10;
    // Visitors from earlier rows are still counted, so the check looks at the increase.
    const size_t before = visitors().size();
    const engine::HttpResponse r = answer(c.body, c.ok);
    g->online.responceGetDate(http(), &r);
    EXPECT_EQ(g->online.noDateFlg, !c.date);
    EXPECT_FALSE(g->flags.busyFlg);
    EXPECT_EQ(g->online.speedUpSec, 0);
    // The no-date path brings a visitor at once; a date only on the first answer.
    EXPECT_EQ(visitors().size(), before + (c.date ? 0u : 1u));
  }
}

TEST(ServerDate, MomentsDifferByTheSecondsBetweenThem) {
  EXPECT_TRUE(neko::isServerDate("20240501", "120000"));
  // Longer halves pass because the leading eight and six digits decide; this is what lets an
  // answer with a trailing newline count as a date.
  EXPECT_TRUE(neko::isServerDate("20240501xx", "1200001"));
  EXPECT_FALSE(neko::isServerDate("2024051", "120000"));
  EXPECT_FALSE(neko::isServerDate("20240501", "12000"));
  EXPECT_FALSE(neko::isServerDate("", ""));
  const auto at = [](const char* d, const char* t) { return neko::serverMoment(d, t); };
  // 2024 is a leap year, so 29 February exists and lies one day, 86400 s, before 1 March.
  EXPECT_EQ(std::difftime(at("20240301", "000000"), at("20240229", "000000")), 86400);
  EXPECT_EQ(std::difftime(at("20240101", "000000"), at("20231231", "235959")), 1);
  // From 11:58:20 to 12:00:00 is 100 s, and 300 - 100 leaves 200.
  EXPECT_EQ(neko::serverTimeLeft(300, "20240501", "115820", at("20240501", "120000")), 200);
  // The time half is valid but the date is "0", and such a stamp means nothing is running.
  EXPECT_EQ(neko::serverTimeLeft(300, "0", "115820", at("20240501", "120000")), 0);
}

}  // namespace
}  // namespace online_test
