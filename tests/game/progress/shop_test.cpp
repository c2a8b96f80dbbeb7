// The shop: its windows and their places, the tabs, buying each kind of item with exactly
// enough money and with too little, the food pack's cap, sold items, the do-not-buy and
// no-money ways back, the guards, and the tour's branches.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/armature.h"
#include "game/scene/draw_order.h"
#include "shop_fixture.h"

namespace shop_test {
namespace {

// Rebuilds every expected place from the visible width, the centre height and the pieces' own
// sizes, so the layout is checked as distances between parts and not as fixed screen points.
TEST_F(Shop, WindowsAreBuiltHiddenWhereTheyBelong) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  const float w = g->geometry.visibleSize.width;
  const float c = g->geometry.winCenterY;

  // The shop window, 25 below the centre point.
  EXPECT_FALSE(g->shop.shopWin->isVisible());
  EXPECT_EQ(g->shop.shopWin->getLocalZOrder(), neko::z::kShopWin);
  EXPECT_EQ(g->shop.shopWin->getPosition(), engine::Vec2(w / 2, c - 25));
  const engine::Size s = g->shop.shopWin->getContentSize();
  // An image without a size would let the edges worked out below fall together on the window's
  // centre, and the distances measured from them would prove nothing.
  ASSERT_GT(s.height, 0);
  const float left = w / 2 - s.width / 2;
  const float top = c - 25 + s.height / 2;
  const float bottom = c - 25 - s.height / 2;

  // The tabs stand on its top edge, the first in front.
  const char* tabImages[4] = {"back/Menu/Shop/TabShikake.png", "back/Menu/Shop/TabKazari.png",
                              "back/Menu/Shop/TabKanban.png", "back/Menu/Shop/TabSonota.png"};
  for (int k = 0; k < 4; ++k) {
    const engine::Menu* tab = g->shop.shopTabMenu[static_cast<size_t>(k)];
    const engine::MenuItemImage* b = button(tab);
    EXPECT_FALSE(tab->isVisible()) << k;
    // The layers are written as plain numbers, so this pins the values themselves and not only
    // that the first tab lies above the other three.
    EXPECT_EQ(tab->getLocalZOrder(), k == 0 ? 25 : 23) << k;
    EXPECT_EQ(b->getNormalImage(), tabImages[k]);
    EXPECT_EQ(b->getPressedImage(), tabImages[k]);
    // The tabs step 92 to the right: 77, 169, 261 and 353 from the window's left edge. Half the
    // tab's height less 20 makes each one overlap the window's top edge by 20.
    EXPECT_EQ(b->getPosition(), engine::Vec2(left + 77 + 92.0f * static_cast<float>(k),
                                             top + b->getContentSize().height / 2 - 20));
  }

  // Gimmick cards in two columns, rows 15 apart below the top row.
  std::vector<engine::Vec2> at;
  // Collects the card places in index order, left then right in each row. The stamps and the
  // decoration cards are compared with the same list further down, since they share this grid.
  for (size_t i = 0; i < 6; ++i) {
    const engine::MenuItemImage* b = button(g->shop.sikakeItem[i]);
    EXPECT_EQ(b->getNormalImage(), "back/Menu/Shop/Shikake/BuyS0" + std::to_string(i) + ".png");
    EXPECT_EQ(b->getPressedImage(), b->getNormalImage());
    EXPECT_EQ(g->shop.sikakeItem[i]->getLocalZOrder(), neko::z::kShopCard);
    EXPECT_FALSE(g->shop.sikakeItem[i]->isVisible());
    at.push_back(b->getPosition());
  }
  const float h = button(g->shop.sikakeItem[0])->getContentSize().height;
  // Each column lies a quarter of the window's width from its centre line, moved 20 inwards. In a
  // window 400 wide that is 80 to either side of the centre.
  EXPECT_EQ(at[0], engine::Vec2(w / 2 - s.width / 4 + 20, top - 80));
  EXPECT_EQ(at[1], engine::Vec2(w / 2 + s.width / 4 - 20, top - 80));
  EXPECT_EQ(at[2], engine::Vec2(at[0].x, top - 80 - h - 15));
  // Card 5 is the right column of the third row (5 = 2 * 2 + 1), so two full rows of card height
  // plus gap lie above it.
  EXPECT_EQ(at[5], engine::Vec2(at[1].x, top - 80 - 2 * (h + 15)));
  // Stamps on their cards, in front of them.
  EXPECT_EQ(g->shop.sikakeSumi[5]->getPosition(), at[5]);
  EXPECT_EQ(g->shop.sikakeSumi[5]->getLocalZOrder(), neko::z::kShopSumi);
  EXPECT_EQ(g->shop.sikakeSumi[5]->getImageFile(), "back/Menu/Shop/Sumi.png");
  EXPECT_EQ(button(g->shop.sousyokuItem[3])->getPosition(), at[3]);
  EXPECT_EQ(button(g->shop.sousyokuItem[3])->getNormalImage(), "back/Menu/Shop/Sousyoku/Buy03.png");

  // Signboards in one column on the window's centre line.
  const float kh = button(g->shop.kanbanItem[0])->getContentSize().height;
  for (size_t j = 0; j < 3; ++j) {
    // The row step uses the signboard's own height, measured above, because its image need not be
    // as tall as a gimmick card.
    EXPECT_EQ(button(g->shop.kanbanItem[j])->getPosition(),
              engine::Vec2(w / 2, top - 80 - static_cast<float>(j) * (kh + 15)));
    EXPECT_EQ(g->shop.kanbanSumi[j]->getPosition(), button(g->shop.kanbanItem[j])->getPosition());
  }
  EXPECT_EQ(button(g->shop.kanbanItem[2])->getNormalImage(), "back/Menu/Shop/Kanban/Kanban02.png");

  EXPECT_EQ(button(g->shop.shopCloseMenu)->getPosition(), engine::Vec2(w / 2, bottom + 120));
  EXPECT_EQ(button(g->shop.shopCloseMenu)->getHandlerName(), "tapShopClose");
  EXPECT_EQ(g->shop.shopCloseMenu->getLocalZOrder(), neko::z::kShopClose);

  // The buy window and its parts.
  EXPECT_TRUE(buyWindowHidden(*g));
  EXPECT_EQ(g->shop.buyWin->getPosition(), engine::Vec2(w / 2, c));
  EXPECT_EQ(g->shop.buyWin->getLocalZOrder(), neko::z::kBuyWin);
  EXPECT_EQ(g->shop.buyPict->getPosition(), engine::Vec2(w / 2, c + 20));
  EXPECT_EQ(g->shop.buyPict->getLocalZOrder(), neko::z::kBuyParts);
  const engine::Size b = g->shop.buyWin->getContentSize();
  // The two buttons mirror each other about the centre line, yes on the left and no on the right,
  // both 75 above the window's bottom edge.
  EXPECT_EQ(button(g->shop.buyYesMenu)->getPosition(),
            engine::Vec2(w / 2 - b.width / 4 + 20, c - b.height / 2 + 75));
  EXPECT_EQ(button(g->shop.buyNoMenu)->getPosition(),
            engine::Vec2(w / 2 + b.width / 4 - 20, c - b.height / 2 + 75));
  EXPECT_EQ(button(g->shop.buyYesMenu)->getNormalImage(), "back/Menu/Shop/ButtonKau.png");
  EXPECT_EQ(button(g->shop.buyNoMenu)->getPressedImage(), "back/Menu/Shop/ButtonKawanai_Push.png");
  EXPECT_EQ(g->shop.buyYesMenu->getLocalZOrder(), neko::z::kBuyParts);

  // The no-money window.
  EXPECT_FALSE(g->shop.noMoneyWin->isVisible());
  EXPECT_FALSE(g->shop.noMoneyCloseMenu->isVisible());
  EXPECT_EQ(g->shop.noMoneyWin->getImageFile(), "back/NoOkane.png");
  EXPECT_EQ(g->shop.noMoneyWin->getLocalZOrder(), neko::z::kNoMoneyWin);
  EXPECT_EQ(g->shop.noMoneyCloseMenu->getLocalZOrder(), neko::z::kNoMoneyClose);
  EXPECT_EQ(button(g->shop.noMoneyCloseMenu)->getPosition(),
            engine::Vec2(w / 2, c - g->shop.noMoneyWin->getContentSize().height / 2 + 75));
}

// One gimmick and one decoration are owned, so the test can tell stamps of the open tab from
// stamps that must stay hidden.
TEST_F(Shop, TheMenuAlwaysOpensItOnTheGimmickTab) {
  GameScene* g = play({{"S0SIKAKE1", 1}, {"S0SOUSYOKU0", 1}});
  ASSERT_NE(g, nullptr);
  // A tab left over from an earlier visit; opening through the menu must put it back to 0.
  g->shop.shopTab = 2;
  // Empties the record of events, so that the sounds read at the end come from the opening alone.
  allEvents();
  openShop(g);

  EXPECT_EQ(g->shop.shopTab, 0);
  EXPECT_TRUE(g->shop.shopWin->isVisible());
  EXPECT_TRUE(g->shop.shopCloseMenu->isVisible());
  for (const engine::Menu* tab : g->shop.shopTabMenu) EXPECT_TRUE(tab->isVisible());
  EXPECT_EQ(g->shop.shopTabMenu[0]->getLocalZOrder(), neko::z::kShopTabSelected);
  EXPECT_EQ(g->shop.shopTabMenu[2]->getLocalZOrder(), neko::z::kShopTab);
  EXPECT_EQ(visibleCards(*g, 0), 6);
  EXPECT_EQ(visibleCards(*g, 1) + visibleCards(*g, 2), 0);
  // Only the owned gimmick's stamp; the owned decoration's waits for its tab.
  EXPECT_TRUE(g->shop.sikakeSumi[1]->isVisible());
  // Counts stamps over all tabs. Two items are owned, so a result of 2 would mean the decoration's
  // stamp shows on the wrong tab.
  EXPECT_EQ(visibleStamps(*g), 1);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/page.ogg"});
  EXPECT_FALSE(g->flags.tapLock);
}

// Owns one item on each of the three tabs that have stamps, then walks 1, 2, 3 and back to 0, so
// that every tab is both entered and left once.
TEST_F(Shop, ATabHidesThePreviousTabsCardsAndStampsAndComesToTheFront) {
  GameScene* g = play({{"S0SIKAKE0", 1}, {"S0SOUSYOKU2", 1}, {"S0KANBAN1", 1}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  const struct {
    // A pointer to the tab's handler, which lets one loop body run the same checks for all four
    // tabs.
    void (neko::Shop::*tap)(engine::Node*);
    int tab;
    const engine::Sprite* stamp;
  } steps[] = {{&neko::Shop::tapKazari, 1, g->shop.sousyokuSumi[2]},
               {&neko::Shop::tapKanban, 2, g->shop.kanbanSumi[1]},
               {&neko::Shop::tapSonota, 3, nullptr},
               {&neko::Shop::tapSikake, 0, g->shop.sikakeSumi[0]}};
  for (const auto& step : steps) {
    allEvents();
    (g->shop.*step.tap)(nullptr);
    EXPECT_EQ(g->shop.shopTab, step.tab);
    for (int k = 0; k < 3; ++k) {
      // Only the open tab has cards: 3 for the signboards and 6 for the gimmicks or decorations.
      // On tab 3 the count is 0 for all three kinds, as its items are held by the rewards part
      // instead.
      EXPECT_EQ(visibleCards(*g, k), k == step.tab ? (k == 2 ? 3 : 6) : 0)
          << "tab " << step.tab << ", cards of " << k;
    }
    EXPECT_EQ(visibleStamps(*g), step.stamp != nullptr ? 1 : 0) << step.tab;
    if (step.stamp != nullptr) {
      EXPECT_TRUE(step.stamp->isVisible()) << step.tab;
    }
    EXPECT_EQ(g->rewards.sonotaItem[0]->isVisible(), step.tab == 3);
    for (int k = 0; k < 4; ++k) {
      // Checks all four layers after each change, so a previous tab that stayed at 25 would be
      // caught as well.
      EXPECT_EQ(g->shop.shopTabMenu[static_cast<size_t>(k)]->getLocalZOrder(),
                k == step.tab ? 25 : 23);
    }
    // Exactly one sound for each change of tab. Reading the sounds also empties them, as the later
    // pairs of checks rely on.
    EXPECT_EQ(sounds(), std::vector<std::string>{"sound/page.ogg"});
  }
}

// One purchase of each kind with exactly the price in hand.
struct Purchase {
  const char* name;
  void (neko::Shop::*tab)(engine::Node*);
  // 0 is a gimmick, 1 a decoration and 2 a signboard. The same number is the tab on which the item
  // is sold.
  int kind;
  int index;
  // Must equal the shop's own price, because it is also the starting money: set too low the
  // purchase is refused, set too high some money is left over.
  int price;
  const char* key;  // the owned flag
};
// GoogleTest finds this by argument type and prints the case's name in a failure message instead
// of the raw bytes of the struct.
void PrintTo(const Purchase& p, std::ostream* os) { *os << p.name; }

class Buying : public Shop, public ::testing::WithParamInterface<Purchase> {};

// Follows one item through the whole path: card, pop-in of the buy window, payment, return to the
// shop and the item's appearance on the board.
TEST_P(Buying, ExactlyThePriceBuysLeavesNothingAndBuildsTheItemAtOnce) {
  const Purchase p = GetParam();
  GameScene* g = play({{"MONEY", p.price}});
  ASSERT_NE(g, nullptr);
  clearVisitors();
  // Read before the purchase, since the last checks compare the bonus with this value and not with
  // a fixed figure.
  const float bonusBefore = g->moneyExp.plusExpPoint;
  openShop(g);
  (g->shop.*p.tab)(nullptr);
  // Drops the page sounds of the opening and the tab change, leaving only the card's own sound to
  // be compared.
  allEvents();

  g->shop.tapShopCard(p.kind, p.index);
  EXPECT_FALSE(g->shop.shopWin->isVisible());
  EXPECT_EQ(g->shop.buyKind, p.kind);
  EXPECT_EQ(g->shop.buyIndex, p.index);
  // The file name joins kind and index: kind 2 with index 1 gives Item021.png.
  EXPECT_EQ(g->shop.buyPict->getImageFile(),
            "back/Menu/Shop/Buy/Item0" + std::to_string(p.kind) + std::to_string(p.index) + ".png");
  EXPECT_TRUE(g->shop.buyWin->isVisible());
  // The window counts as visible from the first moment but starts at scale 0, and its buttons stay
  // hidden until the pop-in has run. A test that looked only at visibility could not tell the two
  // states apart.
  EXPECT_FLOAT_EQ(g->shop.buyWin->getScale(), 0);
  EXPECT_FALSE(g->shop.buyYesMenu->isVisible());
  run(kPopIn);
  EXPECT_TRUE(buyWindowShown(*g));
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/Button.ogg"});

  g->shop.tapBuy(nullptr);
  // The edge case of the price check: money equal to the price must be enough, as with 150 - 150 =
  // 0.
  EXPECT_EQ(g->moneyExp.money, 0);
  EXPECT_EQ(saved("MONEY"), 0);
  EXPECT_EQ(saved(p.key), 1);
  EXPECT_TRUE(buyWindowHidden(*g));
  // The order matters in this comparison: the payment is heard first, then the button.
  EXPECT_EQ(sounds(), (std::vector<std::string>{"sound/Money.ogg", "sound/Button.ogg"}));
  // The price rises from the money label.
  const auto minus = labels(*g, "-" + std::to_string(p.price) + "円");
  ASSERT_EQ(minus.size(), 1u);
  const engine::Label* m = g->hud.moneyLabel;
  // Half the label's height above its position, so the text starts at the upper edge of the money
  // label.
  EXPECT_EQ(minus[0]->getPosition(),
            engine::Vec2(m->getPositionX(), m->getPositionY() + m->getContentSize().height / 2));

  // Back in the shop on the same tab, the item stamped as sold.
  EXPECT_TRUE(g->shop.shopWin->isVisible());
  EXPECT_EQ(g->shop.shopTab, p.kind);
  const auto i = static_cast<size_t>(p.index);
  // The stamps are kept in one array for each kind. Kind 3 has no stamp, and the table of
  // purchases holds none of that kind.
  const engine::Sprite* stamp = p.kind == 0   ? g->shop.sikakeSumi[i]
                                : p.kind == 1 ? g->shop.sousyokuSumi[i]
                                              : g->shop.kanbanSumi[i];
  EXPECT_TRUE(stamp->isVisible());
  EXPECT_EQ(visibleStamps(*g), 1);
  // The mask stays because the shop is open again, while the lock must be released or the next
  // button would do nothing.
  EXPECT_TRUE(g->hud.winMask->isVisible());
  EXPECT_FALSE(g->flags.tapLock);

  // On the board at once, and in every later visitor's bonus.
  switch (p.kind) {
    case 0: {
      EXPECT_EQ(g->items.sikakeFlg[i], 1);
      // A new gimmick starts with a full stomach, and the value is stored at once as well as held
      // in memory.
      EXPECT_FLOAT_EQ(g->items.sikakeFull[i], 100);
      EXPECT_EQ(saved("S0KUHUKU" + std::to_string(p.index)), 100);
      // The figure is found by its tag, the gimmick base plus the index, so each gimmick has a tag
      // of its own.
      const engine::Node* figure = g->getChildByTag(neko::kTagSikake + p.index);
      ASSERT_NE(figure, nullptr);
      EXPECT_EQ(figure->getPosition(), g->items.sikakePos[0][i]);
      // Gimmicks add nothing to the bonus, unlike the other two kinds.
      EXPECT_FLOAT_EQ(g->moneyExp.plusExpPoint, bonusBefore);
      break;
    }
    case 1: {
      EXPECT_EQ(g->items.sousyokuFlg[i], 1);
      const auto pieces = sprites(*g, "Sousyoku/Sousyoku0" + std::to_string(p.index) + ".png");
      // One sprite for each cell of the decoration. Stopping here on a different count also keeps
      // the index in the loop below within the cell list.
      ASSERT_EQ(pieces.size(), g->items.sousyokuCell[i].size());
      for (size_t n = 0; n < pieces.size(); ++n) {
        const neko::Cell cell = g->items.sousyokuCell[i][n];
        EXPECT_EQ(pieces[n]->getPosition(), g->geometry.getPosLeftBottom(cell[0], cell[1]));
      }
      EXPECT_FLOAT_EQ(g->moneyExp.plusExpPoint, bonusBefore + g->moneyExp.sousyokuExp[i]);
      break;
    }
    default: {
      EXPECT_EQ(g->items.kanbanFlg[i], 1);
      const auto* board = dynamic_cast<engine::Sprite*>(g->getChildByTag(neko::kTagKanban));
      ASSERT_NE(board, nullptr);
      // Image numbers run one ahead of the index because 00 is the plain board: signboard 1 shows
      // Kanban02.png.
      EXPECT_EQ(board->getImageFile(), "Sousyoku/Kanban0" + std::to_string(p.index + 1) + ".png");
      // The plain board must be gone and not merely covered by the new one.
      EXPECT_EQ(sprites(*g, "Sousyoku/Kanban00.png").size(), 0u);
      // The bonus of the plain board (10) gives way to the signboard's.
      EXPECT_FLOAT_EQ(g->moneyExp.plusExpPoint, bonusBefore - 10 + g->moneyExp.kanbanExp[i]);
      break;
    }
  }
}

// Takes the first and last index of the gimmicks and decorations and the middle signboard. The
// last argument turns each name into the test's suffix, which GoogleTest requires to be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    EachKind, Buying,
    ::testing::Values(
        Purchase{"FirstGimmick", &neko::Shop::tapSikake, 0, 0, 150, "S0SIKAKE0"},
        Purchase{"LastGimmick", &neko::Shop::tapSikake, 0, 5, 1400000, "S0SIKAKE5"},
        Purchase{"SevenCellDecoration", &neko::Shop::tapKazari, 1, 0, 300, "S0SOUSYOKU0"},
        Purchase{"TwoCellDecoration", &neko::Shop::tapKazari, 1, 5, 2000000, "S0SOUSYOKU5"},
        Purchase{"MiddleSignboard", &neko::Shop::tapKanban, 2, 1, 300000, "S0KANBAN1"}),
    [](const ::testing::TestParamInfo<Purchase>& p) { return std::string(p.param.name); });

// The first decoration costs 300, so 299 is the largest sum that must still be refused.
TEST_F(Shop, TooLittleMoneyShowsTheNoMoneyWindowOverTheSameTab) {
  GameScene* g = play({{"MONEY", 299}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->shop.tapKazari(nullptr);
  g->shop.tapShopCard(1, 0);
  run(kPopIn);
  allEvents();

  g->shop.tapBuy(nullptr);
  EXPECT_EQ(g->moneyExp.money, 299);
  EXPECT_EQ(saved("MONEY"), 299);
  // A refusal must leave no trace in any of the three places a purchase would reach: the flag in
  // memory, the stored flag and the board.
  EXPECT_EQ(g->items.sousyokuFlg[0], 0);
  EXPECT_EQ(saved("S0SOUSYOKU0"), -12345);
  EXPECT_TRUE(sprites(*g, "Sousyoku/Sousyoku00.png").empty());
  EXPECT_TRUE(buyWindowHidden(*g));
  EXPECT_TRUE(g->shop.noMoneyWin->isVisible());
  // The notice pops in the same way as the buy window: visible at scale 0 first, with its close
  // button appearing only at the end.
  EXPECT_FLOAT_EQ(g->shop.noMoneyWin->getScale(), 0);
  EXPECT_FALSE(g->shop.noMoneyCloseMenu->isVisible());
  EXPECT_TRUE(g->hud.winMask->isVisible());
  // The shop lies open beneath it, on the decorations.
  EXPECT_TRUE(g->shop.shopWin->isVisible());
  EXPECT_EQ(visibleCards(*g, 1), 6);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/Button.ogg"});
  run(kPopIn);
  EXPECT_FLOAT_EQ(g->shop.noMoneyWin->getScale(), 1);
  EXPECT_TRUE(g->shop.noMoneyCloseMenu->isVisible());

  // Closing the notice returns to the open shop and not to the board, so the mask and the
  // open-window flag must both remain.
  g->shop.tapNoMoneyClose(nullptr);
  EXPECT_FALSE(g->shop.noMoneyWin->isVisible());
  EXPECT_FALSE(g->shop.noMoneyCloseMenu->isVisible());
  EXPECT_EQ(g->shop.shopTab, 1);
  EXPECT_EQ(visibleCards(*g, 1), 6);
  EXPECT_TRUE(g->hud.winMask->isVisible());
  EXPECT_TRUE(g->flags.windowOpen);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/Button.ogg"});
}

// The shop's buttons around the no-money window stay on screen; they must not act while
// it stands, or the shop, the menu or the buy window would open under it.
TEST_F(Shop, TheShopsButtonsWaitWhileTheNoMoneyWindowStands) {
  // Short of the 150 that the first gimmick costs, so the purchase below ends at the notice.
  GameScene* g = play({{"MONEY", 100}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->shop.tapShopCard(0, 0);
  run(kPopIn);
  g->shop.tapBuy(nullptr);
  run(kPopIn);
  // Makes sure the notice is fully open, so that the refusals below come from the notice standing
  // and not from a pop-in still running.
  ASSERT_TRUE(g->shop.noMoneyCloseMenu->isVisible());
  allEvents();

  // Calls the handlers directly, past any touch handling, so each one must refuse by its own
  // check.
  g->shop.tapShopCard(0, 1);
  g->shop.tapKanban(nullptr);
  g->shop.tapShopClose(nullptr);
  g->shop.tapShop(nullptr);
  g->rewards.tapSonotaItem(0);
  g->rewards.tapSonotaItem(5);
  EXPECT_TRUE(buyWindowHidden(*g));
  EXPECT_TRUE(g->shop.shopWin->isVisible());
  EXPECT_EQ(g->shop.shopTab, 0);
  EXPECT_EQ(saved("REVIEW"), -12345);
  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(g->shop.noMoneyWin->isVisible());

  // Through the touch path too: the second gimmick's card sticks out above the window.
  const engine::Rect card = button(g->shop.sikakeItem[1])->getBoundingBoxInScene();
  const engine::Rect notice = g->shop.noMoneyWin->getBoundingBoxInScene();
  ASSERT_GT(card.maxY(), notice.maxY());
  // Aims halfway between the notice's upper edge and the card's. With the notice ending at 660 and
  // the card at 700 the tap lands at 680, on the card and clear of the notice.
  tap({card.minX() + card.size.width / 2, (card.maxY() + notice.maxY()) / 2});
  EXPECT_TRUE(buyWindowHidden(*g));
  EXPECT_TRUE(sounds().empty());
}

struct FoodCase {
  const char* name;
  // The stored food count at the start. The expected count in the next field also applies to
  // refused cases, where the two are equal.
  int before;
  int after;
  bool refused = false;  // at the cap the pack is not on sale: nothing opens or is charged
};
void PrintTo(const FoodCase& c, std::ostream* os) { *os << c.name; }

class FoodPack : public Shop, public ::testing::WithParamInterface<FoodCase> {};

// Ten more food, at most 99, for 500 money. At 99 or more (an old save's larger count is
// kept) the pack would give nothing: tapping it does nothing, as on a sold item.
TEST_P(FoodPack, AddsTenUpTo99AndCosts500) {
  const FoodCase c = GetParam();
  // 800 covers the price of 500, so a refusal can only come from the food count, and an accepted
  // purchase leaves 300.
  GameScene* g = play({{"MONEY", 800}, {"ESA", c.before}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->shop.tapSonota(nullptr);
  allEvents();
  // The items of the fourth tab are tapped through the rewards part, yet an accepted tap fills the
  // same buy window and the same kind and index as a card.
  g->rewards.tapSonotaItem(0);
  if (c.refused) {
    EXPECT_TRUE(buyWindowHidden(*g));
    EXPECT_TRUE(g->shop.shopWin->isVisible());
    EXPECT_TRUE(sounds().empty());
    g->shop.buyKind = 3;  // and a buy of the pack that reached the window anyway charges nothing
    g->shop.buyIndex = 0;
    g->shop.tapBuy(nullptr);
    EXPECT_EQ(g->feeding.esaCnt, c.after);
    EXPECT_EQ(g->moneyExp.money, 800);
    EXPECT_EQ(saved("MONEY"), 800);
    return;
  }
  EXPECT_EQ(g->shop.buyKind, 3);
  EXPECT_EQ(g->shop.buyIndex, 0);
  EXPECT_EQ(g->shop.buyPict->getImageFile(), "back/Menu/Shop/Buy/Item030.png");
  run(kPopIn);
  g->shop.tapBuy(nullptr);

  // With 95 the sum would be 105 and is cut to 99, while the full price is still taken. Memory,
  // store and label must all show the same count.
  EXPECT_EQ(g->feeding.esaCnt, c.after);
  EXPECT_EQ(saved("ESA"), c.after);
  EXPECT_EQ(g->hud.esaLabel->getString(), std::to_string(c.after));
  EXPECT_EQ(g->moneyExp.money, 300);
  EXPECT_EQ(saved("MONEY"), 300);
  EXPECT_EQ(g->shop.shopTab, 3);
  EXPECT_TRUE(g->rewards.sonotaItem[0]->isVisible());
}

// Covers an empty stock, a plain addition, a cut at the cap, the cap itself and a count already
// above it.
INSTANTIATE_TEST_SUITE_P(Counts, FoodPack,
                         ::testing::Values(FoodCase{"None", 0, 10}, FoodCase{"Some", 42, 52},
                                           FoodCase{"NearlyFull", 95, 99},
                                           FoodCase{"Full", 99, 99, true},
                                           FoodCase{"AboveTheCap", 150, 150, true}),
                         [](const ::testing::TestParamInfo<FoodCase>& p) {
                           return std::string(p.param.name);
                         });

// There is money in plenty, so the only reason for a card to stay silent is that its item is
// already owned.
TEST_F(Shop, ASoldItemDoesNothingAndPlaysNothing) {
  GameScene* g =
      play({{"MONEY", 10'000'000}, {"S0SIKAKE3", 1}, {"S0SOUSYOKU1", 1}, {"S0KANBAN2", 1}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  const struct {
    void (neko::Shop::*tab)(engine::Node*);
    int kind;
    int item;
  } sold[] = {{&neko::Shop::tapSikake, 0, 3},
              {&neko::Shop::tapKazari, 1, 1},
              {&neko::Shop::tapKanban, 2, 2}};
  for (const auto& s : sold) {
    (g->shop.*s.tab)(nullptr);
    allEvents();
    g->shop.tapShopCard(s.kind, s.item);
    EXPECT_TRUE(g->shop.shopWin->isVisible());
    EXPECT_FALSE(g->shop.buyWin->isVisible());
    EXPECT_TRUE(sounds().empty());
    // A handler that returned early with the lock still set would block every later shop button.
    EXPECT_FALSE(g->flags.tapLock);
  }
  EXPECT_EQ(g->moneyExp.money, 10'000'000);
}

TEST_F(Shop, DoNotBuyGoesBackToTheSameTabWithNothingSpent) {
  GameScene* g = play({{"MONEY", 60000}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->shop.tapKanban(nullptr);
  g->shop.tapShopCard(2, 0);
  run(kPopIn);
  allEvents();
  // The refusal must reopen the signboards and not the first tab, which only the menu's way in
  // selects.
  g->shop.tapNotBuy(nullptr);
  EXPECT_TRUE(buyWindowHidden(*g));
  EXPECT_EQ(g->shop.shopTab, 2);
  EXPECT_EQ(visibleCards(*g, 2), 3);
  EXPECT_EQ(g->moneyExp.money, 60000);
  EXPECT_EQ(g->items.kanbanFlg[0], 0);
  EXPECT_TRUE(g->hud.winMask->isVisible());
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/Button.ogg"});
}

// A close of the buy window during its pop-in leaves its parts hidden.
TEST_F(Shop, ClosingTheBuyWindowWhilePoppingInKeepsItsPartsHidden) {
  GameScene* g = play({{"MONEY", 60000}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->shop.tapShopCard(0, 1);
  g->shop.tapNotBuy(nullptr);
  // Lets the whole pop-in time pass after the close, so a delayed step that still showed the
  // buttons would be seen.
  run(kPopIn);
  EXPECT_TRUE(buyWindowHidden(*g));
}

// Every shop button waits while a handler runs, a request or capture is pending, a reward
// flow runs or the new-cat window shows.
enum class Flag { TapLock, Busy, NewNeko, Douga };
void PrintTo(Flag f, std::ostream* os) {
  // Indexed by the enum's value, so the names must stay in the order in which the enum lists its
  // members.
  const char* names[] = {"TapLock", "Busy", "NewNeko", "Douga"};
  *os << names[static_cast<int>(f)];
}
// Returns a reference, so a test can set the chosen flag in the running scene by assigning to the
// call. The default branch serves Douga.
bool& flag(GameScene& g, Flag f) {
  switch (f) {
    case Flag::TapLock: return g.flags.tapLock;
    case Flag::Busy: return g.flags.busyFlg;
    case Flag::NewNeko: return g.flags.newNekoWinOpen;
    default: return g.flags.dougaPlaying;
  }
}

class Guards : public Shop, public ::testing::WithParamInterface<Flag> {};

TEST_P(Guards, ShopButtonsDoNothing) {
  GameScene* g = play({{"MONEY", 10'000'000}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  allEvents();
  // Set only after the shop is open, because the same flag would also have kept it from opening.
  flag(*g, GetParam()) = true;

  g->shop.tapShop(nullptr);
  g->shop.tapKazari(nullptr);
  g->shop.tapShopCard(0, 0);
  g->shop.tapShopCard(0, 2);
  g->shop.tapShopClose(nullptr);
  g->rewards.tapSonotaItem(0);
  g->rewards.tapSonotaItem(5);
  EXPECT_EQ(g->shop.shopTab, 0);
  EXPECT_TRUE(g->shop.shopWin->isVisible());
  EXPECT_FALSE(g->shop.buyWin->isVisible());
  EXPECT_EQ(saved("REVIEW"), -12345);
  EXPECT_TRUE(sounds().empty());
}

// The buy window's buttons wait for the same flags, except a reward flow (none can run
// while the buy window is up).
TEST_P(Guards, BuyWindowButtonsDoNothing) {
  GameScene* g = play({{"MONEY", 10'000'000}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->shop.tapShopCard(0, 0);
  run(kPopIn);
  allEvents();
  // Raised after the pop-in for the same reason: the card tap that opens this window obeys the
  // flag too.
  flag(*g, GetParam()) = true;
  g->shop.tapBuy(nullptr);
  g->shop.tapNotBuy(nullptr);
  // Under a reward flow the purchase goes through, so only ownership is checked. The other three
  // flags must leave the item unsold, the money whole and the window up without a sound.
  if (GetParam() == Flag::Douga) {
    EXPECT_EQ(g->items.sikakeFlg[0], 1);
  } else {
    EXPECT_EQ(g->items.sikakeFlg[0], 0);
    EXPECT_EQ(g->moneyExp.money, 10'000'000);
    EXPECT_TRUE(buyWindowShown(*g));
    EXPECT_TRUE(sounds().empty());
  }
}

// Each of the four flags runs through both tests above, which makes eight runs.
INSTANTIATE_TEST_SUITE_P(Flags, Guards,
                         ::testing::Values(Flag::TapLock, Flag::Busy, Flag::NewNeko, Flag::Douga));

// During the tour the shop's buttons go to the tour, except the ones its steps ask for.
TEST_F(Shop, TheTourTakesOnlyTheButtonsOfItsSteps) {
  GameScene* g = play({{"MONEY", 1000}});
  ASSERT_NE(g, nullptr);
  clearVisitors();
  // The tour's state is set by hand on an ordinary scene, so single steps can be tried without
  // playing up to them.
  g->flags.tutorialFlg = true;
  g->flags.windowOpen = true;

  // The shop button acts at step 10 only.
  g->tour.tutorialStep = 9;
  // One step too early: the button must neither open the shop nor move the step on.
  g->shop.tapShop(nullptr);
  EXPECT_FALSE(g->shop.shopWin->isVisible());
  EXPECT_EQ(g->tour.tutorialStep, 9);
  g->tour.tutorialStep = 10;
  // A leftover tab again, since the tour's way in must also start on the gimmicks it is about to
  // explain.
  g->shop.shopTab = 2;
  g->shop.tapShop(nullptr);
  EXPECT_TRUE(g->shop.shopWin->isVisible());
  EXPECT_EQ(g->shop.shopTab, 0);
  EXPECT_EQ(g->tour.tutorialStep, 11);
  // The step has moved on, but the tour does not yet accept a tap.
  EXPECT_FALSE(g->tour.tutorialWaitFlg);

  // Tabs, the close button and the other gimmicks are the tour's.
  g->shop.tapKazari(nullptr);
  g->shop.tapShopClose(nullptr);
  g->shop.tapShopCard(0, 1);
  EXPECT_EQ(g->shop.shopTab, 0);
  EXPECT_TRUE(g->shop.shopWin->isVisible());
  EXPECT_FALSE(g->shop.buyWin->isVisible());

  // The first gimmick acts at step 14 only, and moves the tour on.
  g->tour.tutorialStep = 13;
  g->shop.tapShopCard(0, 0);
  EXPECT_FALSE(g->shop.buyWin->isVisible());
  g->tour.tutorialStep = 14;
  g->shop.tapShopCard(0, 0);
  EXPECT_TRUE(g->shop.buyWin->isVisible());
  // The tap on the card moves the step on at once, before the buy window has finished opening.
  EXPECT_EQ(g->tour.tutorialStep, 15);
  run(kPopIn);

  // Not buying is no way on; buying is, and the shop stays closed.
  g->shop.tapNotBuy(nullptr);
  EXPECT_TRUE(buyWindowShown(*g));
  g->shop.tapBuy(nullptr);
  EXPECT_EQ(g->items.sikakeFlg[0], 1);
  // 1000 less the first gimmick's 150.
  EXPECT_EQ(g->moneyExp.money, 850);
  // Differs from an ordinary purchase, which reopens the shop on the item's tab.
  EXPECT_FALSE(g->shop.shopWin->isVisible());
  EXPECT_TRUE(buyWindowHidden(*g));
}

}  // namespace
}  // namespace shop_test
