// One player action is one commit of the save: a purchase's money and its item, a feeding's
// food and the gimmick's fullness, a frame's fees and EXP. A process killed between two of
// an action's writes then keeps the whole action or none of it, never half.
#include <gtest/gtest.h>

#include "engine/core/callback_scope.h"
#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/services/store.h"
#include "shop_fixture.h"

namespace {

using neko::GameScene;
using shop_test::Shop;

// What the file holds, read through a second connection.
int onDisk(const std::string& key) {
  engine::KeyValueStore other;
  EXPECT_TRUE(other.open(engine::Director::getInstance().store().path()));
  return other.getIntegerForKey(key, -1);
}

using SaveBatch = Shop;

TEST_F(SaveBatch, APurchaseTappedIsOneCommitOfMoneyAndItem) {
  GameScene* g = play({{"MONEY", 10000}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->shop.tapShopCard(0, 1);  // the second gimmick, 4500
  run(progress_test::kPopIn);
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  const uint64_t before = store.commits();
  tap(centre(button(g->shop.buyYesMenu)));
  EXPECT_EQ(g->items.sikakeFlg[1], 1);
  EXPECT_EQ(store.commits(), before + 1) << "the item, its fullness and the money in one commit";
  EXPECT_EQ(onDisk("MONEY"), 5500);
  EXPECT_EQ(onDisk("S0SIKAKE1"), 1);
  EXPECT_EQ(onDisk("S0KUHUKU1"), 100);
}

// A handler run in a callback stretch (as a tap is) that raises the level saves the level
// and the EXP in one commit.
TEST_F(SaveBatch, ALevelUpInACallbackIsOneCommitOfLevelAndExp) {
  GameScene* g = play({{"HYOBAN", 1}, {"EXP", 0}});
  ASSERT_NE(g, nullptr);
  engine::Director& d = engine::Director::getInstance();
  const uint64_t before = d.store().commits();
  {
    const engine::CallbackScope callbacks;
    g->moneyExp.addExpPoint(1000);
  }
  ASSERT_GE(g->moneyExp.hyobanLevel, 2);
  EXPECT_EQ(d.store().commits(), before + 1);
  EXPECT_EQ(onDisk("HYOBAN"), g->moneyExp.hyobanLevel);
  EXPECT_EQ(onDisk("EXP"), static_cast<int>(g->moneyExp.expPoint));
}

}  // namespace
