// The shop's other-items tab: its six items and their overlays, what shows with and without
// a server date and during a cooldown, the refresh when the date state changes, the food
// pack's way to the buy window and the review offer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/services/http.h"
#include "game/data/common_item.h"
#include "game/scene/draw_order.h"
#include "shop_fixture.h"
#include "test_server.h"

namespace shop_test {
namespace {

std::vector<nlohmann::json> nativeCalls(const std::vector<nlohmann::json>& evs) {
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& e : evs) {
    if (e.value("type", "") == "native") out.push_back(e);
  }
  return out;
}

TEST_F(Shop, OtherItemsAreBuiltHiddenWhereTheyBelong) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  for (size_t i = 0; i < 6; ++i) {
    const engine::Menu* item = g->rewards.sonotaItem[i];
    EXPECT_FALSE(item->isVisible()) << i;
    EXPECT_EQ(item->getLocalZOrder(), neko::z::kShopCard);
    const engine::MenuItemImage* b = button(item);
    EXPECT_EQ(b->getNormalImage(), "back/Menu/Shop/Sonota/Sonota0" + std::to_string(i) + ".png");
    EXPECT_EQ(b->getPressedImage(), b->getNormalImage());
    EXPECT_EQ(b->getHandlerName(), "tapSonota" + std::to_string(i + 1));
    // The same places as the gimmick cards.
    EXPECT_EQ(b->getPosition(), button(g->shop.sikakeItem[i])->getPosition());
  }
  for (size_t i = 1; i <= 4; ++i) {
    const engine::MenuItemImage* b = button(g->rewards.sonotaItem[i]);
    const engine::Vec2 at = b->getPosition();
    const engine::Label* label = g->rewards.sonotaTimeLabel[i];
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->getString(), "");
    EXPECT_EQ(label->getColor(), engine::Color3B::red());
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(1, 0.5f));
    EXPECT_EQ(label->getPosition(),
              engine::Vec2(at.x + b->getContentSize().width / 2 - 25, at.y - 18));
    EXPECT_EQ(label->getLocalZOrder(), neko::z::kSonotaTime);
    EXPECT_EQ(g->rewards.sonotaCover[i]->getImageFile(), "back/Menu/Shop/Sonota/Mask.png");
    EXPECT_EQ(g->rewards.sonotaCover[i]->getPosition(), at);
    EXPECT_EQ(g->rewards.sonotaCover[i]->getLocalZOrder(), neko::z::kSonotaCover);
    EXPECT_EQ(g->rewards.sonotaNg[i]->getImageFile(),
              "back/Menu/Shop/Sonota/Sonota0" + std::to_string(i) + "_NG.png");
    EXPECT_EQ(g->rewards.sonotaNg[i]->getPosition(), at);
    EXPECT_EQ(g->rewards.sonotaNg[i]->getLocalZOrder(), neko::z::kSonotaNg);
    EXPECT_FALSE(g->rewards.sonotaCover[i]->isVisible());
    EXPECT_FALSE(g->rewards.sonotaNg[i]->isVisible());
  }
}

// No game server here: the start's date request fails, so items 1..4 show their
// unavailable pictures instead of themselves; the food pack shows, and the review offer,
// whose flag request failed too, is withdrawn for this run.
TEST_F(Shop, WithoutAServerDateTheRewardsAreUnavailable) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->online.noDateFlg);
  EXPECT_EQ(g->online.reviewDone, 1);
  openShop(g);
  g->shop.tapSonota(nullptr);
  EXPECT_TRUE(g->rewards.sonotaItem[0]->isVisible());
  EXPECT_FALSE(g->rewards.sonotaItem[5]->isVisible());
  for (size_t i = 1; i <= 4; ++i) {
    EXPECT_FALSE(g->rewards.sonotaItem[i]->isVisible()) << i;
    EXPECT_TRUE(g->rewards.sonotaNg[i]->isVisible()) << i;
    EXPECT_FALSE(g->rewards.sonotaCover[i]->isVisible()) << i;
  }

  // Leaving the tab hides every item and overlay.
  g->shop.tapSikake(nullptr);
  for (size_t i = 0; i < 6; ++i) EXPECT_FALSE(g->rewards.sonotaItem[i]->isVisible()) << i;
  for (size_t i = 1; i <= 4; ++i) EXPECT_FALSE(g->rewards.sonotaNg[i]->isVisible()) << i;
}

TEST_F(Shop, WithADateRunningCooldownsShowTheirCoverAndTime) {
  GameScene* g = play({{"REVIEW", 1}});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->online.reviewDone, 1);
  g->online.noDateFlg = false;
  g->online.insentD2Sec = 3600;
  g->online.insentT1Sec = 0.05;
  openShop(g);
  g->shop.tapSonota(nullptr);
  for (size_t i = 0; i <= 4; ++i) EXPECT_TRUE(g->rewards.sonotaItem[i]->isVisible()) << i;
  EXPECT_FALSE(g->rewards.sonotaItem[5]->isVisible()) << "the review offer was used";
  EXPECT_TRUE(g->rewards.sonotaCover[2]->isVisible());
  EXPECT_TRUE(g->rewards.sonotaTimeLabel[2]->isVisible());
  EXPECT_TRUE(g->rewards.sonotaCover[4]->isVisible());
  EXPECT_FALSE(g->rewards.sonotaCover[1]->isVisible());
  EXPECT_FALSE(g->rewards.sonotaCover[3]->isVisible());
  for (size_t i = 1; i <= 4; ++i) EXPECT_FALSE(g->rewards.sonotaNg[i]->isVisible()) << i;

  // The frame update counts the cooldowns down: the short one ends and its cover goes.
  run(0.1);
  EXPECT_FALSE(g->rewards.sonotaCover[4]->isVisible());
  EXPECT_FALSE(g->rewards.sonotaTimeLabel[4]->isVisible());
  EXPECT_TRUE(g->rewards.sonotaCover[2]->isVisible());
  EXPECT_EQ(g->rewards.sonotaTimeLabel[2]->getString().empty(), false);
}

// The date state changing refreshes the tab only while it is showing: an item that showed
// when the date was lost stays under its unavailable picture, which goes when the date is
// known again.
TEST_F(Shop, TheDateStateRefreshesTheTabOnlyWhileItShows) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  g->online.noDateFlg = false;
  openShop(g);
  g->shop.tapSonota(nullptr);
  ASSERT_TRUE(g->rewards.sonotaItem[1]->isVisible());

  g->online.setNoDate();
  for (size_t i = 1; i <= 4; ++i) {
    EXPECT_TRUE(g->rewards.sonotaNg[i]->isVisible()) << i;
    EXPECT_TRUE(g->rewards.sonotaItem[i]->isVisible()) << i;
  }

  // The date comes back (a return to the foreground): the items show as ready or cooling
  // down again (the experience flyer was used 10 minutes before), with no unavailable
  // picture left over them.
  store().setStringForKey("INSENTD3DT", "20240501");
  store().setStringForKey("INSENTD3TM", "122000");
  engine::HttpResponse answer;
  answer.succeeded = true;
  answer.status = 200;
  const std::string body = "20240501|123000";
  answer.body.assign(body.begin(), body.end());
  g->online.responceGetDate(engine::Director::getInstance().http(), &answer);
  ASSERT_FALSE(g->online.noDateFlg);
  for (size_t i = 1; i <= 4; ++i) {
    EXPECT_FALSE(g->rewards.sonotaNg[i]->isVisible()) << i;
    EXPECT_TRUE(g->rewards.sonotaItem[i]->isVisible()) << i;
    EXPECT_EQ(g->rewards.sonotaCover[i]->isVisible(), i == 3) << i;
  }

  // Another tab showing: nothing of the other items appears.
  g->shop.tapSikake(nullptr);
  g->online.setNoDate();
  for (size_t i = 1; i <= 4; ++i) EXPECT_FALSE(g->rewards.sonotaNg[i]->isVisible()) << i;
  EXPECT_FALSE(g->rewards.sonotaItem[0]->isVisible());
}

TEST_F(Shop, TheFoodPackGoesThroughTheBuyWindow) {
  GameScene* g = play({{"MONEY", 499}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->shop.tapSonota(nullptr);
  allEvents();
  g->rewards.tapSonotaItem(0);
  EXPECT_FALSE(g->shop.shopWin->isVisible());
  EXPECT_FALSE(g->rewards.sonotaItem[0]->isVisible());
  EXPECT_TRUE(g->shop.buyWin->isVisible());
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/Button.ogg"});
  run(kPopIn);

  // 499 is one short: the no-money window over the other-items tab.
  g->shop.tapBuy(nullptr);
  EXPECT_TRUE(g->shop.noMoneyWin->isVisible());
  EXPECT_EQ(g->feeding.esaCnt, 0);
  EXPECT_TRUE(g->rewards.sonotaItem[0]->isVisible());
  run(kPopIn);
  g->shop.tapNoMoneyClose(nullptr);
  EXPECT_EQ(g->shop.shopTab, 3);
  EXPECT_TRUE(g->rewards.sonotaItem[0]->isVisible());
}

TEST_F(Shop, TheReviewOfferOpensTheStorePageOwesAPresentAndIsGoneForGood) {
  server_test::TestServer server;
  server.answer("/getRevFlg.php", "1");
  neko::CommonItem::sharedCommonItem().settings.serverUrl = server.url();
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->online.reviewDone, 0);
  openShop(g);
  g->shop.tapSonota(nullptr);
  ASSERT_TRUE(g->rewards.sonotaItem[5]->isVisible());
  allEvents();

  g->rewards.tapSonotaItem(5);
  const auto evs = allEvents();
  EXPECT_EQ(saved("REVIEW"), 1);
  EXPECT_EQ(saved("PRESENT"), 1);
  EXPECT_EQ(g->online.reviewDone, 1);
  const auto native = nativeCalls(evs);
  ASSERT_EQ(native.size(), 1u);
  EXPECT_EQ(native[0]["method"], "onOpenURL");
  EXPECT_EQ(native[0]["args"], nlohmann::json({neko::CommonItem::sharedCommonItem().storeUrl}));
  // Back on the board, ready for the menu again.
  EXPECT_FALSE(g->shop.shopWin->isVisible());
  EXPECT_FALSE(g->rewards.sonotaItem[5]->isVisible());
  EXPECT_FALSE(g->hud.winMask->isVisible());
  EXPECT_FALSE(g->flags.windowOpen);
  EXPECT_FALSE(g->online.bannerDone) << "a fresh banner is asked for";
  EXPECT_FALSE(g->flags.tapLock);
  int buttonSounds = 0;
  for (const auto& e : evs) {
    if (e.value("type", "") == "sound") buttonSounds += e["path"] == "sound/Button.ogg" ? 1 : 0;
  }
  EXPECT_EQ(buttonSounds, 1);

  server.clearHits();
  g = relaunch();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->online.reviewDone, 1);
  EXPECT_EQ(server.count("/getRevFlg.php"), 0) << "no flag request once reviewed";
  openShop(g);
  g->shop.tapSonota(nullptr);
  EXPECT_TRUE(g->rewards.sonotaItem[0]->isVisible());
  EXPECT_FALSE(g->rewards.sonotaItem[5]->isVisible());
}

// A level-up that waited behind the shop opens when the review offer takes the player back
// to the board, and its window keeps windowOpen set while it stands.
TEST_F(Shop, TheReviewOfferShowsAWaitingLevelUpAsAnOpenWindow) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->moneyExp.addExpPoint(150);
  ASSERT_TRUE(g->flags.levelUpPending);
  g->shop.tapSonota(nullptr);
  g->rewards.tapSonotaItem(5);
  EXPECT_FALSE(g->flags.levelUpPending);
  EXPECT_TRUE(g->levelUp.levelUpAnime->isVisible());
  EXPECT_TRUE(g->hud.winMask->isVisible());
  EXPECT_TRUE(g->flags.windowOpen);
}

}  // namespace
}  // namespace shop_test
