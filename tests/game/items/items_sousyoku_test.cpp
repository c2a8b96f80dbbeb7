// Decorations and signboards on the board: the plain signboard, the best owned one, one
// piece per covered cell, the saved flags across a restart, and their EXP bonus.
#include <gtest/gtest.h>

#include <string>

#include "game/scene/draw_order.h"
#include "shop_fixture.h"

namespace shop_test {
namespace {

const engine::Sprite* signboard(const GameScene& g) {
  return dynamic_cast<const engine::Sprite*>(g.getChildByTag(neko::kTagKanban));
}

int signboards(const GameScene& g) {
  int n = 0;
  for (const engine::Node* c : g.getChildren()) n += c->getTag() == neko::kTagKanban ? 1 : 0;
  return n;
}

TEST_F(Shop, WithoutASignboardThePlainBoardStandsOnItsCell) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->items.kanbanCell[0], (neko::Cell{3, 11}));
  const engine::Sprite* board = signboard(*g);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->getImageFile(), "Sousyoku/Kanban00.png");
  EXPECT_EQ(board->getAnchorPoint(), engine::Vec2(0, 0));
  EXPECT_EQ(board->getPosition(), g->geometry.getPosLeftBottom(3, 11));
  EXPECT_EQ(board->getLocalZOrder(), neko::z::kSousyoku);
  EXPECT_EQ(signboards(*g), 1);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(sprites(*g, "Sousyoku/Sousyoku0" + std::to_string(i) + ".png").empty());
  }
}

// Signboards 0 and 2 owned: signboard 2's picture and only its bonus (plus the decorations').
TEST_F(Shop, TheBestOwnedSignboardShowsAndCountsAlone) {
  GameScene* g = play({{"S0KANBAN0", 1}, {"S0KANBAN2", 1}, {"S0SOUSYOKU1", 1}});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->items.kanbanFlg, (std::array<int, 3>{1, 0, 1}));
  ASSERT_NE(signboard(*g), nullptr);
  EXPECT_EQ(signboard(*g)->getImageFile(), "Sousyoku/Kanban03.png");
  EXPECT_EQ(signboards(*g), 1);
  EXPECT_FLOAT_EQ(g->moneyExp.plusExpPoint, 250 + 10);

  // Buying the lower signboard 1 leaves signboard 2 on show and the bonus as it was.
  g->moneyExp.money = 300000;
  g->flags.windowOpen = true;
  g->shop.tapShop(nullptr);
  g->shop.tapKanban(nullptr);
  g->shop.tapShopCard(2, 1);
  run(kPopIn);
  g->shop.tapBuy(nullptr);
  EXPECT_EQ(g->items.kanbanFlg[1], 1);
  EXPECT_EQ(signboard(*g)->getImageFile(), "Sousyoku/Kanban03.png");
  EXPECT_EQ(signboards(*g), 1);
  EXPECT_FLOAT_EQ(g->moneyExp.plusExpPoint, 250 + 10);
}

// An owned decoration stands once on each cell it covers, all with the same picture.
TEST_F(Shop, OwnedDecorationsStandOnEveryCellTheyCover) {
  GameScene* g = play({{"S0SOUSYOKU0", 1}, {"S0SOUSYOKU5", 1}, {"S0SOUSYOKU3", 2}});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->items.sousyokuFlg, (std::array<int, 6>{1, 0, 0, 2, 0, 1}));
  for (int i : {0, 5}) {
    const auto pieces = sprites(*g, "Sousyoku/Sousyoku0" + std::to_string(i) + ".png");
    const auto& cells = g->items.sousyokuCell[static_cast<size_t>(i)];
    ASSERT_EQ(pieces.size(), cells.size()) << i;
    for (size_t n = 0; n < cells.size(); ++n) {
      EXPECT_EQ(pieces[n]->getPosition(), g->geometry.getPosLeftBottom(cells[n][0], cells[n][1]));
      EXPECT_EQ(pieces[n]->getAnchorPoint(), engine::Vec2(0, 0));
      EXPECT_EQ(pieces[n]->getLocalZOrder(), neko::z::kSousyoku);
    }
  }
  EXPECT_EQ(g->items.sousyokuCell[0].size(), 7u);
  EXPECT_EQ(g->items.sousyokuCell[5].size(), 2u);
  // A saved 2 is not "owned".
  EXPECT_TRUE(sprites(*g, "Sousyoku/Sousyoku03.png").empty());
  EXPECT_FLOAT_EQ(g->moneyExp.plusExpPoint, 5 + 30 + 10);
}

// Bought items are saved and placed again at the next start; nothing else changes.
TEST_F(Shop, PurchasesSurviveARestart) {
  GameScene* g = play({{"MONEY", 10'000'000}});
  ASSERT_NE(g, nullptr);
  g->flags.windowOpen = true;
  g->shop.tapShop(nullptr);
  const struct {
    void (neko::Shop::*tab)(engine::Node*);
    int kind;
    int item;
  } buys[] = {{&neko::Shop::tapSikake, 0, 2},
              {&neko::Shop::tapKazari, 1, 4},
              {&neko::Shop::tapKanban, 2, 0}};
  for (const auto& b : buys) {
    (g->shop.*b.tab)(nullptr);
    g->shop.tapShopCard(b.kind, b.item);
    run(kPopIn);
    g->shop.tapBuy(nullptr);
  }
  const int money = g->moneyExp.money;
  ASSERT_EQ(money, 10'000'000 - 20000 - 1000000 - 55000);

  g = relaunch();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->moneyExp.money, money);
  EXPECT_EQ(g->items.sikakeFlg, (std::array<int, 6>{0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(g->items.sousyokuFlg, (std::array<int, 6>{0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(g->items.kanbanFlg, (std::array<int, 3>{1, 0, 0}));
  EXPECT_NE(g->getChildByTag(neko::kTagSikake + 2), nullptr);
  EXPECT_EQ(sprites(*g, "Sousyoku/Sousyoku04.png").size(), g->items.sousyokuCell[4].size());
  ASSERT_NE(signboard(*g), nullptr);
  EXPECT_EQ(signboard(*g)->getImageFile(), "Sousyoku/Kanban01.png");
  EXPECT_FLOAT_EQ(g->moneyExp.plusExpPoint, 25 + 50);
  // Their stamps show in the shop.
  g->flags.windowOpen = true;
  g->shop.tapShop(nullptr);
  EXPECT_TRUE(g->shop.sikakeSumi[2]->isVisible());
  g->shop.tapKazari(nullptr);
  EXPECT_TRUE(g->shop.sousyokuSumi[4]->isVisible());
}

// Decorations and signboards bring EXP only: the fee, the visitor interval and the cat
// odds stay as they were.
TEST_F(Shop, DecorationsChangeNeitherFeeNorIntervalNorOdds) {
  GameScene* plain = play({{"HYOBAN", 7}});
  ASSERT_NE(plain, nullptr);
  const int fee = plain->moneyExp.entryPrice;
  const int interval = plain->cats.raikyakuSpd;
  const auto rates = plain->cats.nekoRate;
  restart();
  GameScene* g = play({{"HYOBAN", 7}, {"S0SOUSYOKU0", 1}, {"S0SOUSYOKU4", 1}, {"S0KANBAN2", 1}});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->moneyExp.entryPrice, fee);
  EXPECT_EQ(g->cats.raikyakuSpd, interval);
  EXPECT_EQ(g->cats.nekoRate, rates);
  EXPECT_FLOAT_EQ(g->moneyExp.plusExpPoint, 5 + 25 + 250);
}

TEST_F(Shop, FlagsOutsideTheKindsReadNothingAndWriteNothing) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  const auto before = store().all();
  EXPECT_EQ(g->items.getSousyokuInfo(6), 0);
  EXPECT_EQ(g->items.getSousyokuInfo(-1), 0);
  EXPECT_EQ(g->items.getKanbanInfo(3), 0);
  g->items.setSousyokuInfo(6);
  g->items.setKanbanInfo(-1);
  g->items.makeSousyoku(9, 1, 1);
  EXPECT_EQ(store().all(), before);
  g->items.setKanbanInfo(2);
  EXPECT_EQ(saved("S0KANBAN2"), 1);
}

}  // namespace
}  // namespace shop_test
