// The new-cat window: its nodes, the discovery that opens it and pauses the visitors, the
// music it stops and restores, the queue of kinds found meanwhile, the deferred level-up at
// its close, the guards and the tour's hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/armature.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/audio.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

std::map<std::string, engine::StoreValue> nothingDiscovered() {
  std::map<std::string, engine::StoreValue> save;
  for (int k = 0; k < neko::kNekoKinds; ++k) save["NEKOON" + std::to_string(k)] = 0;
  return save;
}

std::vector<engine::Node*> windowNodes(const GameScene& g) {
  return {g.catWindows.newNekoBack,      g.catWindows.newNekoWin,
          g.catWindows.newNekoPict,      g.catWindows.newNekoRarePict,
          g.catWindows.newNekoNameLabel, g.catWindows.newNekoTwitterMenu,
          g.catWindows.newNekoCloseMenu};
}

bool windowHidden(const GameScene& g) {
  for (engine::Node* n : windowNodes(g)) {
    if (n->isVisible()) return false;
  }
  return true;
}

bool windowShown(const GameScene& g) {
  for (engine::Node* n : windowNodes(g)) {
    if (!n->isVisible()) return false;
  }
  return true;
}

bool musicPlaying() { return engine::Director::getInstance().audio().isBackgroundMusicPlaying(); }

// Shows kind k as a spawn would.
void announce(GameScene& g, int k) {
  g.flags.newNekoWinOpen = true;
  g.catWindows.openNewNekoWin(k);
}

TEST_F(Windows, NewCatWindowIsBuiltHiddenAtItsPlaces) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(windowHidden(*g));
  EXPECT_FALSE(g->flags.newNekoWinOpen);

  const float w = g->geometry.visibleSize.width;
  const engine::Vec2 at = g->catWindows.newNekoWin->getPosition();
  const engine::Size size = g->catWindows.newNekoWin->getContentSize();
  ASSERT_GT(size.width, 0);
  EXPECT_EQ(at, engine::Vec2(w / 2, g->geometry.winCenterY));
  EXPECT_EQ(g->catWindows.newNekoBack->getArmatureName(), "ZBack");
  EXPECT_EQ(g->catWindows.newNekoBack->getCurrentMovementID(), "ZBack");
  EXPECT_EQ(g->catWindows.newNekoBack->getPosition(), at);
  EXPECT_FLOAT_EQ(g->catWindows.newNekoBack->getScale(), 2);
  EXPECT_EQ(g->catWindows.newNekoPict->getPosition(), engine::Vec2(w / 2, at.y + 20));
  EXPECT_EQ(g->catWindows.newNekoRarePict->getPosition(), engine::Vec2(w / 2, at.y + 20));

  const engine::Node* close = button(g->catWindows.newNekoCloseMenu);
  const float closeY = at.y - size.height / 2 + 75;
  EXPECT_EQ(close->getPosition(), engine::Vec2(w / 2 - size.width / 4 + 20, closeY));
  EXPECT_EQ(button(g->catWindows.newNekoTwitterMenu)->getPosition(),
            engine::Vec2(w / 2 + size.width / 4 - 20, closeY));
  EXPECT_EQ(g->catWindows.newNekoNameLabel->getAnchorPoint(), engine::Vec2(0.5f, 0));
  EXPECT_EQ(g->catWindows.newNekoNameLabel->getPosition(),
            engine::Vec2(w / 2, closeY + close->getContentSize().height / 2 + 15));

  const std::vector<std::pair<engine::Node*, int>> z = {
      {g->catWindows.newNekoBack, 45},       {g->catWindows.newNekoWin, 46},
      {g->catWindows.newNekoRarePict, 47},   {g->catWindows.newNekoPict, 48},
      {g->catWindows.newNekoNameLabel, 47},  {g->catWindows.newNekoCloseMenu, 47},
      {g->catWindows.newNekoTwitterMenu, 48}};
  for (const auto& [node, order] : z) EXPECT_EQ(node->getLocalZOrder(), order) << node->getName();
}

// A visitor of an unseen kind: the kind is saved, the window pops in with its picture and
// name, the music stops for the fanfare and no visitor comes until the window is closed.
TEST_F(Windows, ANewKindOpensTheWindowAndHoldsTheVisitorsBack) {
  GameScene* g = play(nothingDiscovered());
  ASSERT_NE(g, nullptr);
  // The first visitor (sent when the date request failed) was a kind never seen.
  ASSERT_TRUE(g->flags.newNekoWinOpen);
  std::vector<engine::Armature*> v = visitors();
  ASSERT_EQ(v.size(), 1u);
  const int k = std::stoi(v[0]->getArmatureName().substr(7));
  const auto kind = static_cast<size_t>(k);
  EXPECT_EQ(saved("NEKOON" + std::to_string(k)), 1);
  EXPECT_TRUE(g->catWindows.newNekoWin->isVisible());
  EXPECT_TRUE(g->catWindows.newNekoBack->isVisible());
  EXPECT_FALSE(musicPlaying());
  const std::vector<Json> opened = allEvents();
  EXPECT_EQ(soundPaths(opened), std::vector<std::string>{"sound/New.ogg"});
  ASSERT_FALSE(ofType(opened, "music").empty());
  EXPECT_EQ(ofType(opened, "music").back().value("action", ""), "stop");

  run(kPopIn);
  EXPECT_TRUE(windowShown(*g));
  EXPECT_EQ(g->catWindows.newNekoPict->getImageFile(),
            "back/Zukan/Neko/Zukan_1" + std::to_string(k) + ".png");
  EXPECT_EQ(g->catWindows.newNekoRarePict->getImageFile(),
            "back/Zukan/rare" + std::to_string(g->cats.nekoRare[kind]) + ".png");
  EXPECT_FLOAT_EQ(g->catWindows.newNekoPict->getScale(), 2);
  EXPECT_FLOAT_EQ(g->catWindows.newNekoRarePict->getScale(), 2);
  EXPECT_EQ(g->catWindows.newNekoNameLabel->getString(), g->cats.nekoName[kind]);

  // Spawning waits: neither the tick nor a forced spawn brings anyone.
  clearVisitors();
  g->cats.raikyakuSpd = 0;
  g->cats.makeNekoUser(true);
  run(1);
  EXPECT_TRUE(visitors().empty());

  allEvents();
  g->catWindows.tapNewNekoClose(nullptr);
  EXPECT_TRUE(windowHidden(*g));
  EXPECT_FALSE(g->flags.newNekoWinOpen);
  EXPECT_TRUE(musicPlaying());
  const std::vector<Json> closed = allEvents();
  EXPECT_EQ(soundPaths(closed), std::vector<std::string>{"sound/Button.ogg"});
  ASSERT_FALSE(ofType(closed, "music").empty());
  const Json play = ofType(closed, "music").back();
  EXPECT_EQ(play.value("action", ""), "play");
  EXPECT_EQ(play.value("path", ""), "sound/main.ogg");
  EXPECT_EQ(play.value("loop", false), true);
  run(0.2);
  EXPECT_FALSE(visitors().empty()) << "visitors come again";
}

// Kinds found while the window shows come one by one, lowest kind first; the last close
// returns to the board.
TEST_F(Windows, QueuedKindsAreShownInIncreasingOrder) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  announce(*g, 9);
  for (int k : {14, 2, 7}) g->catWindows.newNekoQueue[static_cast<size_t>(k)] = true;
  run(kPopIn);

  for (int k : {2, 7, 14}) {
    allEvents();
    g->catWindows.tapNewNekoClose(nullptr);
    EXPECT_TRUE(g->flags.newNekoWinOpen);
    EXPECT_FALSE(g->catWindows.newNekoQueue[static_cast<size_t>(k)]);
    EXPECT_TRUE(g->catWindows.newNekoWin->isVisible());
    EXPECT_EQ(g->catWindows.newNekoPict->getImageFile(),
              "back/Zukan/Neko/Zukan_1" + std::to_string(k) + ".png");
    EXPECT_EQ(g->catWindows.newNekoNameLabel->getString(),
              g->cats.nekoName[static_cast<size_t>(k)]);
    EXPECT_EQ(soundPaths(allEvents()),
              (std::vector<std::string>{"sound/New.ogg", "sound/Button.ogg"}));
    run(kPopIn);
    EXPECT_TRUE(windowShown(*g));
  }
  g->catWindows.tapNewNekoClose(nullptr);
  EXPECT_FALSE(g->flags.newNekoWinOpen);
  EXPECT_TRUE(windowHidden(*g));
}

// A level-up that waited for the window opens at its close when no other window is open,
// and only once; with the menu open it waits on for the menu.
TEST_F(Windows, AWaitingLevelUpOpensAtTheCloseUnlessAnotherWindowIsOpen) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  announce(*g, 3);
  run(kPopIn);
  g->moneyExp.addExpPoint(g->moneyExp.expNeeded(1));
  ASSERT_TRUE(g->flags.levelUpPending);
  ASSERT_FALSE(g->levelUp.levelUpAnime->isVisible());
  allEvents();

  g->catWindows.tapNewNekoClose(nullptr);
  EXPECT_FALSE(g->flags.levelUpPending);
  EXPECT_TRUE(g->levelUp.levelUpAnime->isVisible());
  EXPECT_TRUE(g->flags.windowOpen);
  std::vector<Json> e = allEvents();
  EXPECT_EQ(soundPaths(e), (std::vector<std::string>{"sound/Levelup.ogg", "sound/Button.ogg"}));
  for (const Json& m : ofType(e, "music")) EXPECT_NE(m.value("action", ""), "play") << m;
  run(kPopIn);
  g->levelUp.tapLevelUpClose(nullptr);
  g->levelUp.openPendingLevelUp();
  EXPECT_FALSE(g->levelUp.levelUpAnime->isVisible()) << "not shown a second time";

  // Over the open menu: the level-up waits for the menu's close; the music comes back.
  openMenuNow();
  announce(*g, 4);
  g->moneyExp.addExpPoint(g->moneyExp.expNeeded(g->moneyExp.hyobanLevel));
  ASSERT_TRUE(g->flags.levelUpPending);
  run(kPopIn);
  g->catWindows.tapNewNekoClose(nullptr);
  EXPECT_TRUE(g->flags.levelUpPending);
  EXPECT_FALSE(g->levelUp.levelUpAnime->isVisible());
  EXPECT_TRUE(musicPlaying());
  g->menuWindow.tapMenuClose(nullptr);
  EXPECT_FALSE(g->flags.levelUpPending);
  EXPECT_TRUE(g->levelUp.levelUpAnime->isVisible());
}

// With the sound off the window neither stops nor starts music and plays nothing; during a
// reward video it leaves the sound alone.
TEST_F(Windows, TheWindowLeavesTheSoundAloneWhenOffOrDuringAVideo) {
  GameScene* g = playQuiet({{"SOUNDFLG", 1}});
  ASSERT_NE(g, nullptr);
  announce(*g, 5);
  run(kPopIn);
  g->catWindows.tapNewNekoClose(nullptr);
  std::vector<Json> e = allEvents();
  EXPECT_TRUE(soundPaths(e).empty());
  EXPECT_TRUE(ofType(e, "music").empty());
  EXPECT_FALSE(musicPlaying());

  restart();
  g = playQuiet();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(musicPlaying());
  g->flags.dougaPlaying = true;
  announce(*g, 5);
  e = allEvents();
  EXPECT_TRUE(soundPaths(e).empty());
  EXPECT_TRUE(ofType(e, "music").empty());
  EXPECT_TRUE(musicPlaying());
}

TEST_F(Windows, TheCloseButtonWaitsForBlockingFlags) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  announce(*g, 6);
  g->catWindows.newNekoQueue[8] = true;
  run(kPopIn);
  allEvents();
  for (bool neko::SceneFlags::*flag :
       {&neko::SceneFlags::tapLock, &neko::SceneFlags::busyFlg, &neko::SceneFlags::dougaPlaying}) {
    g->flags.*flag = true;
    g->catWindows.tapNewNekoClose(nullptr);
    EXPECT_TRUE(g->catWindows.newNekoQueue[8]);
    EXPECT_EQ(g->catWindows.newNekoPict->getImageFile(), "back/Zukan/Neko/Zukan_16.png");
    EXPECT_TRUE(g->flags.newNekoWinOpen);
    EXPECT_TRUE(soundPaths(allEvents()).empty());
    g->flags.*flag = false;
  }
}

// During the tour the close moves it on: two seconds later the next page opens.
TEST_F(Windows, DuringTheTourTheCloseOpensTheNextPageTwoSecondsLater) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  g->flags.tutorialFlg = true;
  g->tour.tutorialStep = 3;
  announce(*g, 0);
  run(kPopIn);
  g->catWindows.tapNewNekoClose(nullptr);
  EXPECT_FALSE(g->flags.newNekoWinOpen);
  run(1.9);
  EXPECT_EQ(g->tour.tutorialStep, 3);
  run(0.2);
  EXPECT_EQ(g->tour.tutorialStep, 4);
}

}  // namespace
}  // namespace windows_test
