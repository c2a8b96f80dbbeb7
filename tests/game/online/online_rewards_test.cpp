// The shop's free rewards: the confirmation window and its three lines, Yes (one date
// request however often it is pressed) and No, the flyers' rewards with their stamps,
// timers and boosts, the food tweet, and the communication-failed picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/files.h"
#include "game/scene/draw_order.h"
#include "online_fixture.h"

namespace online_test {
namespace {

// The date and time halves turn up as literals in the tests below ("20240501" in serverDT and the
// DT stamps, "120000" in serverTM and the TM stamps), so a change here must be made there too.
constexpr const char* kNow = "20240501|120000";
// A timer set by an answer has lost that frame's time already.
constexpr double kFrameSlack = 1.0 / 60 + 1e-6;

// A fixture that starts the game with the date known and the reward items on show. The steps of a
// reward are split into small helpers, so that a test can stop between the tap, the pop-in, Yes
// and the answer, or change the server's answer on the way.
class Rewards : public Online {
 protected:
  // The game against a server that knows the date, with the other-items tab open.
  GameScene* playWithTab(const std::map<std::string, engine::StoreValue>& save = {}) {
    // Set before the game starts, because the start itself asks for the date; without one
    // noDateFlg would be up and the items would refuse every tap.
    server_.answer("/getDate.php", kNow);
    useServer(server_);
    GameScene* g = playQuiet(save);
    if (g == nullptr) return nullptr;
    EXPECT_FALSE(g->online.noDateFlg);
    // The shop is opened directly and not from the menu, so the flag and the mask are set by hand;
    // the confirmation test expects both still to hold while its window stands.
    g->flags.windowOpen = true;
    g->hud.winMask->setVisible(true);
    g->shop.tapShop(nullptr);
    g->shop.tapSonota(nullptr);
    // Reading the events also empties the record, so a test's first read holds nothing from the
    // start or from opening the tab.
    allEvents();
    return g;
  }

  // Item 1..4 tapped, its window popped in, Yes pressed and the answer handled.
  void reward(GameScene* g, int item) {
    tapItem(g, item);
    // The Yes button stays hidden until the pop-in ends, so the press comes only after it.
    run(kPopIn);
    g->rewards.tapDougaYes(nullptr);
    // One frame is enough to bring the answer when the client is not on hold. A test that needs
    // the waiting state calls setHold(true) and presses Yes itself.
    frame();
  }
  static void tapItem(GameScene* g, int item) {
    switch (item) {
      case 1: g->rewards.tapSonotaItem(1); break;
      case 2: g->rewards.tapSonotaItem(2); break;
      case 3: g->rewards.tapSonotaItem(3); break;
      case 4: g->rewards.tapSonotaItem(4); break;
      // A wrong number is reported but does not end the test; nothing is tapped.
      default: ADD_FAILURE() << item;
    }
  }
  // The date requests of the reward flow (no cookies) in a list of events.
  static int rewardDateRequests(const std::vector<Json>& evs) {
    int n = 0;
    for (const Json& e : ofType(evs, "http")) {
      // The bool is added as 0 or 1. The date request of the start and of a return to the
      // foreground carries cookies and adds 0; the one sent by Yes has none and adds 1.
      n += e["url"].get<std::string>().ends_with("getDate.php") && !e["cookies"].get<bool>();
    }
    return n;
  }
  // True only when the window, both buttons and all three lines are hidden, so one part left
  // behind is enough to fail a check. A false result does not mean that the whole window is shown.
  static bool dougaHidden(const GameScene& g) {
    bool any = g.rewards.dougaWin->isVisible() || g.rewards.dougaYesBtn->isVisible() ||
               g.rewards.dougaNoBtn->isVisible();
    for (const engine::Label* l : g.rewards.dougaText) any = any || l->isVisible();
    return !any;
  }
  // The default "absent" tells a stamp that was never saved from one saved as an empty string.
  std::string stamp(const std::string& key) { return store().getStringForKey(key, "absent"); }

  // Lives as long as the test, through a restart() of the game, and can be given another answer
  // while the game runs.
  server_test::TestServer server_;
};

TEST_F(Rewards, TheConfirmationAndFailureWindowsAreBuiltHiddenWhereTheyBelong) {
  GameScene* g = playWithTab();
  ASSERT_NE(g, nullptr);
  const float w = g->geometry.visibleSize.width;
  const float c = g->geometry.winCenterY;
  EXPECT_EQ(g->rewards.dougaWin->getImageFile(), "back/Menu/Shop/Sonota/DougaWindow.png");
  EXPECT_EQ(g->rewards.dougaWin->getPosition(), engine::Vec2(w / 2, c));
  EXPECT_EQ(g->rewards.dougaWin->getLocalZOrder(), neko::z::kDougaWin);
  const engine::Size size = g->rewards.dougaWin->getContentSize();
  for (size_t i = 0; i < 3; ++i) {
    const engine::Label* l = g->rewards.dougaText[i];
    // Measured down from the window's top edge: the lines stand 95, 155 and 215 below it.
    EXPECT_EQ(l->getPosition(),
              engine::Vec2(w / 2, c + size.height / 2 - 95 - 60 * static_cast<float>(i)));
    EXPECT_EQ(l->getColor(), engine::Color3B::white());
    EXPECT_EQ(l->getLocalZOrder(), neko::z::kDougaParts);
    EXPECT_FALSE(l->isVisible());
  }
  const engine::MenuItemImage* yes = button(g->rewards.dougaYesBtn);
  const engine::MenuItemImage* no = button(g->rewards.dougaNoBtn);
  EXPECT_EQ(yes->getNormalImage(), "back/Menu/Shop/Sonota/Yes.png");
  EXPECT_EQ(yes->getPressedImage(), "back/Menu/Shop/Sonota/Yes_Push.png");
  EXPECT_EQ(no->getNormalImage(), "back/Menu/Shop/Sonota/No.png");
  EXPECT_EQ(no->getPressedImage(), "back/Menu/Shop/Sonota/No_Push.png");
  const float buttonY = c - size.height / 2 + 75;
  // Each button stands a quarter of the window's width from the middle, moved 20 inward: in a
  // window 400 wide that is 80 to the left for Yes and 80 to the right for No.
  EXPECT_EQ(yes->getPosition(), engine::Vec2(w / 2 - size.width / 4 + 20, buttonY));
  EXPECT_EQ(no->getPosition(), engine::Vec2(w / 2 + size.width / 4 - 20, buttonY));
  EXPECT_EQ(g->rewards.dougaYesBtn->getLocalZOrder(), neko::z::kDougaParts);
  EXPECT_EQ(g->rewards.dougaNoBtn->getLocalZOrder(), neko::z::kDougaParts);

  EXPECT_EQ(g->rewards.noDataWin->getImageFile(), "back/DougaSippai.png");
  EXPECT_EQ(g->rewards.noDataWin->getPosition(), engine::Vec2(w / 2, c));
  EXPECT_EQ(g->rewards.noDataWin->getLocalZOrder(), neko::z::kNoDataWin);
  const engine::MenuItemImage* close = button(g->rewards.noDataCloseBtn);
  EXPECT_EQ(close->getNormalImage(), "back/Close.png");
  EXPECT_EQ(close->getPressedImage(), "back/Close_Mask.png");
  EXPECT_EQ(close->getHandlerName(), "tapNoDataWin");
  // With the anchor at the bottom middle, the position below places the button's lower edge, 40
  // above the bottom of the picture.
  EXPECT_EQ(close->getAnchorPoint(), engine::Vec2(0.5f, 0));
  EXPECT_EQ(close->getPosition(),
            engine::Vec2(w / 2, c - g->rewards.noDataWin->getContentSize().height / 2 + 40));
  EXPECT_EQ(g->rewards.noDataCloseBtn->getLocalZOrder(), neko::z::kNoDataClose);
  EXPECT_TRUE(dougaHidden(*g));
  EXPECT_FALSE(g->rewards.noDataWin->isVisible());
  EXPECT_FALSE(g->rewards.noDataCloseBtn->isVisible());
}

TEST_F(Rewards, EachItemOpensItsConfirmationAndNoGoesBackToTheShop) {
  GameScene* g = playWithTab();
  ASSERT_NE(g, nullptr);
  const std::vector<std::vector<std::string>> lines = {
      {"チラシを見て、５分間来客", "スピードをアップさせますか？", "（次回使用は３時間後）"},
      {"チラシを見て、５分間レアねこの", "発生率をアップさせますか？", "（次回使用は５時間後）"},
      {"チラシを見て経験値を", "ゲットしますか？", "（次回使用は２４時間後）"},
      {"ツイートしてエサ１０個を", "ゲットしますか？", "（次回使用は２４時間後）"}};
  for (int item = 1; item <= 4; ++item) {
    SCOPED_TRACE("item " + std::to_string(item));
    tapItem(g, item);
    // The kind counts from 0 while the items count from 1, so item 1 gives kind 0. The sonotaItem,
    // sonotaCover and sonotaNg arrays are indexed by the item's own number.
    EXPECT_EQ(g->rewards.sonotaKind, item - 1);
    EXPECT_FALSE(g->shop.shopWin->isVisible());
    EXPECT_FALSE(g->rewards.sonotaItem[static_cast<size_t>(item)]->isVisible());
    EXPECT_TRUE(g->hud.winMask->isVisible());
    EXPECT_TRUE(g->flags.windowOpen);
    EXPECT_TRUE(g->rewards.dougaWin->isVisible());
    EXPECT_FALSE(g->rewards.dougaYesBtn->isVisible()) << "until the pop-in ends";
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(g->rewards.dougaText[i]->getString(), lines[item - 1][i]);
    EXPECT_EQ(soundPaths(allEvents()), std::vector<std::string>{"sound/Button.ogg"});
    run(kPopIn);
    EXPECT_TRUE(g->rewards.dougaYesBtn->isVisible());
    EXPECT_TRUE(g->rewards.dougaNoBtn->isVisible());
    for (const engine::Label* l : g->rewards.dougaText) EXPECT_TRUE(l->isVisible());

    // No must bring back the shop with its items, since the next round taps another item from
    // there.
    g->rewards.tapDougaNo(nullptr);
    EXPECT_TRUE(dougaHidden(*g));
    EXPECT_TRUE(g->shop.shopWin->isVisible());
    EXPECT_EQ(g->shop.shopTab, 3);
    EXPECT_TRUE(g->rewards.sonotaItem[static_cast<size_t>(item)]->isVisible());
    EXPECT_EQ(soundPaths(allEvents()), std::vector<std::string>{"sound/Button.ogg"});
  }
}

TEST_F(Rewards, AnItemIsRefusedWhileCoolingDownWithoutADateOrWhileBlocked) {
  GameScene* g = playWithTab();
  ASSERT_NE(g, nullptr);
  // A refusal is silent: no window, the shop still there and no button sound. Each cause is undone
  // before the next is set, so that every call tests one cause alone.
  const auto refused = [&](const char* why) {
    SCOPED_TRACE(why);
    tapItem(g, 2);
    EXPECT_FALSE(g->rewards.dougaWin->isVisible());
    EXPECT_TRUE(g->shop.shopWin->isVisible());
    EXPECT_TRUE(soundPaths(allEvents()).empty());
  };
  g->rewards.sonotaCover[2]->setVisible(true);
  refused("cover");
  g->rewards.sonotaCover[2]->setVisible(false);
  g->online.noDateFlg = true;
  refused("no date");
  g->online.noDateFlg = false;
  for (bool neko::SceneFlags::*flag :
       {&neko::SceneFlags::tapLock, &neko::SceneFlags::newNekoWinOpen, &neko::SceneFlags::busyFlg,
        &neko::SceneFlags::dougaPlaying}) {
    g->flags.*flag = true;
    refused("a blocking flag");
    g->flags.*flag = false;
  }
  // After the countdown hides the cover, the same tap opens the window.
  g->online.insentD2Sec = 0.05;
  g->rewards.sonotaCover[2]->setVisible(true);
  frame();
  tapItem(g, 2);
  EXPECT_TRUE(g->rewards.dougaWin->isVisible());
}

TEST_F(Rewards, YesSendsOneDateRequestHoweverOftenItIsPressed) {
  GameScene* g = playWithTab();
  ASSERT_NE(g, nullptr);
  tapItem(g, 1);
  run(kPopIn);
  // Drops the item tap's own button sound, so the single sound expected below can only come from
  // Yes.
  allEvents();
  // Holds the answer back, so the flow is still waiting when the further presses arrive.
  http().setHold(true);
  g->rewards.tapDougaYes(nullptr);
  EXPECT_TRUE(g->flags.dougaPlaying);
  g->rewards.tapDougaYes(nullptr);
  g->rewards.tapDougaYes(nullptr);
  // No is ignored during the wait; were it obeyed, the window would be closed before its answer
  // came.
  g->rewards.tapDougaNo(nullptr);  // and No waits too
  EXPECT_TRUE(g->rewards.dougaWin->isVisible()) << "the window stays while the answer is awaited";
  frames(3);
  const auto evs = allEvents();
  EXPECT_EQ(rewardDateRequests(evs), 1);
  EXPECT_EQ(soundPaths(evs), std::vector<std::string>{"sound/Button.ogg"});
  // The order matters: the exchange with the server finishes first, then the hold is lifted, and
  // the next frame hands over the answer.
  http().waitIdle();
  http().setHold(false);
  frame();
  EXPECT_FALSE(g->flags.dougaPlaying);
  // 300 seconds are the five minutes named in the confirmation's first line.
  EXPECT_NEAR(g->online.speedUpSec, 300, kFrameSlack);
  EXPECT_EQ(server_.count("/getDate.php"), 2) << "the start's and the reward's";
}

TEST_F(Rewards, TheFlyersGrantTheirBoostAndCooldownWithTheServersStamp) {
  GameScene* g = playWithTab({{"HYOBAN", 10}});
  ASSERT_NE(g, nullptr);
  // Kept from before any boost, to show later that the rates change and then return to exactly
  // these values.
  const auto baseRates = g->cats.nekoRate;

  reward(g, 1);
  auto evs = allEvents();
  auto native = ofType(evs, "native");
  ASSERT_EQ(native.size(), 1u);
  EXPECT_EQ(native[0]["method"], "onLaunchInterstitial");
  EXPECT_EQ(g->rewards.serverDT, "20240501");
  EXPECT_EQ(g->rewards.serverTM, "120000");
  EXPECT_EQ(stamp("SPEEDUPSTARTDT"), "20240501");
  EXPECT_EQ(stamp("SPEEDUPSTARTTM"), "120000");
  EXPECT_EQ(stamp("INSENTD1DT"), "20240501");
  EXPECT_EQ(stamp("INSENTD1TM"), "120000");
  EXPECT_NEAR(g->online.speedUpSec, 300, kFrameSlack);
  // Three hours, 3 * 3600, as the confirmation's last line says; the second flyer's 18000 is five
  // hours.
  EXPECT_NEAR(g->online.insentD1Sec, 10800, kFrameSlack);
  EXPECT_EQ(g->cats.raikyakuSpdUp, 50);
  // 250 less the boost's 50 and less 10, the HYOBAN saved for this test, makes 190.
  EXPECT_EQ(g->cats.raikyakuSpd, 250 - 50 - 10);
  EXPECT_TRUE(g->online.speedUpIcon->isVisible());
  EXPECT_FALSE(g->flags.dougaPlaying);
  EXPECT_TRUE(dougaHidden(*g));
  EXPECT_TRUE(g->shop.shopWin->isVisible());
  EXPECT_TRUE(g->rewards.sonotaCover[1]->isVisible());
  EXPECT_TRUE(g->rewards.sonotaTimeLabel[1]->isVisible());
  bool resumed = false;
  for (const Json& e : ofType(evs, "music")) resumed = resumed || e["action"] == "resume";
  EXPECT_TRUE(resumed);
  frame();
  // A little under 10800 seconds are left, and the label drops the fraction: 10799 is 2 hours, 59
  // minutes and 59 seconds.
  EXPECT_EQ(g->rewards.sonotaTimeLabel[1]->getString(), "02：59：59");
  tapItem(g, 1);
  EXPECT_FALSE(g->rewards.dougaWin->isVisible()) << "cooling down";

  reward(g, 2);
  EXPECT_EQ(stamp("RAREUPSTARTDT"), "20240501");
  EXPECT_EQ(stamp("RAREUPSTARTTM"), "120000");
  EXPECT_EQ(stamp("INSENTD2DT"), "20240501");
  EXPECT_EQ(stamp("INSENTD2TM"), "120000");
  EXPECT_NEAR(g->online.rareUpSec, 300, kFrameSlack);
  EXPECT_NEAR(g->online.insentD2Sec, 18000, kFrameSlack);
  EXPECT_TRUE(g->online.rareUpIcon->isVisible());
  EXPECT_NE(g->cats.nekoRate, baseRates);
  const auto boosted = g->cats.nekoRate;
  // Applying the boost again must leave the rates as they are; a boost that built on itself would
  // raise them at each call.
  g->cats.setNekoRareHosei2();
  EXPECT_EQ(g->cats.nekoRate, boosted);
  EXPECT_TRUE(g->rewards.sonotaCover[2]->isVisible());

  // The boosts run out through the frame update.
  run(300);
  // Both boosts were granted before these 300 seconds began, so both have ended, the later one
  // included.
  EXPECT_FALSE(g->online.speedUpIcon->isVisible());
  EXPECT_FALSE(g->online.rareUpIcon->isVisible());
  EXPECT_EQ(g->cats.raikyakuSpdUp, 0);
  EXPECT_EQ(g->cats.nekoRate, baseRates);
}

TEST_F(Rewards, TheExperienceFlyerGivesHalfTheNextLevelsNeedUpToLevel98) {
  struct Case {
    int level;
    float exp;  // EXP after the reward
  };
  // EXP starts at 0, so what is left after the reward is the reward itself. The 0 for level 98 is
  // not used: that value is read from the game's table below. At level 99 nothing is given.
  const Case cases[] = {{1, 125}, {10, 3000.0f / 2}, {98, 0}, {99, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // The first case runs on the fixture's fresh game; the address comparison makes only the later
    // ones restart.
    if (&c != cases) restart();
    GameScene* g = playWithTab({{"HYOBAN", c.level}, {"EXP", 0}});
    ASSERT_NE(g, nullptr);
    const float want = c.level == 98 ? g->moneyExp.expTable[97] / 2 : c.exp;
    reward(g, 3);
    EXPECT_EQ(g->moneyExp.hyobanLevel, c.level);
    EXPECT_FLOAT_EQ(g->moneyExp.expPoint, want);
    // The stamp and the cooldown are set at level 99 as well, though the flyer gives no experience
    // there.
    EXPECT_EQ(stamp("INSENTD3DT"), "20240501");
    EXPECT_EQ(stamp("INSENTD3TM"), "120000");
    EXPECT_NEAR(g->online.insentD3Sec, 86400, kFrameSlack);
    EXPECT_TRUE(g->rewards.sonotaCover[3]->isVisible());
    EXPECT_EQ(stamp("SPEEDUPSTARTDT"), "absent") << "no boost with this flyer";
    EXPECT_FALSE(g->flags.dougaPlaying);
  }
}

TEST_F(Rewards, AnExperienceFlyerThatRaisesTheLevelShowsItWhenTheShopCloses) {
  // The flyer gives 125 at level 1, as the test above shows. On its own that does not raise the
  // level, but with the saved 100 it makes 225, which does.
  GameScene* g = playWithTab({{"HYOBAN", 1}, {"EXP", 100}});
  ASSERT_NE(g, nullptr);
  reward(g, 3);
  EXPECT_EQ(g->moneyExp.hyobanLevel, 2);
  EXPECT_TRUE(g->flags.levelUpPending) << "the shop stands";
  EXPECT_FALSE(g->levelUp.levelUpAnime->isVisible());
}

TEST_F(Rewards, TheFoodTweetSavesThePictureThenTweetsAndGivesFoodUpTo99) {
  // Ten more would make 105, so this start shows the limit of 99.
  GameScene* g = playWithTab({{"ESA", 95}});
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->feeding.esaCnt, 95);
  const std::string path =
      engine::Director::getInstance().files().getWritablePath() + "zumiro3.png";
  reward(g, 4);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(g->flags.dougaPlaying) << "the tweet comes a second later";
  // This read empties the record too, so the tweet found after the next second was sent within it.
  EXPECT_TRUE(ofType(allEvents(), "native").empty());
  run(1.0);
  const auto native = ofType(allEvents(), "native");
  ASSERT_EQ(native.size(), 1u);
  EXPECT_EQ(native[0]["method"], "onOpenTweetDialog");
  EXPECT_EQ(native[0]["args"], Json({g->sharing.menuTweetText(), path}));
  EXPECT_EQ(g->feeding.esaCnt, 99);
  EXPECT_EQ(saved("ESA"), 99);
  EXPECT_EQ(g->hud.esaLabel->getString(), "99");
  EXPECT_EQ(stamp("INSENTT1DT"), "20240501");
  EXPECT_EQ(stamp("INSENTT1TM"), "120000");
  // The reward comes somewhere within the one-second run and its timer starts losing time at once,
  // so the check allows a full second where the flyers need only a frame.
  EXPECT_GT(g->online.insentT1Sec, 86400 - 1);
  EXPECT_TRUE(dougaHidden(*g));
  EXPECT_TRUE(g->shop.shopWin->isVisible());
  EXPECT_TRUE(g->rewards.sonotaCover[4]->isVisible());
  EXPECT_FALSE(g->flags.dougaPlaying);
}

TEST_F(Rewards, AnUnsavedTweetPictureEndsTheFlowWithTheWindowStillOpen) {
  GameScene* g = playWithTab({{"ESA", 5}});
  ASSERT_NE(g, nullptr);
  // A directory with the picture's name makes it impossible to write the file, which forces the
  // save to fail.
  std::filesystem::create_directories(engine::Director::getInstance().files().getWritablePath() +
                                      "zumiro3.png");
  reward(g, 4);
  // Longer than the second that a tweet waits after a good save, so a tweet sent in spite of the
  // failure would be seen.
  run(1.5);
  EXPECT_FALSE(g->flags.dougaPlaying);
  EXPECT_TRUE(g->rewards.dougaWin->isVisible());
  EXPECT_TRUE(g->rewards.dougaYesBtn->isVisible());
  EXPECT_TRUE(ofType(allEvents(), "native").empty());
  EXPECT_EQ(g->feeding.esaCnt, 5);
  EXPECT_EQ(stamp("INSENTT1DT"), "absent");
}

// Server down, "error", empty, short or malformed: the failure picture, nothing granted;
// its close goes back to the shop, where the date-bound items are unavailable.
TEST_F(Rewards, ADateAnswerThatFailsShowsTheFailurePictureAndGrantsNothing) {
  struct Case {
    const char* body;  // nullptr: no answer for the path (404)
    int status;
  };
  // Besides a missing answer, "error" and an empty body, these cover a date and time that are too
  // short, no time at all, four digits of time in place of six, a good body with status 500, and
  // text without digits.
  const Case cases[] = {{nullptr, 200},   {"error", 200},        {"", 200},
                        {"2024|12", 200}, {"20240501", 200},     {"20240501|1200", 200},
                        {kNow, 500},      {"ねこ|ねこねこ", 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body == nullptr ? std::string("no answer")
                                   : "\"" + std::string(c.body) + "\" " + std::to_string(c.status));
    if (&c != cases) restart();
    // Sets the good answer first, so the start knows the date and the item can be tapped; the
    // failing answer is put in place only afterwards.
    GameScene* g = playWithTab({{"HYOBAN", 5}, {"EXP", 0}});
    ASSERT_NE(g, nullptr);
    if (c.body == nullptr) {
      server_.forget("/getDate.php");
    } else {
      server_.answer("/getDate.php", c.body, c.status);
    }
    reward(g, 3);
    EXPECT_TRUE(g->rewards.noDataWin->isVisible());
    EXPECT_TRUE(g->online.noDateFlg);
    EXPECT_TRUE(g->flags.dougaPlaying) << "until the picture is closed";
    EXPECT_EQ(g->online.insentD3Sec, 0);
    EXPECT_EQ(g->moneyExp.expPoint, 0);
    EXPECT_EQ(stamp("INSENTD3DT"), "absent");
    EXPECT_TRUE(ofType(allEvents(), "native").empty());
    run(kPopIn);
    EXPECT_TRUE(g->rewards.noDataCloseBtn->isVisible());

    g->rewards.tapNoDataWin(nullptr);
    EXPECT_FALSE(g->rewards.noDataWin->isVisible());
    EXPECT_FALSE(g->rewards.noDataCloseBtn->isVisible());
    EXPECT_TRUE(dougaHidden(*g));
    EXPECT_FALSE(g->flags.dougaPlaying);
    EXPECT_TRUE(g->shop.shopWin->isVisible());
    for (size_t i = 1; i <= 4; ++i) EXPECT_TRUE(g->rewards.sonotaNg[i]->isVisible()) << i;
    // Put back before the next round's restart(), since playWithTab() sets it again only after
    // that.
    server_.answer("/getDate.php", kNow);
  }
}

}  // namespace
}  // namespace online_test

namespace online_test {
namespace {

// The back key closes the topmost of the new windows as its own button would.
TEST_F(Rewards, TheBackKeyClosesTheFailurePictureTheConfirmationAndTheAwayBonus) {
  GameScene* g = playWithTab();
  ASSERT_NE(g, nullptr);
  engine::Director& d = engine::Director::getInstance();
  tapItem(g, 1);
  run(kPopIn);
  EXPECT_TRUE(d.keyBack());  // the confirmation's No
  EXPECT_TRUE(dougaHidden(*g));
  EXPECT_TRUE(g->shop.shopWin->isVisible());

  // The start had a good date and No left the item unused, so the same item can be tapped again
  // and this time meets the failure.
  server_.answer("/getDate.php", "error");
  reward(g, 1);
  run(kPopIn);
  dateAnswerAfter(600);  // an away bonus over it all
  run(kPopIn);
  // The away bonus opened later, yet the failure picture closes first: the key follows what lies
  // on top, not the order of opening, and each press closes one window.
  EXPECT_TRUE(d.keyBack());  // the failure picture is on top
  EXPECT_FALSE(g->rewards.noDataWin->isVisible());
  EXPECT_FALSE(g->flags.dougaPlaying);
  EXPECT_TRUE(g->online.foreMWin->isVisible());
  EXPECT_TRUE(d.keyBack());  // then the away bonus, leaving the shop beneath as it was
  EXPECT_FALSE(g->online.foreMWin->isVisible());
  EXPECT_TRUE(g->shop.shopWin->isVisible());
  EXPECT_TRUE(g->flags.windowOpen);
}

}  // namespace
}  // namespace online_test
