// The menu window: its nodes at creation, opening from the HUD's button and closing, the
// guards, the level-up that waited for it, and the sound switch with its saved value.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/core/touch.h"
#include "engine/services/audio.h"
#include "game/scene/draw_order.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

// Drives the menu window of a running scene and checks nodes, flags, saved values and the event
// log after each step. A test starts its scene with playQuiet, then either taps at a node's
// centre, which goes through the touch handling, or calls a handler directly, so that only the
// handler's own guard can refuse. Reading allEvents empties the log, so it is read once before an
// action to drop older sounds and again after it. The window's contents appear only after the
// pop-in, hence run(kPopIn) between opening a window and using its buttons.
std::vector<engine::Node*> contents(const GameScene& g) {
  return {g.menuWindow.menuShopMenu,    g.menuWindow.menuZukanMenu,    g.menuWindow.soundSwitch,
          g.menuWindow.menuTwitterMenu, g.menuWindow.menuOtherAppMenu, g.menuWindow.menuCloseMenu};
}

// Not the opposite of menuShown: during the pop-in the window is visible and its contents are not,
// so both return false. Assert the one that is meant, not the negation of the other.
bool menuHidden(const GameScene& g) {
  for (engine::Node* n : contents(g)) {
    if (n->isVisible()) return false;
  }
  return !g.menuWindow.menuWin->isVisible() && !g.menuWindow.newReleaseBadge->isVisible();
}

// Leaves the new-release badge out, since an open menu shows it only when there is a new app.
bool menuShown(const GameScene& g) {
  for (engine::Node* n : contents(g)) {
    if (!n->isVisible()) return false;
  }
  return g.menuWindow.menuWin->isVisible();
}

// The edges are worked out from a centre position and the unscaled size: y 300 with height 80
// gives top 340 and bottom 260. A node with another anchor would need other sums.
float top(const engine::Node* n) { return n->getPositionY() + n->getContentSize().height / 2; }
float bottom(const engine::Node* n) { return n->getPositionY() - n->getContentSize().height / 2; }
float left(const engine::Node* n) { return n->getPositionX() - n->getContentSize().width / 2; }
float right(const engine::Node* n) { return n->getPositionX() + n->getContentSize().width / 2; }

engine::AudioEngine& audio() { return engine::Director::getInstance().audio(); }

TEST_F(Windows, MenuIsBuiltHiddenAtItsPlaces) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(menuHidden(*g));
  const float w = g->geometry.visibleSize.width;
  const float h = g->geometry.visibleSize.height;
  EXPECT_EQ(
      g->menuWindow.menuWin->getPosition(),
      engine::Vec2(w / 2, g->geometry.bottomMargin + (h - g->geometry.bottomMargin - 110) / 2));
  EXPECT_EQ(g->menuWindow.menuWin->getLocalZOrder(), neko::z::kMenuWin);

  const engine::Node* shop = button(g->menuWindow.menuShopMenu);
  const engine::Node* zukan = button(g->menuWindow.menuZukanMenu);
  const engine::Node* tweet = button(g->menuWindow.menuTwitterMenu);
  const engine::Node* other = button(g->menuWindow.menuOtherAppMenu);
  const engine::Node* close = button(g->menuWindow.menuCloseMenu);
  const engine::Node* sound = g->menuWindow.soundSwitch;
  // The tweet and other-app buttons are left out because they stand on either side of the sound
  // switch; their x is checked from its edges below.
  for (const engine::Node* n : {shop, zukan, sound, close})
    EXPECT_FLOAT_EQ(n->getPositionX(), w / 2);
  EXPECT_FLOAT_EQ(top(shop), top(g->menuWindow.menuWin) - 60);
  EXPECT_FLOAT_EQ(top(zukan), bottom(shop));
  EXPECT_FLOAT_EQ(top(sound), bottom(zukan) - 15);
  EXPECT_FLOAT_EQ(tweet->getPositionY(), sound->getPositionY());
  EXPECT_FLOAT_EQ(right(tweet), left(sound) - 25);
  EXPECT_FLOAT_EQ(other->getPositionY(), sound->getPositionY());
  EXPECT_FLOAT_EQ(left(other), right(sound) + 25);
  EXPECT_EQ(g->menuWindow.newReleaseBadge->getPosition(), engine::Vec2(left(other), top(other)));
  EXPECT_FLOAT_EQ(top(close), bottom(sound) - 30);

  for (engine::Node* n : contents(*g))
    EXPECT_EQ(n->getLocalZOrder(), neko::z::kMenuButton) << n->getName();
  EXPECT_EQ(g->menuWindow.newReleaseBadge->getLocalZOrder(), neko::z::kNewReleaseBadge);
  EXPECT_EQ(g->menuWindow.newReleaseBadge->getImageFile(), "back/Menu/New.png");
  EXPECT_EQ(g->menuWindow.soundSwitch->getImageFile(), "back/Menu/ButtonSound_On.png");
  // The driver test finds its buttons by these handler names, so a renamed handler breaks those
  // lookups as well as these checks.
  EXPECT_EQ(button(g->menuWindow.menuShopMenu)->getHandlerName(), "tapShop");
  EXPECT_EQ(button(g->menuWindow.menuZukanMenu)->getHandlerName(), "tapZukan");
  EXPECT_EQ(button(g->menuWindow.menuTwitterMenu)->getHandlerName(), "tapTwitter");
  EXPECT_EQ(button(g->menuWindow.menuOtherAppMenu)->getHandlerName(), "tapOtherApp");
  EXPECT_EQ(button(g->menuWindow.menuCloseMenu)->getHandlerName(), "tapMenuClose");
}

// The HUD's button, pressed as a player does: the window pops in over the mask, then its
// contents show; the close button takes it all away.
TEST_F(Windows, TheMenuButtonOpensTheMenuAndItsCloseButtonClosesIt) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  // tapMenu refuses while the banner chain runs, so without this the tap below could fail for a
  // reason that has nothing to do with the window.
  ASSERT_TRUE(g->online.bannerDone) << "the banner chain has ended at creation";
  tap(centre(button(g->hud.menuBtnMenu)));
  EXPECT_TRUE(g->flags.windowOpen);
  EXPECT_FALSE(g->flags.tapLock);
  EXPECT_TRUE(g->hud.winMask->isVisible());
  EXPECT_TRUE(g->menuWindow.menuWin->isVisible());
  // No frame has run since the tap: the window already counts as visible but still has scale 0,
  // the start of its pop-in.
  EXPECT_FLOAT_EQ(g->menuWindow.menuWin->getScale(), 0);
  EXPECT_FALSE(g->menuWindow.menuCloseMenu->isVisible());
  EXPECT_EQ(soundPaths(allEvents()), std::vector<std::string>{"sound/Button.ogg"});
  run(kPopIn);
  EXPECT_TRUE(menuShown(*g));
  EXPECT_FALSE(g->menuWindow.newReleaseBadge->isVisible()) << "no new app";

  tap(centre(button(g->menuWindow.menuCloseMenu)));
  EXPECT_TRUE(menuHidden(*g));
  EXPECT_FALSE(g->hud.winMask->isVisible());
  EXPECT_FALSE(g->flags.windowOpen);
  EXPECT_EQ(soundPaths(allEvents()), std::vector<std::string>{"sound/Button.ogg"});
  // A fresh banner is asked for; without a server its chain ends with the next frame.
  EXPECT_FALSE(g->online.bannerDone);
  frame();
  EXPECT_TRUE(g->online.bannerDone);
}

TEST_F(Windows, TheMenuButtonWaitsForBlockingFlagsAndTheBanner) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  struct Case {
    const char* name;
    // A function and not a member pointer, because the flags live in two objects, g.flags and
    // g.online.
    bool& (*flag)(GameScene&);
    bool value;
  };
  for (const Case& c :
       {Case{"windowOpen", [](GameScene& s) -> bool& { return s.flags.windowOpen; }, true},
        Case{"newNekoWinOpen", [](GameScene& s) -> bool& { return s.flags.newNekoWinOpen; }, true},
        Case{"tapLock", [](GameScene& s) -> bool& { return s.flags.tapLock; }, true},
        Case{"busyFlg", [](GameScene& s) -> bool& { return s.flags.busyFlg; }, true},
        Case{"dougaPlaying", [](GameScene& s) -> bool& { return s.flags.dougaPlaying; }, true},
        Case{"banner chain running", [](GameScene& s) -> bool& { return s.online.bannerDone; },
             false}}) {
    SCOPED_TRACE(c.name);
    bool& flag = c.flag(*g);
    const bool before = flag;
    // Sets the value that blocks: true for the flags, but false for bannerDone, which blocks as
    // long as the chain has not ended.
    flag = c.value;
    g->menuWindow.tapMenu(nullptr);
    EXPECT_FALSE(g->menuWindow.menuWin->isVisible());
    EXPECT_TRUE(soundPaths(allEvents()).empty());
    // The cases share one scene, so the flag goes back; otherwise the next case could pass on this
    // one's refusal.
    flag = before;
  }
}

TEST_F(Windows, TheCloseButtonWaitsForBlockingFlags) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  openMenuNow();
  allEvents();
  // windowOpen is not in this list: it is true whenever the menu is open, so it cannot be a reason
  // to refuse the close.
  for (bool neko::SceneFlags::*flag :
       {&neko::SceneFlags::newNekoWinOpen, &neko::SceneFlags::tapLock, &neko::SceneFlags::busyFlg,
        &neko::SceneFlags::dougaPlaying}) {
    g->flags.*flag = true;
    g->menuWindow.tapMenuClose(nullptr);
    EXPECT_TRUE(menuShown(*g));
    EXPECT_TRUE(g->flags.windowOpen);
    EXPECT_TRUE(soundPaths(allEvents()).empty());
    g->flags.*flag = false;
  }
}

// A level-up reached while the menu is open waits and opens when the menu closes.
TEST_F(Windows, ALevelUpReachedWithTheMenuOpenIsShownWhenItCloses) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  openMenuNow();
  // Exactly the points that level 1 needs, so the level rises by one, to 2, and a single level-up
  // is left waiting.
  g->moneyExp.addExpPoint(g->moneyExp.expNeeded(1));
  EXPECT_EQ(g->moneyExp.hyobanLevel, 2);
  EXPECT_TRUE(g->flags.levelUpPending);
  EXPECT_FALSE(g->levelUp.levelUpAnime->isVisible());
  allEvents();

  g->menuWindow.tapMenuClose(nullptr);
  EXPECT_FALSE(g->flags.levelUpPending);
  EXPECT_TRUE(g->levelUp.levelUpAnime->isVisible());
  EXPECT_TRUE(g->hud.winMask->isVisible());
  EXPECT_FALSE(g->online.bannerDone) << "the close still asks for a fresh banner";
  // The order matters: the close opens the waiting level-up before it plays its own button sound.
  EXPECT_EQ(soundPaths(allEvents()),
            (std::vector<std::string>{"sound/Levelup.ogg", "sound/Button.ogg"}));
}

// However a window closes onto a level-up that waited for it, the level-up window stands as
// a modal window: a tap on a gimmick opens no food window, the full-stomach button shows no
// meters and the menu button opens nothing beneath it; its own close gives the board back.
TEST_F(Windows, AWaitedLevelUpKeepsTheBoardAndTheMenuButtonBeneathIt) {
  // The steps are std::function because several of the lambdas capture this to reach the fixture's
  // tap and openMenuNow, which a plain function pointer cannot hold.
  struct Case {
    const char* name;
    // The saved food: with 2 the yes button feeds, with 0 it leads to the no-food window instead.
    int esa;
    std::function<void(GameScene&)> open;   // the window that the level-up waits for
    std::function<void(GameScene&)> close;  // its way back to the board
  };
  const Case cases[] = {
      {"menu", 2, [this](GameScene&) { openMenuNow(); },
       [](GameScene& g) { g.menuWindow.tapMenuClose(nullptr); }},
      {"new-cat window", 2,
       [](GameScene& g) {
         // The window is opened directly here, so the test raises the flag that goes with it by
         // hand.
         g.flags.newNekoWinOpen = true;
         g.catWindows.openNewNekoWin(3);
         run(kPopIn);
       },
       [](GameScene& g) { g.catWindows.tapNewNekoClose(nullptr); }},
      {"food window, fed", 2,
       [this](GameScene& g) {
         tap(centre(g.getChildByTag(neko::kTagSikake)));
         run(kPopIn);
       },
       [](GameScene& g) { g.feeding.tapEsaYES(nullptr); }},
      {"food window, not fed", 2,
       [this](GameScene& g) {
         tap(centre(g.getChildByTag(neko::kTagSikake)));
         run(kPopIn);
       },
       [](GameScene& g) { g.feeding.tapEsaNO(nullptr); }},
      {"no-food window", 0,
       [this](GameScene& g) {
         // Two windows in a row, each with its own pop-in: the food window first, then the no-food
         // window that yes opens when ESA is 0.
         tap(centre(g.getChildByTag(neko::kTagSikake)));
         run(kPopIn);
         g.feeding.tapEsaYES(nullptr);
         run(kPopIn);
       },
       [](GameScene& g) { g.feeding.tapNoEsaClose(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The address tells the first case from the rest: the fixture is still fresh for it, and each
    // later one needs a restart to drop the scene and save before it.
    if (&c != cases) restart();
    GameScene* g = playQuiet({{"S0SIKAKE0", 1}, {"ESA", c.esa}});
    ASSERT_NE(g, nullptr);
    const engine::Node* gimmick = g->getChildByTag(neko::kTagSikake);
    ASSERT_NE(gimmick, nullptr);
    c.open(*g);
    g->moneyExp.addExpPoint(g->moneyExp.expNeeded(g->moneyExp.hyobanLevel));
    // Without a level-up waiting, the close would simply return to the board and the checks below
    // would test nothing.
    ASSERT_TRUE(g->flags.levelUpPending);
    c.close(*g);
    run(kPopIn);
    ASSERT_TRUE(g->levelUp.levelUpAnime->isVisible());
    // The window being closed gives windowOpen up on its normal way back to the board; here it
    // must end up true, or the taps below would get through.
    EXPECT_TRUE(g->flags.windowOpen);
    allEvents();

    tap(centre(gimmick));
    tap(centre(g->hud.manpukuBtn));
    tap(centre(button(g->hud.menuBtnMenu)));
    EXPECT_FALSE(g->feeding.esaWin->isVisible()) << "no food window under the level-up";
    EXPECT_FALSE(g->feeding.manpukuPush);
    EXPECT_EQ(g->getChildByTag(2000), nullptr) << "no fullness meter";
    EXPECT_FALSE(g->menuWindow.menuWin->isVisible()) << "no menu under the level-up";
    EXPECT_TRUE(g->levelUp.levelUpAnime->isVisible());
    EXPECT_TRUE(soundPaths(allEvents()).empty());

    g->levelUp.tapLevelUpClose(nullptr);
    EXPECT_FALSE(g->flags.windowOpen);
    // The same point that did nothing before now opens the food window, which shows that the
    // level-up blocked the earlier tap and that the tap did not merely miss.
    tap(centre(gimmick));
    EXPECT_TRUE(g->feeding.esaWin->isVisible()) << "the board answers again";
  }
}

// The switch is found by the touch handler; off silences every effect and the music, and
// stays off in the next process; on restarts the music at 0.7 and plays the button once.
TEST_F(Windows, TheSoundSwitchSilencesEverythingAndSurvivesARestart) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(audio().isBackgroundMusicPlaying());
  openMenuNow();
  allEvents();

  tap(centre(g->menuWindow.soundSwitch));
  // The flag counts silence: 1 is off and 0 is on, in memory and in the save alike.
  EXPECT_EQ(neko::CommonItem::sharedCommonItem().soundFlg, 1);
  EXPECT_EQ(saved("SOUNDFLG"), 1);
  EXPECT_EQ(g->menuWindow.soundSwitch->getImageFile(), "back/Menu/ButtonSound_Off.png");
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  std::vector<Json> e = allEvents();
  EXPECT_EQ(ofType(e, "audio_end").size(), 1u);
  EXPECT_TRUE(soundPaths(e).empty());
  EXPECT_TRUE(menuShown(*g)) << "the menu stays open";

  // Every effect and the music stay off: the menu, the new-cat window, a level-up.
  g->menuWindow.tapMenuClose(nullptr);
  g->flags.newNekoWinOpen = true;
  g->catWindows.openNewNekoWin(2);
  run(kPopIn);
  g->catWindows.tapNewNekoClose(nullptr);
  g->moneyExp.addExpPoint(g->moneyExp.expNeeded(g->moneyExp.hyobanLevel));
  run(kPopIn);
  g->levelUp.tapLevelUpClose(nullptr);
  g->sound.soundPlay("sound/Money.ogg");
  e = allEvents();
  EXPECT_TRUE(soundPaths(e).empty());
  // Other music events, such as a stop, may still be logged with the sound off; only a play is
  // wrong.
  for (const Json& m : ofType(e, "music")) EXPECT_NE(m.value("action", ""), "play") << m;
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());

  g = relaunch();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(neko::CommonItem::sharedCommonItem().soundFlg, 1);
  EXPECT_FALSE(audio().isBackgroundMusicPlaying()) << "no music at creation";
  EXPECT_EQ(g->menuWindow.soundSwitch->getImageFile(), "back/Menu/ButtonSound_Off.png");
  // The new scene builds its menu hidden, and the switch ignores taps until it shows.
  openMenuNow();
  allEvents();

  tap(centre(g->menuWindow.soundSwitch));
  EXPECT_EQ(neko::CommonItem::sharedCommonItem().soundFlg, 0);
  EXPECT_EQ(saved("SOUNDFLG"), 0);
  EXPECT_EQ(g->menuWindow.soundSwitch->getImageFile(), "back/Menu/ButtonSound_On.png");
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
  EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.7f);
  EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
  e = allEvents();
  EXPECT_EQ(soundPaths(e), std::vector<std::string>{"sound/Button.ogg"});
  bool playedMain = false;
  for (const Json& m : ofType(e, "music")) {
    if (m.value("action", "") == "play") {
      // Assigned on each play event and not only set to true, so the last one decides: the main
      // theme, looping, must be what is left playing.
      playedMain = m.value("path", "") == "sound/main.ogg" && m.value("loop", false);
    }
  }
  EXPECT_TRUE(playedMain);
}

// The switch answers only while it shows and no new-cat window is up.
TEST_F(Windows, TheSoundSwitchIgnoresTapsWhileHiddenOrUnderTheNewCatWindow) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  const engine::Vec2 at = centre(g->menuWindow.soundSwitch);
  tap(at);
  EXPECT_EQ(neko::CommonItem::sharedCommonItem().soundFlg, 0);

  openMenuNow();
  // Only the flag is raised and no window is opened, so the refusal comes from the flag and not
  // from a node lying over the switch.
  g->flags.newNekoWinOpen = true;
  tap(at);
  EXPECT_EQ(neko::CommonItem::sharedCommonItem().soundFlg, 0);
  // The value read back for a key that is absent. It also catches a handler that saves an
  // unchanged 0, which soundFlg alone would not show.
  EXPECT_EQ(saved("SOUNDFLG"), -12345) << "nothing saved";
}

// The saved switch: absent or 0 is on, 1 is off; a value the game never writes reads as on
// instead of leaving the effects on and the music off.
TEST_F(Windows, TheSavedSwitchIsReadAtCreation) {
  struct Case {
    const char* name;
    int saved;  // -1000: no key
    int soundFlg;
  };
  const Case cases[] = {
      {"absent", -1000, 0}, {"on", 0, 0}, {"off", 1, 1}, {"two", 2, 0}, {"negative", -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) restart();
    std::map<std::string, engine::StoreValue> save;
    // The absent case leaves the map empty. Its marker is -1000 because -1 is itself one of the
    // saved values tested.
    if (c.saved != -1000) save["SOUNDFLG"] = c.saved;
    GameScene* g = playQuiet(save);
    ASSERT_NE(g, nullptr);
    // The flag, the music and the picture must agree: a saved 2 gives soundFlg 0, music playing
    // and the On picture.
    EXPECT_EQ(neko::CommonItem::sharedCommonItem().soundFlg, c.soundFlg);
    EXPECT_EQ(audio().isBackgroundMusicPlaying(), c.soundFlg == 0);
    EXPECT_EQ(g->menuWindow.soundSwitch->getImageFile(),
              c.soundFlg == 0 ? "back/Menu/ButtonSound_On.png" : "back/Menu/ButtonSound_Off.png");
  }
}

// During the tour the menu button acts only at its menu step; the close button never does.
TEST_F(Windows, DuringTheTourTheMenuOpensOnlyAtItsStep) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  g->flags.tutorialFlg = true;
  // One step before the menu step, so the press must neither open the window nor move the tour on.
  g->tour.tutorialStep = 5;
  g->menuWindow.tapMenu(nullptr);
  EXPECT_FALSE(g->menuWindow.menuWin->isVisible());
  EXPECT_EQ(g->tour.tutorialStep, 5);

  g->tour.tutorialStep = 6;
  // Lifts the button by hand so that the check for kHud below proves tapMenu puts it back; a
  // button never lifted would pass anyway.
  g->hud.menuBtnMenu->setLocalZOrder(53);
  g->menuWindow.tapMenu(nullptr);
  EXPECT_TRUE(g->menuWindow.menuWin->isVisible());
  EXPECT_TRUE(g->flags.windowOpen);
  EXPECT_EQ(g->tour.tutorialStep, 7);
  EXPECT_FALSE(g->tour.tutorialWaitFlg);
  EXPECT_EQ(g->hud.menuBtnMenu->getLocalZOrder(), neko::z::kHud);

  run(kPopIn);
  // The pop-in is over and the step is now 7, so the refusal is due to the tour and not to an
  // unfinished window.
  g->menuWindow.tapMenuClose(nullptr);
  EXPECT_TRUE(menuShown(*g)) << "the tour keeps the menu open";
}

}  // namespace
}  // namespace windows_test
