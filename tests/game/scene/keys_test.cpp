// The back key (Escape on a desktop) over stacks of windows: one press closes only the top
// window and lands exactly where a tap on that window's close button lands (each case is
// played twice from the same save, once with the key and once with the button, and the two
// outcomes compared), and with no window, or while the tour's page shows, the key is left to
// the platform.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/core/touch.h"
#include "game/scene/window_parts.h"
#include "tutorial_fixture.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

// What the player sees after a press: the windows on show, the flags the board goes by, the
// shop's tab and the encyclopedia's page, and the sounds the press made.
struct Outcome {
  std::vector<std::string> windows;
  bool windowOpen = false;
  bool newNekoWinOpen = false;
  bool mask = false;
  bool levelUpPending = false;
  int shopTab = 0;
  int zukanPage = 0;
  int money = 0;
  std::vector<std::string> sounds;

  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  os << "{windows:";
  for (const std::string& w : o.windows) os << ' ' << w;
  os << "; windowOpen " << o.windowOpen << ", newNekoWinOpen " << o.newNekoWinOpen << ", mask "
     << o.mask << ", levelUpPending " << o.levelUpPending << ", shopTab " << o.shopTab
     << ", zukanPage " << o.zukanPage << ", money " << o.money << "; sounds:";
  for (const std::string& s : o.sounds) os << ' ' << s;
  return os << '}';
}

class BackKey : public Windows {
 public:
  // (Public: the cases' openers below are lambdas given the fixture.)
  GameScene* game() const { return game_; }

  // The shown button with this handler among the scene's menus, or nullptr.
  engine::MenuItemImage* shownButton(const std::string& handler) const {
    return neko::buttonByHandler(*game_, handler, true);
  }

  // Taps a button as the player would, then lets whatever it opens pop in.
  void press(const std::string& handler) {
    engine::MenuItemImage* b = shownButton(handler);
    ASSERT_NE(b, nullptr) << "no button " << handler << " on show";
    b->activate();
    run(kPopIn);
  }

  // A finger on the gimmick of slot `slot`, put down and lifted.
  void tapGimmick(int slot) {
    engine::Node* gimmick = game_->getChildByTag(neko::kTagSikake + slot);
    ASSERT_NE(gimmick, nullptr);
    const engine::Rect r = gimmick->getBoundingBoxInScene();
    const engine::Vec2 at{r.minX() + r.size.width / 2, r.minY() + r.size.height / 2};
    engine::TouchDispatcher& touches = engine::Director::getInstance().touches();
    touches.dispatch(engine::TouchPhase::Began, {engine::Touch{0, at}});
    touches.dispatch(engine::TouchPhase::Ended, {engine::Touch{0, at}});
    run(kPopIn);
  }

  // Runs until the level-up window's close button shows (its pop-in plays a movement).
  void waitLevelUp() {
    for (int i = 0; i < 600 && !game_->levelUp.levelUpCloseMenu->isShown(); ++i) frame();
    ASSERT_TRUE(game_->levelUp.levelUpCloseMenu->isShown()) << "the level-up window never finished";
  }

  // A level reached now (the window opens, or waits for the one on show).
  void levelUp() {
    game_->moneyExp.addExpPoint(game_->moneyExp.expNeeded(game_->moneyExp.hyobanLevel));
  }

  // The new-cat window for `kind`, popped in.
  void newCat(int kind) {
    game_->flags.newNekoWinOpen = true;
    game_->catWindows.openNewNekoWin(kind);
    run(kPopIn);
  }

  Outcome outcome() const {
    const GameScene& g = *game_;
    Outcome o;
    const std::vector<std::pair<const char*, const engine::Node*>> windows = {
        {"menu", g.menuWindow.menuWin},
        {"encyclopedia", g.catWindows.zukanWin},
        {"shop", g.shop.shopWin},
        {"buy", g.shop.buyWin},
        {"no-money", g.shop.noMoneyWin},
        {"food", g.feeding.esaWin},
        {"no-food", g.feeding.noEsaWin},
        {"level-up", g.levelUp.levelUpAnime},
        {"new-cat", g.catWindows.newNekoWin},
    };
    for (const auto& [name, node] : windows) {
      if (node != nullptr && node->isShown()) o.windows.push_back(name);
    }
    o.windowOpen = g.flags.windowOpen;
    o.newNekoWinOpen = g.flags.newNekoWinOpen;
    o.mask = g.hud.winMask->isVisible();
    o.levelUpPending = g.flags.levelUpPending;
    o.shopTab = g.shop.shopTab;
    o.zukanPage = g.catWindows.zukanPage;
    o.money = g.moneyExp.money;
    o.sounds = soundPaths(allEvents());
    return o;
  }
};

struct Stack {
  const char* name;
  progress_test::SavedValues save;
  std::function<void(BackKey&)> open;  // builds the stack, top window last
  std::vector<std::string> shown;      // the windows on show once it is built
  const char* closeButton;             // the top window's close button (its handler)
  std::vector<std::string> after;      // the windows on show after one press
};

TEST_F(BackKey, ClosesOnlyTheTopWindowAsItsCloseButtonDoes) {
  const progress_test::SavedValues rich = {{"MONEY", 1000}, {"S0SIKAKE0", 1}, {"ESA", 3}};
  const progress_test::SavedValues noFood = {{"MONEY", 1000}, {"S0SIKAKE0", 1}, {"ESA", 0}};
  const std::vector<Stack> stacks = {
      {"menu", rich, [](BackKey& t) { t.press("tapMenu"); }, {"menu"}, "tapMenuClose", {}},
      {"menu, encyclopedia on page 3",
       rich,
       [](BackKey& t) {
         t.press("tapMenu");
         t.press("tapZukan");
         t.press("tapZukanNext");
         t.press("tapZukanNext");
       },
       {"encyclopedia"},
       "tapZukanClose",
       {"menu"}},
      {"menu, shop on the signboards",
       rich,
       [](BackKey& t) {
         t.press("tapMenu");
         t.press("tapShop");
         t.press("tapKanban");
       },
       {"shop"},
       "tapShopClose",
       {"menu"}},
      {"menu, shop, buy a decoration",
       rich,
       [](BackKey& t) {
         t.press("tapMenu");
         t.press("tapShop");
         t.press("tapKazari");
         t.press("tapKazari1");
       },
       {"buy"},
       "tapNotBuy",
       {"shop"}},
      {"no money over the shop",
       rich,
       [](BackKey& t) {
         t.press("tapMenu");
         t.press("tapShop");
         t.press("tapKanban");
         t.press("tapKanban3");
         t.press("tapBuy");
       },
       {"shop", "no-money"},
       "tapNoMoneyClose",
       {"shop"}},
      {"level-up over the board",
       rich,
       [](BackKey& t) {
         t.levelUp();
         t.waitLevelUp();
       },
       {"level-up"},
       "tapLevelUpClose",
       {}},
      {"a level-up waiting behind the menu",
       rich,
       [](BackKey& t) {
         t.press("tapMenu");
         t.levelUp();
       },
       {"menu"},
       "tapMenuClose",
       {"level-up"}},
      {"food window", rich, [](BackKey& t) { t.tapGimmick(0); }, {"food"}, "tapEsaNO", {}},
      {"no food",
       noFood,
       [](BackKey& t) {
         t.tapGimmick(0);
         t.press("tapEsaYES");
       },
       {"no-food"},
       "tapNoEsaClose",
       {}},
      {"new cat over the board",
       rich,
       [](BackKey& t) { t.newCat(5); },
       {"new-cat"},
       "tapNewNekoClose",
       {}},
      {"new cat over the menu",
       rich,
       [](BackKey& t) {
         t.press("tapMenu");
         t.newCat(5);
       },
       {"menu", "new-cat"},
       "tapNewNekoClose",
       {"menu"}},
      {"new cat over the shop's no-money window",
       rich,
       [](BackKey& t) {
         t.press("tapMenu");
         t.press("tapShop");
         t.press("tapKanban");
         t.press("tapKanban3");
         t.press("tapBuy");
         t.newCat(5);
       },
       {"shop", "no-money", "new-cat"},
       "tapNewNekoClose",
       {"shop", "no-money"}},
      {"a second new cat waiting",
       rich,
       [](BackKey& t) {
         t.newCat(5);
         t.game()->catWindows.newNekoQueue[7] = true;
       },
       {"new-cat"},
       "tapNewNekoClose",
       {"new-cat"}},
  };

  bool first = true;
  for (const Stack& s : stacks) {
    SCOPED_TRACE(s.name);
    // Built twice from the same save: closed by the key, then by the button.
    Outcome byKey;
    Outcome byButton;
    for (const bool key : {true, false}) {
      if (!first) restart();
      first = false;
      ASSERT_NE(playQuiet(s.save), nullptr);
      s.open(*this);
      if (HasFatalFailure()) return;
      const Outcome before = outcome();
      ASSERT_EQ(before.windows, s.shown);
      if (key) {
        EXPECT_TRUE(engine::Director::getInstance().keyBack());
      } else {
        press(s.closeButton);
        if (HasFatalFailure()) return;
      }
      run(kPopIn);
      if (game_->levelUp.levelUpAnime->isShown()) waitLevelUp();
      (key ? byKey : byButton) = outcome();
    }
    EXPECT_EQ(byKey.windows, s.after);
    EXPECT_EQ(byKey, byButton);
  }
}

TEST_F(BackKey, WithNoWindowTheKeyIsNotTheGames) {
  GameScene* g = playQuiet({{"MONEY", 1000}});
  ASSERT_NE(g, nullptr);
  run(0.5);
  allEvents();
  EXPECT_FALSE(engine::Director::getInstance().keyBack());
  run(kPopIn);
  const Outcome o = outcome();
  EXPECT_TRUE(o.windows.empty());
  EXPECT_FALSE(o.windowOpen);
  EXPECT_FALSE(o.mask);
  EXPECT_TRUE(o.sounds.empty());
}

// The whole tour played by the demo's player; on every page, once it takes taps, the back
// key is pressed: the platform gets it back and nothing moves (some pages stand over the
// menu, whose close button would otherwise be pressed and turn the tour on).
class BackKeyTour : public tutorial_test::TourRun {};

TEST_F(BackKeyTour, TheToursPagesAreTurnedOnlyByTheirOwnTaps) {
  GameScene* g = playFresh();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->flags.tutorialFlg);
  int pressedAt = -1;  // the step whose page had the key last
  int pages = 0;
  int overTheMenu = 0;
  const auto shown = [g] {
    std::vector<bool> v;
    for (const engine::Sprite* n : {g->menuWindow.menuWin, g->catWindows.zukanWin, g->shop.shopWin,
                                    g->shop.buyWin, g->feeding.esaWin, g->catWindows.newNekoWin}) {
      v.push_back(n->isShown());
    }
    return v;
  };
  const bool played = playUntil(
      [g] { return !g->flags.tutorialFlg; }, 300,
      [&] {
        if (!g->flags.tutorialFlg || !g->tour.tutorialWin->isShown() || !g->tour.tutorialWaitFlg ||
            g->tour.tutorialStep == pressedAt) {
          return;
        }
        pressedAt = g->tour.tutorialStep;
        ++pages;
        overTheMenu += g->menuWindow.menuWin->isShown() ? 1 : 0;
        const int step = g->tour.tutorialStep;
        const int page = g->tour.tutorialPage;
        const std::vector<bool> before = shown();
        engine::Director::getInstance().recorder().take();
        EXPECT_FALSE(engine::Director::getInstance().keyBack()) << "step " << step;
        frames(2);
        EXPECT_EQ(g->tour.tutorialStep, step);
        EXPECT_EQ(g->tour.tutorialPage, page) << "step " << step;
        EXPECT_TRUE(g->tour.tutorialWin->isShown()) << "step " << step;
        EXPECT_EQ(shown(), before) << "step " << step;
        EXPECT_TRUE(
            windows_test::soundPaths(engine::Director::getInstance().recorder().take()).empty())
            << "step " << step;
      });
  EXPECT_TRUE(played) << "the tour did not end (step " << g->tour.tutorialStep << ")";
  EXPECT_GE(pages, 5);
  EXPECT_GE(overTheMenu, 1) << "no page stood over the menu";
}

}  // namespace
}  // namespace windows_test
