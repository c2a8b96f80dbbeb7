// The shop: its windows and their places, the tabs, buying each kind of item with exactly
// enough money and with too little, the food pack's cap, sold items, the do-not-buy and
// no-money ways back, the guards, and the tour's branches.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/armature.h"
#include "shop_fixture.h"

namespace shop_test {
namespace {

// Plays the shop mostly by calling the scene's tap handlers directly, then reads back the scene's
// fields, the saved values and the sounds. Buying runs from an item handler through the buy window
// to tapBuy or tapNotBuy, usually with run(kPopIn) in between because the window's buttons stay
// hidden until the pop-in ends. The choice travels in buyKind and buyIndex, and shopTab decides
// which tab the player returns to. Sounds pile up until they are read, so allEvents() empties them
// just before a step whose sounds are checked. Parameterised tests repeat one path over item
// kinds, food counts and blocking flags.
TEST_F(Shop, WindowsAreBuiltHiddenWhereTheyBelong) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  const float w = g->visibleSize.width;
  const float c = g->winCenterY;

  // The shop window, 25 below the centre point.
  EXPECT_FALSE(g->shopWin->isVisible());
  EXPECT_EQ(g->shopWin->getLocalZOrder(), 24);
  EXPECT_EQ(g->shopWin->getPosition(), engine::Vec2(w / 2, c - 25));
  const engine::Size s = g->shopWin->getContentSize();
  // The edges below are worked out from this size. With a height of 0 the top and bottom would
  // coincide and the position checks would mean nothing, so the test stops here.
  ASSERT_GT(s.height, 0);
  const float left = w / 2 - s.width / 2;
  const float top = c - 25 + s.height / 2;
  const float bottom = c - 25 - s.height / 2;

  // The tabs stand on its top edge, the first in front.
  const char* tabImages[4] = {"back/Menu/Shop/TabShikake.png", "back/Menu/Shop/TabKazari.png",
                              "back/Menu/Shop/TabKanban.png", "back/Menu/Shop/TabSonota.png"};
  for (int k = 0; k < 4; ++k) {
    const engine::Menu* tab = g->shopTabMenu[static_cast<size_t>(k)];
    const engine::MenuItemImage* b = button(tab);
    EXPECT_FALSE(tab->isVisible()) << k;
    // The window itself is at 24, so the chosen tab at 25 covers its edge while the others at 23
    // tuck in behind it.
    EXPECT_EQ(tab->getLocalZOrder(), k == 0 ? 25 : 23) << k;
    EXPECT_EQ(b->getNormalImage(), tabImages[k]);
    EXPECT_EQ(b->getPressedImage(), tabImages[k]);
    // Tab centres are 92 apart: 77, 169, 261 and 353 from the window's left edge. Half the tab's
    // height less 20 puts its lower edge 20 below the window's top, which is the overlap that
    // makes the draw order visible.
    EXPECT_EQ(b->getPosition(), engine::Vec2(left + 77 + 92.0f * static_cast<float>(k),
                                             top + b->getContentSize().height / 2 - 20));
  }

  // Gimmick cards in two columns, rows 15 apart below the top row.
  std::vector<engine::Vec2> at;
  for (size_t i = 0; i < 6; ++i) {
    const engine::MenuItemImage* b = button(g->sikakeItem[i]);
    EXPECT_EQ(b->getNormalImage(), "back/Menu/Shop/Shikake/BuyS0" + std::to_string(i) + ".png");
    EXPECT_EQ(b->getPressedImage(), b->getNormalImage());
    EXPECT_EQ(g->sikakeItem[i]->getLocalZOrder(), 26);
    EXPECT_FALSE(g->sikakeItem[i]->isVisible());
    at.push_back(b->getPosition());
  }
  const float h = button(g->sikakeItem[0])->getContentSize().height;
  // Even indexes stand in the left column and odd ones in the right, each a quarter of the width
  // from the centre, then 20 inwards. A window 600 wide gives 130 either side of the centre line.
  EXPECT_EQ(at[0], engine::Vec2(w / 2 - s.width / 4 + 20, top - 80));
  EXPECT_EQ(at[1], engine::Vec2(w / 2 + s.width / 4 - 20, top - 80));
  EXPECT_EQ(at[2], engine::Vec2(at[0].x, top - 80 - h - 15));
  // Index 5 is the right card of the third row. With cards 100 high the rows lie 80, 195 and 310
  // below the top edge.
  EXPECT_EQ(at[5], engine::Vec2(at[1].x, top - 80 - 2 * (h + 15)));
  // Stamps on their cards, in front of them.
  EXPECT_EQ(g->sikakeSumi[5]->getPosition(), at[5]);
  EXPECT_EQ(g->sikakeSumi[5]->getLocalZOrder(), 27);
  EXPECT_EQ(g->sikakeSumi[5]->getImageFile(), "back/Menu/Shop/Sumi.png");
  // Decorations share the gimmicks' grid, so one card from the middle row is compared with the
  // place already worked out.
  EXPECT_EQ(button(g->sousyokuItem[3])->getPosition(), at[3]);
  EXPECT_EQ(button(g->sousyokuItem[3])->getNormalImage(), "back/Menu/Shop/Sousyoku/Buy03.png");

  // Signboards in one column on the window's centre line.
  const float kh = button(g->kanbanItem[0])->getContentSize().height;
  for (size_t j = 0; j < 3; ++j) {
    EXPECT_EQ(button(g->kanbanItem[j])->getPosition(),
              engine::Vec2(w / 2, top - 80 - static_cast<float>(j) * (kh + 15)));
    EXPECT_EQ(g->kanbanSumi[j]->getPosition(), button(g->kanbanItem[j])->getPosition());
  }
  EXPECT_EQ(button(g->kanbanItem[2])->getNormalImage(), "back/Menu/Shop/Kanban/Kanban02.png");

  EXPECT_EQ(button(g->shopCloseMenu)->getPosition(), engine::Vec2(w / 2, bottom + 120));
  EXPECT_EQ(button(g->shopCloseMenu)->getHandlerName(), "tapShopClose");
  EXPECT_EQ(g->shopCloseMenu->getLocalZOrder(), 25);

  // The buy window and its parts.
  EXPECT_TRUE(buyWindowHidden(*g));
  EXPECT_EQ(g->buyWin->getPosition(), engine::Vec2(w / 2, c));
  EXPECT_EQ(g->buyWin->getLocalZOrder(), 31);
  EXPECT_EQ(g->buyPict->getPosition(), engine::Vec2(w / 2, c + 20));
  EXPECT_EQ(g->buyPict->getLocalZOrder(), 32);
  const engine::Size b = g->buyWin->getContentSize();
  EXPECT_EQ(button(g->buyYesMenu)->getPosition(),
            engine::Vec2(w / 2 - b.width / 4 + 20, c - b.height / 2 + 75));
  EXPECT_EQ(button(g->buyNoMenu)->getPosition(),
            engine::Vec2(w / 2 + b.width / 4 - 20, c - b.height / 2 + 75));
  EXPECT_EQ(button(g->buyYesMenu)->getNormalImage(), "back/Menu/Shop/ButtonKau.png");
  EXPECT_EQ(button(g->buyNoMenu)->getPressedImage(), "back/Menu/Shop/ButtonKawanai_Push.png");
  EXPECT_EQ(g->buyYesMenu->getLocalZOrder(), 32);

  // The no-money window.
  EXPECT_FALSE(g->noMoneyWin->isVisible());
  EXPECT_FALSE(g->noMoneyCloseMenu->isVisible());
  EXPECT_EQ(g->noMoneyWin->getImageFile(), "back/NoOkane.png");
  EXPECT_EQ(g->noMoneyWin->getLocalZOrder(), 36);
  EXPECT_EQ(g->noMoneyCloseMenu->getLocalZOrder(), 37);
  EXPECT_EQ(button(g->noMoneyCloseMenu)->getPosition(),
            engine::Vec2(w / 2, c - g->noMoneyWin->getContentSize().height / 2 + 75));
}

TEST_F(Shop, TheMenuAlwaysOpensItOnTheGimmickTab) {
  GameScene* g = play({{"S0SIKAKE1", 1}, {"S0SOUSYOKU0", 1}});
  ASSERT_NE(g, nullptr);
  // Leaves another tab selected beforehand, so the check for tab 0 proves that tapShop resets the
  // choice instead of reopening the last tab.
  g->shopTab = 2;
  allEvents();
  openShop(g);

  EXPECT_EQ(g->shopTab, 0);
  EXPECT_TRUE(g->shopWin->isVisible());
  EXPECT_TRUE(g->shopCloseMenu->isVisible());
  for (const engine::Menu* tab : g->shopTabMenu) EXPECT_TRUE(tab->isVisible());
  EXPECT_EQ(g->shopTabMenu[0]->getLocalZOrder(), 25);
  EXPECT_EQ(g->shopTabMenu[2]->getLocalZOrder(), 23);
  EXPECT_EQ(visibleCards(*g, 0), 6);
  EXPECT_EQ(visibleCards(*g, 1) + visibleCards(*g, 2), 0);
  // Only the owned gimmick's stamp; the owned decoration's waits for its tab.
  EXPECT_TRUE(g->sikakeSumi[1]->isVisible());
  EXPECT_EQ(visibleStamps(*g), 1);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/page.ogg"});
  EXPECT_FALSE(g->tapLock);
}

TEST_F(Shop, ATabHidesThePreviousTabsCardsAndStampsAndComesToTheFront) {
  GameScene* g = play({{"S0SIKAKE0", 1}, {"S0SOUSYOKU2", 1}, {"S0KANBAN1", 1}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  // openShop has left tab 0 showing, and the steps go 1, 2, 3 and back to 0, so each one switches
  // away from a different tab. One item is owned per kind, which gives each of the first three
  // tabs exactly one stamp to show.
  const struct {
    void (GameScene::*tap)(engine::Node*);
    int tab;
    const engine::Sprite* stamp;
  } steps[] = {{&GameScene::tapKazari, 1, g->sousyokuSumi[2]},
               {&GameScene::tapKanban, 2, g->kanbanSumi[1]},
               {&GameScene::tapSonota, 3, nullptr},
               {&GameScene::tapSikake, 0, g->sikakeSumi[0]}};
  for (const auto& step : steps) {
    allEvents();
    (g->*step.tap)(nullptr);
    EXPECT_EQ(g->shopTab, step.tab);
    for (int k = 0; k < 3; ++k) {
      // Tab 3 has no row in visibleCards, so on that step the three counts must be 0. Its own
      // cards are represented by sonotaItem[0] further down.
      EXPECT_EQ(visibleCards(*g, k), k == step.tab ? (k == 2 ? 3 : 6) : 0)
          << "tab " << step.tab << ", cards of " << k;
    }
    // Together with the check on the particular stamp, a count of 1 shows that the previous tab's
    // stamp went away and the new tab's came up.
    EXPECT_EQ(visibleStamps(*g), step.stamp != nullptr ? 1 : 0) << step.tab;
    if (step.stamp != nullptr) {
      EXPECT_TRUE(step.stamp->isVisible()) << step.tab;
    }
    EXPECT_EQ(g->sonotaItem[0]->isVisible(), step.tab == 3);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(g->shopTabMenu[static_cast<size_t>(k)]->getLocalZOrder(), k == step.tab ? 25 : 23);
    }
    EXPECT_EQ(sounds(), std::vector<std::string>{"sound/page.ogg"});
  }
}

// One purchase of each kind with exactly the price in hand.
struct Purchase {
  const char* name;
  // Handlers are held as member pointers so that one test body can press different buttons. This
  // one chooses the tab, the next one the card.
  void (GameScene::*tab)(engine::Node*);
  void (GameScene::*item)(engine::Node*);
  // Doubles as the tab number and as the first digit of the buy picture's number: 0 gimmick, 1
  // decoration, 2 signboard.
  int kind;
  // Counts from 0 while the handler names count from 1, so tapSikake6 goes with index 5. A row
  // that mixes the two up fails at the buyIndex check.
  int index;
  int price;
  const char* key;  // the owned flag
};
// GoogleTest finds this by its argument type and prints the name in failure messages instead of
// the bytes of the struct.
void PrintTo(const Purchase& p, std::ostream* os) { *os << p.name; }

class Buying : public Shop, public ::testing::WithParamInterface<Purchase> {};

// Follows a purchase from the card to the board: the item handler records the choice and opens the
// buy window, tapBuy pays, saves and builds the item, and the shop comes back on the tab it left.
// Starting with exactly the price shows that equal money is enough; the 299 against 300 case
// further down holds the other side of that limit.
TEST_P(Buying, ExactlyThePriceBuysLeavesNothingAndBuildsTheItemAtOnce) {
  const Purchase p = GetParam();
  GameScene* g = play({{"MONEY", p.price}});
  ASSERT_NE(g, nullptr);
  clearVisitors();
  // The bonus is not 0 before the purchase, since the plain board already gives 10, so later
  // checks compare against this starting value.
  const float bonusBefore = g->plusExpPoint;
  openShop(g);
  (g->*p.tab)(nullptr);
  // Drops the page sounds of opening the shop and changing tab, leaving just the item's own sound
  // to be compared below.
  allEvents();

  (g->*p.item)(nullptr);
  EXPECT_FALSE(g->shopWin->isVisible());
  // tapBuy is later called without any item, so these two fields are what tell it what to buy.
  // Kind 1 with index 5 also names the picture Item015.png.
  EXPECT_EQ(g->buyKind, p.kind);
  EXPECT_EQ(g->buyIndex, p.index);
  EXPECT_EQ(g->buyPict->getImageFile(),
            "back/Menu/Shop/Buy/Item0" + std::to_string(p.kind) + std::to_string(p.index) + ".png");
  EXPECT_TRUE(g->buyWin->isVisible());
  // At the first moment the window is visible but scaled to 0, and its buttons are still hidden.
  // They can be pressed once the pop-in has run.
  EXPECT_FLOAT_EQ(g->buyWin->getScale(), 0);
  EXPECT_FALSE(g->buyYesMenu->isVisible());
  run(kPopIn);
  EXPECT_TRUE(buyWindowShown(*g));
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/Button.ogg"});

  g->tapBuy(nullptr);
  EXPECT_EQ(g->money, 0);
  EXPECT_EQ(saved("MONEY"), 0);
  EXPECT_EQ(saved(p.key), 1);
  EXPECT_TRUE(buyWindowHidden(*g));
  // Reading the sounds above emptied the list, so the earlier button sound is not repeated here.
  // The order matters in the comparison: money first, then button.
  EXPECT_EQ(sounds(), (std::vector<std::string>{"sound/Money.ogg", "sound/Button.ogg"}));
  // The price rises from the money label.
  const auto minus = labels(*g, "-" + std::to_string(p.price) + "円");
  ASSERT_EQ(minus.size(), 1u);
  const engine::Label* m = g->moneyLabel;
  // No frame has run since tapBuy, so this is where the label starts: half the money label's
  // height above its position, before any movement.
  EXPECT_EQ(minus[0]->getPosition(),
            engine::Vec2(m->getPositionX(), m->getPositionY() + m->getContentSize().height / 2));

  // Back in the shop on the same tab, the item stamped as sold.
  EXPECT_TRUE(g->shopWin->isVisible());
  EXPECT_EQ(g->shopTab, p.kind);
  const auto i = static_cast<size_t>(p.index);
  // The kind picks the stamp list and the index picks the stamp, matching how the owned flags are
  // split below.
  const engine::Sprite* stamp = p.kind == 0   ? g->sikakeSumi[i]
                                : p.kind == 1 ? g->sousyokuSumi[i]
                                              : g->kanbanSumi[i];
  EXPECT_TRUE(stamp->isVisible());
  EXPECT_EQ(visibleStamps(*g), 1);
  EXPECT_TRUE(g->winMask->isVisible());
  EXPECT_FALSE(g->tapLock);

  // On the board at once, and in every later visitor's bonus.
  switch (p.kind) {
    case 0: {
      EXPECT_EQ(g->sikakeFlg[i], 1);
      // A new gimmick starts full, and the value is saved under its own index, so the last gimmick
      // uses S0KUHUKU5.
      EXPECT_FLOAT_EQ(g->sikakeFull[i], 100);
      EXPECT_EQ(saved("S0KUHUKU" + std::to_string(p.index)), 100);
      // Figures are found by a base tag plus the index. The lookup must not be empty before its
      // position is read.
      const engine::Node* figure = g->getChildByTag(neko::kTagSikake + p.index);
      ASSERT_NE(figure, nullptr);
      EXPECT_EQ(figure->getPosition(), g->sikakePos[0][i]);
      // A gimmick leaves the bonus as it was; the other two kinds change it.
      EXPECT_FLOAT_EQ(g->plusExpPoint, bonusBefore);
      break;
    }
    case 1: {
      EXPECT_EQ(g->sousyokuFlg[i], 1);
      // A decoration is drawn as one sprite for each of its cells, so the number of sprites with
      // its picture must equal the number of cells.
      const auto pieces = sprites(*g, "Sousyoku/Sousyoku0" + std::to_string(p.index) + ".png");
      ASSERT_EQ(pieces.size(), g->sousyokuCell[i].size());
      for (size_t n = 0; n < pieces.size(); ++n) {
        const neko::Cell cell = g->sousyokuCell[i][n];
        // Sprites are paired with cells in the order getChildren returns them. Adding the pieces
        // in another order would fail here even if every place were filled. The size check above
        // also keeps n inside the cell list.
        EXPECT_EQ(pieces[n]->getPosition(), g->getPosLeftBottom(cell[0], cell[1]));
      }
      EXPECT_FLOAT_EQ(g->plusExpPoint, bonusBefore + g->sousyokuExp[i]);
      break;
    }
    default: {
      EXPECT_EQ(g->kanbanFlg[i], 1);
      // The board has a single signboard tag, with no index added, because a bought signboard
      // replaces the plain one.
      const auto* board = dynamic_cast<engine::Sprite*>(g->getChildByTag(neko::kTagKanban));
      ASSERT_NE(board, nullptr);
      // Board pictures are numbered one higher than the index because Kanban00 is the plain board:
      // index 1 shows Kanban02.png. The shop's card pictures are not shifted, so there
      // Kanban02.png belongs to index 2.
      EXPECT_EQ(board->getImageFile(), "Sousyoku/Kanban0" + std::to_string(p.index + 1) + ".png");
      EXPECT_EQ(sprites(*g, "Sousyoku/Kanban00.png").size(), 0u);
      // The bonus of the plain board (10) gives way to the signboard's.
      EXPECT_FLOAT_EQ(g->plusExpPoint, bonusBefore - 10 + g->kanbanExp[i]);
      break;
    }
  }
}

// The rows take both ends of the gimmick list, decorations with different cell counts and a
// signboard from the middle, so a slip by one in a handler or picture number shows up. The row
// names become parts of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    EachKind, Buying,
    ::testing::Values(Purchase{"FirstGimmick", &GameScene::tapSikake, &GameScene::tapSikake1, 0, 0,
                               150, "S0SIKAKE0"},
                      Purchase{"LastGimmick", &GameScene::tapSikake, &GameScene::tapSikake6, 0, 5,
                               1400000, "S0SIKAKE5"},
                      Purchase{"SevenCellDecoration", &GameScene::tapKazari, &GameScene::tapKazari1,
                               1, 0, 300, "S0SOUSYOKU0"},
                      Purchase{"TwoCellDecoration", &GameScene::tapKazari, &GameScene::tapKazari6,
                               1, 5, 2000000, "S0SOUSYOKU5"},
                      Purchase{"MiddleSignboard", &GameScene::tapKanban, &GameScene::tapKanban2, 2,
                               1, 300000, "S0KANBAN1"}),
    [](const ::testing::TestParamInfo<Purchase>& p) { return std::string(p.param.name); });

// The first decoration costs 300, so 299 is the largest amount that must be refused. A refusal
// changes neither money nor ownership, and it reopens the shop beneath the notice.
TEST_F(Shop, TooLittleMoneyShowsTheNoMoneyWindowOverTheSameTab) {
  GameScene* g = play({{"MONEY", 299}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->tapKazari(nullptr);
  g->tapKazari1(nullptr);
  run(kPopIn);
  allEvents();

  g->tapBuy(nullptr);
  EXPECT_EQ(g->money, 299);
  EXPECT_EQ(saved("MONEY"), 299);
  EXPECT_EQ(g->sousyokuFlg[0], 0);
  // The save began without this key. The expected value is neither 0 nor 1, so even writing an
  // unowned flag during the refusal would fail the test.
  EXPECT_EQ(saved("S0SOUSYOKU0"), -12345);
  EXPECT_TRUE(sprites(*g, "Sousyoku/Sousyoku00.png").empty());
  EXPECT_TRUE(buyWindowHidden(*g));
  EXPECT_TRUE(g->noMoneyWin->isVisible());
  // The notice pops in like the buy window: visible at scale 0 first, with its close button held
  // back until the full size is reached.
  EXPECT_FLOAT_EQ(g->noMoneyWin->getScale(), 0);
  EXPECT_FALSE(g->noMoneyCloseMenu->isVisible());
  EXPECT_TRUE(g->winMask->isVisible());
  // The shop lies open beneath it, on the decorations.
  EXPECT_TRUE(g->shopWin->isVisible());
  EXPECT_EQ(visibleCards(*g, 1), 6);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/Button.ogg"});
  run(kPopIn);
  EXPECT_FLOAT_EQ(g->noMoneyWin->getScale(), 1);
  EXPECT_TRUE(g->noMoneyCloseMenu->isVisible());

  g->tapNoMoneyClose(nullptr);
  EXPECT_FALSE(g->noMoneyWin->isVisible());
  EXPECT_FALSE(g->noMoneyCloseMenu->isVisible());
  EXPECT_EQ(g->shopTab, 1);
  EXPECT_EQ(visibleCards(*g, 1), 6);
  EXPECT_TRUE(g->winMask->isVisible());
  // Closing the notice returns to the shop, not to the board, so the mask and windowOpen must both
  // stay set.
  EXPECT_TRUE(g->windowOpen);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/Button.ogg"});
}

// The shop's buttons around the no-money window stay on screen; they must not act while
// it stands, or the shop, the menu or the buy window would open under it.
TEST_F(Shop, TheShopsButtonsWaitWhileTheNoMoneyWindowStands) {
  GameScene* g = play({{"MONEY", 100}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->tapSikake1(nullptr);
  run(kPopIn);
  g->tapBuy(nullptr);
  run(kPopIn);
  // Stops the test if the notice is not fully up. Otherwise the taps below would not be testing
  // what the notice blocks.
  ASSERT_TRUE(g->noMoneyCloseMenu->isVisible());
  allEvents();

  // These calls bypass the touch path, so the handlers themselves have to refuse. They stand for a
  // card, a tab, the close button, the menu's shop button, the food pack and the review offer.
  g->tapSikake2(nullptr);
  g->tapKanban(nullptr);
  g->tapShopClose(nullptr);
  g->tapShop(nullptr);
  g->tapSonota1(nullptr);
  g->tapSonota6(nullptr);
  EXPECT_TRUE(buyWindowHidden(*g));
  EXPECT_TRUE(g->shopWin->isVisible());
  EXPECT_EQ(g->shopTab, 0);
  // The review offer would save REVIEW as 1, so an unchanged value shows that its handler stopped
  // early.
  EXPECT_EQ(saved("REVIEW"), -12345);
  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(g->noMoneyWin->isVisible());

  // Through the touch path too: the second gimmick's card sticks out above the window.
  const engine::Rect card = button(g->sikakeItem[1])->getBoundingBoxInScene();
  const engine::Rect notice = g->noMoneyWin->getBoundingBoxInScene();
  // The touch needs a strip of card showing above the notice. Without it the point would fall on
  // the notice and say nothing about the card's own guard.
  ASSERT_GT(card.maxY(), notice.maxY());
  // Aims halfway between the two top edges. If the notice ends at 800 and the card at 840, the
  // touch lands at 820, on the card and clear of the notice.
  tap({card.minX() + card.size.width / 2, (card.maxY() + notice.maxY()) / 2});
  EXPECT_TRUE(buyWindowHidden(*g));
  EXPECT_TRUE(sounds().empty());
}

struct FoodCase {
  const char* name;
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
  GameScene* g = play({{"MONEY", 800}, {"ESA", c.before}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->tapSonota(nullptr);
  allEvents();
  g->tapSonota1(nullptr);
  if (c.refused) {
    EXPECT_TRUE(buyWindowHidden(*g));
    EXPECT_TRUE(g->shopWin->isVisible());
    EXPECT_TRUE(sounds().empty());
    g->buyKind = 3;  // and a buy of the pack that reached the window anyway charges nothing
    g->buyIndex = 0;
    g->tapBuy(nullptr);
    EXPECT_EQ(g->esaCnt, c.after);
    EXPECT_EQ(g->money, 800);
    EXPECT_EQ(saved("MONEY"), 800);
    return;
  }
  EXPECT_EQ(g->buyKind, 3);
  EXPECT_EQ(g->buyIndex, 0);
  EXPECT_EQ(g->buyPict->getImageFile(), "back/Menu/Shop/Buy/Item030.png");
  run(kPopIn);
  g->tapBuy(nullptr);

  EXPECT_EQ(g->esaCnt, c.after);
  EXPECT_EQ(saved("ESA"), c.after);
  EXPECT_EQ(g->esaLabel->getString(), std::to_string(c.after));
  EXPECT_EQ(g->money, 300);
  EXPECT_EQ(saved("MONEY"), 300);
  EXPECT_EQ(g->shopTab, 3);
  EXPECT_TRUE(g->sonotaItem[0]->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Counts, FoodPack,
                         ::testing::Values(FoodCase{"None", 0, 10}, FoodCase{"Some", 42, 52},
                                           FoodCase{"NearlyFull", 95, 99},
                                           FoodCase{"Full", 99, 99, true},
                                           FoodCase{"AboveTheCap", 150, 150, true}),
                         [](const ::testing::TestParamInfo<FoodCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(Shop, ASoldItemDoesNothingAndPlaysNothing) {
  // The money is well above the prices used in the purchase tests, so a lack of money cannot be
  // why nothing happens.
  GameScene* g =
      play({{"MONEY", 10'000'000}, {"S0SIKAKE3", 1}, {"S0SOUSYOKU1", 1}, {"S0KANBAN2", 1}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  const struct {
    void (GameScene::*tab)(engine::Node*);
    void (GameScene::*item)(engine::Node*);
  } sold[] = {{&GameScene::tapSikake, &GameScene::tapSikake4},
              {&GameScene::tapKazari, &GameScene::tapKazari2},
              {&GameScene::tapKanban, &GameScene::tapKanban3}};
  for (const auto& s : sold) {
    (g->*s.tab)(nullptr);
    // Changing tab plays a page sound, so the list is emptied after it and before the sold card is
    // pressed.
    allEvents();
    (g->*s.item)(nullptr);
    EXPECT_TRUE(g->shopWin->isVisible());
    EXPECT_FALSE(g->buyWin->isVisible());
    EXPECT_TRUE(sounds().empty());
    // The early return must not leave the lock set, because the shop's buttons do nothing while it
    // is.
    EXPECT_FALSE(g->tapLock);
  }
  EXPECT_EQ(g->money, 10'000'000);
}

TEST_F(Shop, DoNotBuyGoesBackToTheSameTabWithNothingSpent) {
  GameScene* g = play({{"MONEY", 60000}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->tapKanban(nullptr);
  g->tapKanban1(nullptr);
  run(kPopIn);
  allEvents();
  g->tapNotBuy(nullptr);
  EXPECT_TRUE(buyWindowHidden(*g));
  EXPECT_EQ(g->shopTab, 2);
  EXPECT_EQ(visibleCards(*g, 2), 3);
  EXPECT_EQ(g->money, 60000);
  EXPECT_EQ(g->kanbanFlg[0], 0);
  EXPECT_TRUE(g->winMask->isVisible());
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/Button.ogg"});
}

// A close of the buy window during its pop-in leaves its parts hidden.
TEST_F(Shop, ClosingTheBuyWindowWhilePoppingInKeepsItsPartsHidden) {
  GameScene* g = play({{"MONEY", 60000}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->tapSikake2(nullptr);
  g->tapNotBuy(nullptr);
  run(kPopIn);
  EXPECT_TRUE(buyWindowHidden(*g));
}

// Every shop button waits while a handler runs, a request or capture is pending, a reward
// flow runs or the new-cat window shows.
enum class Flag { TapLock, Busy, NewNeko, Douga };
void PrintTo(Flag f, std::ostream* os) {
  // The names are looked up by the enum's numeric value, so they must keep its order, and a new
  // flag needs a name here too.
  const char* names[] = {"TapLock", "Busy", "NewNeko", "Douga"};
  *os << names[static_cast<int>(f)];
}
// Returns a reference so that the tests can set the chosen field directly. A new flag also needs
// its own case, or it would fall through to dougaPlaying.
bool& flag(GameScene& g, Flag f) {
  switch (f) {
    case Flag::TapLock: return g.tapLock;
    case Flag::Busy: return g.busyFlg;
    case Flag::NewNeko: return g.newNekoWinOpen;
    default: return g.dougaPlaying;
  }
}

class Guards : public Shop, public ::testing::WithParamInterface<Flag> {};

TEST_P(Guards, ShopButtonsDoNothing) {
  GameScene* g = play({{"MONEY", 10'000'000}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  allEvents();
  // Set after the shop is open, because the same flags would also stop openShop. Each tap below
  // would leave a mark if it got through: another tab, a buy window, a closed shop, a saved REVIEW
  // or a sound.
  flag(*g, GetParam()) = true;

  g->tapShop(nullptr);
  g->tapKazari(nullptr);
  g->tapSikake1(nullptr);
  g->tapSikake3(nullptr);
  g->tapShopClose(nullptr);
  g->tapSonota1(nullptr);
  g->tapSonota6(nullptr);
  EXPECT_EQ(g->shopTab, 0);
  EXPECT_TRUE(g->shopWin->isVisible());
  EXPECT_FALSE(g->buyWin->isVisible());
  EXPECT_EQ(saved("REVIEW"), -12345);
  EXPECT_TRUE(sounds().empty());
}

// The buy window's buttons wait for the same flags, except a reward flow (none can run
// while the buy window is up).
TEST_P(Guards, BuyWindowButtonsDoNothing) {
  GameScene* g = play({{"MONEY", 10'000'000}});
  ASSERT_NE(g, nullptr);
  openShop(g);
  g->tapSikake1(nullptr);
  run(kPopIn);
  allEvents();
  // The buy window has to be fully up before the flag is set, since opening it goes through a
  // guarded card handler.
  flag(*g, GetParam()) = true;
  g->tapBuy(nullptr);
  g->tapNotBuy(nullptr);
  // With a reward flow flagged the purchase goes through, so the owned flag is 1. For the other
  // flags both buttons must leave the money, the item and the window untouched.
  if (GetParam() == Flag::Douga) {
    EXPECT_EQ(g->sikakeFlg[0], 1);
  } else {
    EXPECT_EQ(g->sikakeFlg[0], 0);
    EXPECT_EQ(g->money, 10'000'000);
    EXPECT_TRUE(buyWindowShown(*g));
    EXPECT_TRUE(sounds().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, Guards,
                         ::testing::Values(Flag::TapLock, Flag::Busy, Flag::NewNeko, Flag::Douga));

// During the tour the shop's buttons go to the tour, except the ones its steps ask for.
TEST_F(Shop, TheTourTakesOnlyTheButtonsOfItsSteps) {
  GameScene* g = play({{"MONEY", 1000}});
  ASSERT_NE(g, nullptr);
  clearVisitors();
  // The tour's state is set by hand, so just the shop's side of it is tested. tutorialStep says
  // which button is accepted next.
  g->tutorialFlg = true;
  g->windowOpen = true;

  // The shop button acts at step 10 only.
  g->tutorialStep = 9;
  g->tapShop(nullptr);
  EXPECT_FALSE(g->shopWin->isVisible());
  EXPECT_EQ(g->tutorialStep, 9);
  g->tutorialStep = 10;
  // As in the ordinary opening, a different tab is left selected to show that the tour's opening
  // also resets it to the first.
  g->shopTab = 2;
  g->tapShop(nullptr);
  EXPECT_TRUE(g->shopWin->isVisible());
  EXPECT_EQ(g->shopTab, 0);
  EXPECT_EQ(g->tutorialStep, 11);
  EXPECT_FALSE(g->tutorialWaitFlg);

  // Tabs, the close button and the other gimmicks are the tour's.
  g->tapKazari(nullptr);
  g->tapShopClose(nullptr);
  g->tapSikake2(nullptr);
  EXPECT_EQ(g->shopTab, 0);
  EXPECT_TRUE(g->shopWin->isVisible());
  EXPECT_FALSE(g->buyWin->isVisible());

  // The first gimmick acts at step 14 only, and moves the tour on.
  g->tutorialStep = 13;
  g->tapSikake1(nullptr);
  EXPECT_FALSE(g->buyWin->isVisible());
  g->tutorialStep = 14;
  g->tapSikake1(nullptr);
  EXPECT_TRUE(g->buyWin->isVisible());
  EXPECT_EQ(g->tutorialStep, 15);
  run(kPopIn);

  // Not buying is no way on; buying is, and the shop stays closed.
  g->tapNotBuy(nullptr);
  // Outside the tour this button would close the window; here the tour ignores it and the window
  // stays up.
  EXPECT_TRUE(buyWindowShown(*g));
  g->tapBuy(nullptr);
  EXPECT_EQ(g->sikakeFlg[0], 1);
  // The first gimmick costs 150, so 1000 leaves 850. An ordinary purchase would reopen the shop at
  // this point, which is why the closed window is checked next.
  EXPECT_EQ(g->money, 850);
  EXPECT_FALSE(g->shopWin->isVisible());
  EXPECT_TRUE(buyWindowHidden(*g));
}

}  // namespace
}  // namespace shop_test
