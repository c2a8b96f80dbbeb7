// The flags the handlers wait out. Most wait for all four (the new-cat window, another
// handler, a request or capture, a reward flow); a few leave one out, and these cases pin
// which: the buy window's button does not wait for a reward flow, the reward's yes button
// does not wait for tapLock, and spawning does not either.
#include <gtest/gtest.h>

#include <string>

#include "shop_fixture.h"

namespace shop_test {
namespace {

struct Wait {
  const char* flag;
  bool neko::SceneFlags::*member;
  bool blocks;
};

TEST_F(Shop, TheBuyButtonWaitsForEveryFlagButARewardFlow) {
  GameScene* g = play({{"MONEY", 150}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->shop.tapShopCard(0, 0);
  run(kPopIn);
  ASSERT_TRUE(buyWindowShown(*g));

  const Wait waits[] = {{"newNekoWinOpen", &neko::SceneFlags::newNekoWinOpen, true},
                        {"tapLock", &neko::SceneFlags::tapLock, true},
                        {"busyFlg", &neko::SceneFlags::busyFlg, true},
                        {"dougaPlaying", &neko::SceneFlags::dougaPlaying, false}};
  for (const Wait& w : waits) {
    SCOPED_TRACE(w.flag);
    g->flags.*w.member = true;
    g->shop.tapBuy(nullptr);
    g->flags.*w.member = false;
    EXPECT_EQ(g->items.sikakeFlg[0] == 1, !w.blocks);
    EXPECT_EQ(g->moneyExp.money, w.blocks ? 150 : 0);
  }
}

TEST_F(Shop, TheRewardsYesButtonWaitsForEveryFlagButTapLock) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  g->rewards.sonotaKind = 0;
  const Wait waits[] = {{"newNekoWinOpen", &neko::SceneFlags::newNekoWinOpen, true},
                        {"busyFlg", &neko::SceneFlags::busyFlg, true},
                        {"dougaPlaying", &neko::SceneFlags::dougaPlaying, true},
                        {"tapLock", &neko::SceneFlags::tapLock, false}};
  for (const Wait& w : waits) {
    SCOPED_TRACE(w.flag);
    allEvents();
    g->flags.*w.member = true;
    g->rewards.tapDougaYes(nullptr);
    // The yes button's sound says the flow started.
    EXPECT_EQ(sounds().empty(), w.blocks);
    g->flags.*w.member = false;
    g->flags.dougaPlaying = false;
  }
}

}  // namespace
}  // namespace shop_test
