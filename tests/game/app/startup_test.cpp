// Start-up: the application, the logo and the game scene's creation with its saved effects.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/armature.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/sprite.h"
#include "engine/core/view.h"
#include "engine/services/audio.h"
#include "engine/services/events.h"
#include "game/app/logo_scene.h"
#include "startup_fixture.h"

namespace startup_test {
namespace {

using neko::CommonItem;
using neko::GameScene;

// Reads the raw map instead of getIntegerForKey, so that a key that was never written can be told
// from a stored 0. An absent key gives INT_MIN, and a value held as another type gives INT_MIN +
// 1, so neither passes for an expected 0.
int storedInt(engine::KeyValueStore& s, const std::string& key) {
  auto it = s.all().find(key);
  if (it == s.all().end()) return INT_MIN;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : INT_MIN + 1;
}

// launch() leaves the logo running and runToGame() carries on until the game scene is up. The logo
// pointer is used only before that change; afterwards the test asks runningLogoScene() again,
// which must then be null.
TEST_F(GameRun, LogoPlaysThenTheGameSceneRuns) {
  launch();
  neko::LogoScene* logo = neko::runningLogoScene();
  ASSERT_NE(logo, nullptr);
  ASSERT_NE(logo->logoArmature, nullptr);
  EXPECT_EQ(logo->logoArmature->getArmatureName(), "Rogo");
  EXPECT_EQ(logo->logoArmature->getCurrentMovementID(), "Rogo");
  EXPECT_FLOAT_EQ(logo->logoArmature->getScale(), 1.5f);
  EXPECT_EQ(logo->logoArmature->getPosition(), (engine::Vec2{240, 480}));
  EXPECT_EQ(CommonItem::sharedCommonItem().foregroundFlg, 1);
  EXPECT_EQ(CommonItem::sharedCommonItem().firstDateFlg, 1);

  // One host is asked on both sides of the scene change, so its answer has to follow the running
  // scene and not the one it was made under.
  neko::GameDriverHost host;
  EXPECT_EQ(host.sceneName(), "logo");
  ASSERT_NE(runToGame(), nullptr);
  EXPECT_EQ(host.sceneName(), "game");
  EXPECT_EQ(neko::runningLogoScene(), nullptr);
  // Exactly one game scene was made: the running scene holds it as its only child.
  EXPECT_EQ(engine::Director::getInstance().getRunningScene()->getChildren().size(), 1u);
  const nlohmann::json common = host.commonState();
  EXPECT_EQ(common["stageNo"], 0);
  EXPECT_EQ(common["soundFlg"], 0);
}

TEST_F(GameRun, LaunchConfiguresTheView) {
  launch();
  engine::Director& d = engine::Director::getInstance();
  ASSERT_NE(d.getView(), nullptr);
  // The headless platform brings its own view; the game does not replace it.
  EXPECT_NE(d.getView()->getTitle(), "nekoyashiki");
  EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60);
  EXPECT_FLOAT_EQ(d.getContentScaleFactor(), 2.0f);
  EXPECT_EQ(d.getView()->getDesignResolutionSize(), (engine::Size{480, 960}));
  EXPECT_FLOAT_EQ(d.getVisibleSize().width, 480);
}

// Calls createGameApp() itself instead of launch(), and clears the director's view before
// applicationDidFinishLaunching(). The title then tells who made the view: here it must be the
// game's own, where the test above expects a different one.
TEST_F(GameRun, LaunchWithoutAViewMakesOne) {
  // No platform: the director has no view when the application launches.
  app_ = neko::createGameApp();
  engine::Director& d = engine::Director::getInstance();
  d.setView(nullptr);
  ASSERT_TRUE(app_->applicationDidFinishLaunching());
  ASSERT_NE(d.getView(), nullptr);
  EXPECT_EQ(d.getView()->getTitle(), "nekoyashiki");
  EXPECT_NE(neko::runningLogoScene(), nullptr);
}

// Goes to the background twice, once under the logo and once in the game. Both times the stored
// time must match the clock; music is checked only in the second half, where it stops and resumes.
TEST_F(GameRun, BackgroundStoresTheTimeEveryTimeAndForegroundSetsTheFlag) {
  launch();
  engine::Director& d = engine::Director::getInstance();
  CommonItem& common = CommonItem::sharedCommonItem();
  // Also while the logo plays.
  app_->applicationDidEnterBackground();
  EXPECT_FALSE(d.isAnimating());
  EXPECT_DOUBLE_EQ(store().getDoubleForKey("BEFOREFOREGROUND", 0), CommonItem::getSec());
  // launch() already leaves this flag at 1, so it is cleared first; otherwise the check after the
  // return would pass even if nothing set it.
  common.foregroundFlg = 0;
  app_->applicationWillEnterForeground();
  EXPECT_TRUE(d.isAnimating());
  EXPECT_EQ(common.foregroundFlg, 1);

  ASSERT_NE(runToGame(), nullptr);
  EXPECT_TRUE(d.audio().isBackgroundMusicPlaying());
  app_->applicationDidEnterBackground();
  EXPECT_FALSE(d.audio().isBackgroundMusicPlaying());
  const double stamp = store().getDoubleForKey("BEFOREFOREGROUND", 0);
  // EXPECT_DOUBLE_EQ allows 4 units in the last place, about a microsecond for a number of this
  // size, so the clock has to stand still between the store and this line.
  EXPECT_DOUBLE_EQ(stamp, CommonItem::getSec());
  // Shows that the stamp is on the scale of seconds since 1970; a count from the start of the
  // process would fail here.
  EXPECT_GT(stamp, 1'700'000'000.0);
  app_->applicationWillEnterForeground();
  EXPECT_TRUE(d.audio().isBackgroundMusicPlaying());
  EXPECT_EQ(common.foregroundFlg, 1);
}

// The five keys must really be written as 0, which is why they are read with storedInt. The level
// is the opposite case: its key stays absent while the scene still runs at level 1, with an entry
// price of 1 * 100 and a raikyakuSpd of 250 - 1 = 249.
TEST_F(GameRun, FirstRunOnAFreshStore) {
  GameScene* g = start();
  ASSERT_NE(g, nullptr);
  engine::KeyValueStore& s = store();
  for (const char* key : {"MONEY", "NEKOON0", "S0SIKAKE0", "ESA", "EXP"}) {
    EXPECT_EQ(storedInt(s, key), 0) << key;
  }
  EXPECT_EQ(storedInt(s, "HYOBAN"), INT_MIN) << "the level is not written at creation";
  EXPECT_TRUE(g->flags.tutorialFlg);
  EXPECT_EQ(g->tour.tutorialStep, 0);
  EXPECT_EQ(g->moneyExp.hyobanLevel, 1);
  EXPECT_EQ(g->moneyExp.entryPrice, 100);
  EXPECT_EQ(g->cats.raikyakuSpdUp, 0);
  EXPECT_EQ(g->cats.raikyakuSpd, 249);
  EXPECT_EQ(g->moneyExp.money, 0);
  EXPECT_EQ(g->moneyExp.expPoint, 0);
  EXPECT_EQ(g->feeding.esaCnt, 0);
  EXPECT_EQ(g->sound.soundExt, ".ogg");
  EXPECT_EQ(g->hud.moneyLabel->getString(), "0");
  EXPECT_EQ(g->hud.levelLabel->getString(), "1");
  EXPECT_EQ(g->hud.esaLabel->getString(), "0");
  EXPECT_FLOAT_EQ(g->hud.expBar->getScaleX(), 0);
  EXPECT_FLOAT_EQ(g->hud.expBar->getScaleY(), 1);
  EXPECT_EQ(CommonItem::sharedCommonItem().soundFlg, 0);
  EXPECT_TRUE(engine::Director::getInstance().audio().isBackgroundMusicPlaying());
  EXPECT_FALSE(g->flags.windowOpen || g->flags.levelUpPending || g->flags.newNekoWinOpen ||
               g->flags.tapLock);
}

// No TUTORIAL key is saved, so the scene treats this as a first run. Creating it sets the five
// listed keys back to 0 but leaves the others alone: NEKOON3 stays 1, and level 4 survives
// although its EXP is gone. The values are stored after launch() and before runToGame(), because
// the game scene reads them when it is created.
TEST_F(GameRun, FirstRunWipesWhatAnUnfinishedTourLeft) {
  launch();
  store().setIntegerForKey("MONEY", 5000);
  store().setIntegerForKey("EXP", 120);
  store().setIntegerForKey("ESA", 9);
  store().setIntegerForKey("NEKOON0", 1);
  store().setIntegerForKey("NEKOON3", 1);
  store().setIntegerForKey("S0SIKAKE0", 1);
  store().setIntegerForKey("HYOBAN", 4);
  EXPECT_TRUE(store().flush());
  GameScene* g = runToGame();
  ASSERT_NE(g, nullptr);
  for (const char* key : {"MONEY", "NEKOON0", "S0SIKAKE0", "ESA", "EXP"}) {
    EXPECT_EQ(storedInt(store(), key), 0) << key;
  }
  EXPECT_EQ(storedInt(store(), "NEKOON3"), 1);
  EXPECT_EQ(storedInt(store(), "HYOBAN"), 4);
  EXPECT_EQ(g->moneyExp.hyobanLevel, 4);
  EXPECT_EQ(g->moneyExp.money, 0);
  EXPECT_EQ(g->items.sikakeFlg[0], 0);
  // With S0SIKAKE0 back at 0, no node for slot 0 may have been added; the tag of a slot is
  // kTagSikake plus its index.
  EXPECT_EQ(g->getChildByTag(neko::kTagSikake), nullptr);
}

TEST_F(GameRun, ALaunchAfterTheTourKeepsEverySavedValue) {
  launch();
  engine::KeyValueStore& s = store();
  // This key marks the tour as done. Without it the scene would start as a first run and zero
  // MONEY, EXP, ESA, NEKOON0 and S0SIKAKE0.
  s.setIntegerForKey("TUTORIAL", 1);
  s.setIntegerForKey("MONEY", 1234567);
  s.setIntegerForKey("EXP", 100);
  s.setIntegerForKey("HYOBAN", 3);
  s.setIntegerForKey("ESA", 7);
  s.setIntegerForKey("NEKOON0", 1);
  s.setIntegerForKey("S0SIKAKE0", 1);
  s.setIntegerForKey("S0KUHUKU0", 0);
  s.setIntegerForKey("S0SIKAKE1", 2);  // not 1: not owned
  s.setIntegerForKey("S0SIKAKE2", 1);
  s.setIntegerForKey("S0KUHUKU2", 55);
  s.setIntegerForKey("SOUNDFLG", 1);
  EXPECT_TRUE(s.flush());
  // Plain auto makes a copy, so this is a snapshot and not a view of the live map. Comparing the
  // whole map later proves that creating the scene neither adds, changes nor drops a key.
  const auto saved = s.all();

  GameScene* g = runToGame();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(store().all(), saved);
  EXPECT_FALSE(g->flags.tutorialFlg);
  EXPECT_EQ(g->moneyExp.money, 1234567);
  EXPECT_EQ(g->moneyExp.expPoint, 100);
  EXPECT_EQ(g->moneyExp.hyobanLevel, 3);
  // Both values follow from level 3: the price is 3 * 100 and the speed is 250 - 3 = 247.
  EXPECT_EQ(g->moneyExp.entryPrice, 300);
  EXPECT_EQ(g->cats.raikyakuSpd, 247);
  EXPECT_EQ(g->feeding.esaCnt, 7);
  EXPECT_EQ(g->hud.moneyLabel->getString(), "1,234,567");
  EXPECT_EQ(g->hud.levelLabel->getString(), "3");
  EXPECT_EQ(g->hud.esaLabel->getString(), "7");
  // The bar shows EXP over the table entry for the current level. For level 3 that is expTable[2],
  // 350, so 100 points fill about 0.29 of it.
  EXPECT_FLOAT_EQ(g->hud.expBar->getScaleX(), 100.0f / 350.0f);

  // The 2 in slot 1 is kept as read, yet only a 1 puts a node in the scene: slots 0 and 2 have
  // one, slots 1 and 3 do not.
  EXPECT_EQ(g->items.sikakeFlg, (std::array<int, 6>{1, 2, 1, 0, 0, 0}));
  // A stored 0 has to stay 0 and not be taken for a missing value. Slot 1 has no S0KUHUKU1 in the
  // save and starts at 100, while slot 2 keeps its 55.
  EXPECT_FLOAT_EQ(g->items.sikakeFull[0], 0);
  EXPECT_FLOAT_EQ(g->items.sikakeFull[1], 100);
  EXPECT_FLOAT_EQ(g->items.sikakeFull[2], 55);
  EXPECT_NE(g->getChildByTag(neko::kTagSikake + 0), nullptr);
  EXPECT_EQ(g->getChildByTag(neko::kTagSikake + 1), nullptr);
  EXPECT_NE(g->getChildByTag(neko::kTagSikake + 2), nullptr);
  EXPECT_EQ(g->getChildByTag(neko::kTagSikake + 3), nullptr);

  // Sound off: no music, and effects stay silent.
  EXPECT_EQ(CommonItem::sharedCommonItem().soundFlg, 1);
  engine::Director& d = engine::Director::getInstance();
  EXPECT_FALSE(d.audio().isBackgroundMusicPlaying());
  d.recorder().enable(true);
  // Empties the recorder, so the loop below sees only what soundPlay() causes. That loop also
  // passes on an empty list, which is the silence wanted here.
  d.recorder().take();
  g->sound.soundPlay("sound/Button.ogg");
  for (const nlohmann::json& e : d.recorder().take()) EXPECT_NE(e["type"], "sound") << e;
}

TEST_F(GameRun, SoundOnStartsTheMusicAndPlaysEffects) {
  // Has to be set before start(), because the music begins while the scene is being created and
  // its event would otherwise go unrecorded.
  options_.recordEvents = true;
  GameScene* g = start();
  ASSERT_NE(g, nullptr);
  engine::Director& d = engine::Director::getInstance();
  // The checks inside the loop run only if a music event turns up; this flag makes the test fail
  // when there is none.
  bool played = false;
  for (const nlohmann::json& e : d.recorder().take()) {
    if (e["type"] == "music" && e["action"] == "play") {
      EXPECT_EQ(e["path"], "sound/main.ogg");
      EXPECT_EQ(e["loop"], true);
      played = true;
    }
  }
  EXPECT_TRUE(played);
  EXPECT_FLOAT_EQ(d.audio().getBackgroundMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(d.audio().getEffectsVolume(), 1.0f);
  g->sound.soundPlay("sound/Button.ogg");
  std::vector<nlohmann::json> sounds;
  // The first take() already removed the start-up events, so the single sound counted here can
  // only come from the soundPlay() call above.
  for (const nlohmann::json& e : d.recorder().take()) {
    if (e["type"] == "sound") sounds.push_back(e);
  }
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["path"], "sound/Button.ogg");
  EXPECT_EQ(sounds[0]["loop"], false);
  EXPECT_EQ(sounds[0]["pitch"], 1.0);
  EXPECT_EQ(sounds[0]["pan"], 0.0);
  EXPECT_EQ(sounds[0]["gain"], 1.0);
}

// Checks fixed numbers for the stage's costs and prices, then compares the scene's layout with the
// lists in CommonItem. The scene is at stage 0, so index 0 is used as the first index into each of
// those lists. The float arrays can be compared with == because whole numbers and 0.5 are exact in
// a float.
TEST_F(GameRun, StageParametersAndLayoutCopy) {
  GameScene* g = start();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->stageNo, 0);
  EXPECT_EQ(g->items.sikakeFullCost, (std::array<float, 6>{20, 9, 15, 18, 10, 33}));
  EXPECT_EQ(g->moneyExp.sikakeExp, (std::array<float, 6>{10, 15, 20, 25, 30, 40}));
  EXPECT_EQ(g->items.sikakeHungryDelay, (std::array<float, 6>{2, 0.5f, 1, 1, 2, 3}));
  EXPECT_EQ(g->items.sikakePrice, (std::array<int, 6>{150, 4500, 20000, 150000, 600000, 1400000}));
  EXPECT_EQ(g->moneyExp.sousyokuExp, (std::array<float, 6>{5, 10, 15, 20, 25, 30}));
  EXPECT_EQ(g->items.sousyokuPrice,
            (std::array<int, 6>{300, 10000, 100000, 400000, 1000000, 2000000}));
  EXPECT_EQ(g->moneyExp.kanbanExp, (std::array<float, 3>{50, 150, 250}));
  EXPECT_EQ(g->items.kanbanPrice, (std::array<int, 3>{55000, 300000, 3000000}));
  EXPECT_EQ(g->items.sonotaPrice[0], 500);
  EXPECT_EQ(g->houseLayout.animeChgIdx, (std::array<int, 3>{1, 1, 1}));
  EXPECT_EQ(g->houseLayout.animeChgDir, (std::array<int, 3>{0, 0, 0}));

  const CommonItem& c = CommonItem::sharedCommonItem();
  EXPECT_EQ(g->houseLayout.rootCnt, 49);
  EXPECT_EQ(g->houseLayout.rootCell, c.rootList[0]);
  EXPECT_EQ(g->houseLayout.turnCnt, 14);
  EXPECT_EQ(g->houseLayout.turnCell, c.turnList[0]);
  EXPECT_EQ(g->houseLayout.turnDir, c.turnDirList[0]);
  EXPECT_EQ(g->houseLayout.dushCnt, 1);
  EXPECT_EQ(g->houseLayout.dushCell, c.dushList[0]);
  for (size_t i = 0; i < 6; ++i) {
    // In the shared lists the first index is the stage and the second the slot; the scene's own
    // arrays keep only the slot.
    EXPECT_EQ(g->items.sikakeCell[i], c.sikakeList[0][i]);
    EXPECT_EQ(g->items.sikakeDir[i], c.sikakeDirList[0][i]);
    EXPECT_EQ(g->items.sikakeAfterDir[i], c.sikakeAfterDirList[0][i]);
    EXPECT_EQ(g->items.sousyokuCell[i], c.sousyokuList[0][i]);
  }
  for (const neko::Cell& cell : g->items.uketukeCell) EXPECT_EQ(cell, (neko::Cell{1, 12}));
}

// Builds 38 names: the 12 written out, Zumiro_0 to Zumiro_19, and Shikake00 to Shikake05. EXPECT
// is used so that one run reports every missing name.
TEST_F(GameRun, EveryAnimationDescriptionIsRegistered) {
  ASSERT_NE(start(), nullptr);
  engine::ArmatureLibrary& lib = engine::Director::getInstance().armatures();
  std::vector<std::string> names = {"Rogo",   "Blue",    "Green", "Orenge", "Pink",    "Purple",
                                    "Yellow", "LevelUP", "ZBack", "Data",   "Sankaku", "Yajirusi"};
  for (int k = 0; k < 20; ++k) names.push_back("Zumiro_" + std::to_string(k));
  // The literal 0 before the digit gives two-digit names only while i stays below 10.
  for (int i = 0; i < 6; ++i) names.push_back("Shikake0" + std::to_string(i));
  for (const std::string& name : names) EXPECT_TRUE(lib.hasArmature(name)) << name;
}

// The level indexes the 98-entry EXP table: a saved value outside 1..99 is brought into
// range where it is loaded, and every valid one is kept as read.
struct LevelCase {
  // Written to HYOBAN as it is, including values no game would reach.
  int saved;
  // The level the scene must hold after loading, always within 1 to 99.
  int level;
};
// GoogleTest finds this function through the namespace of LevelCase, so the two must stay
// together. Without it a failing case would be printed as raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << "saved " << c.saved << " -> " << c.level;
}

// GameRun is already a test fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class LevelClamp : public GameRun, public ::testing::WithParamInterface<LevelCase> {};

// Runs once per LevelCase and checks every value derived from the level. A saved 100 loads as 99,
// giving a price of 9900 and a speed of 151; a saved -7 loads as 1, giving 100 and 249.
TEST_P(LevelClamp, LevelIsLoadedIntoRange) {
  const LevelCase c = GetParam();
  launch();
  // Needed for the EXP below to last: on an unfinished tour the scene would reset it to 0 and the
  // bar ratio would be 0 at every level below 99.
  store().setIntegerForKey("TUTORIAL", 1);
  store().setIntegerForKey("HYOBAN", c.saved);
  store().setIntegerForKey("EXP", 50);
  EXPECT_TRUE(store().flush());
  GameScene* g = runToGame();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->moneyExp.hyobanLevel, c.level);
  EXPECT_EQ(g->moneyExp.entryPrice, c.level * 100);
  EXPECT_EQ(g->cats.raikyakuSpd, 250 - c.level);
  EXPECT_EQ(g->hud.levelLabel->getString(), std::to_string(c.level));
  // Level n uses entry n - 1, so levels 1 to 98 cover indexes 0 to 97. Level 99 would read index
  // 98, one past the end, so it is handled first and expects a full bar.
  const float ratio =
      c.level == 99 ? 1.0f : 50.0f / g->moneyExp.expTable[static_cast<size_t>(c.level - 1)];
  EXPECT_FLOAT_EQ(g->hud.expBar->getScaleX(), ratio);
  // The save itself is left as it was.
  EXPECT_EQ(storedInt(store(), "HYOBAN"), c.saved);
}

// Covers both ends of the range, the values just outside them (0 and 100), and the extremes of
// int, where careless arithmetic on the saved value could overflow.
INSTANTIATE_TEST_SUITE_P(Saved, LevelClamp,
                         ::testing::Values(LevelCase{1, 1}, LevelCase{2, 2}, LevelCase{50, 50},
                                           LevelCase{98, 98}, LevelCase{99, 99}, LevelCase{0, 1},
                                           LevelCase{-7, 1}, LevelCase{100, 99},
                                           LevelCase{INT_MAX, 99}, LevelCase{INT_MIN, 1}),
                         [](const ::testing::TestParamInfo<LevelCase>& p) {
                           // Test names may not contain a minus sign, so -7 becomes Minus7. The
                           // value is widened before it is negated because -INT_MIN does not fit
                           // in an int; that case is named Minus2147483648.
                           const int v = p.param.saved;
                           return (v < 0 ? "Minus" : "") +
                                  std::to_string(v < 0 ? -static_cast<long long>(v) : v);
                         });

}  // namespace
}  // namespace startup_test

namespace startup_test {
namespace {

TEST_F(GameRun, MissingLogoAnimationStillReachesTheGame) {
  // An asset folder without the logo (or anything else): the game must not wait forever.
  options_.assetDir = (root_ / "no-assets").string();
  // The folder exists but is empty, so the files are what is missing, not the directory.
  std::filesystem::create_directories(options_.assetDir);
  launch();
  ASSERT_NE(neko::runningLogoScene(), nullptr);
  // One second in, the logo must still be running: a missing animation may not skip it at once,
  // nor may it hold the game back for good.
  engine::runFor(1.0);
  EXPECT_NE(neko::runningLogoScene(), nullptr) << "the logo keeps its time";
  EXPECT_NE(runToGame(), nullptr);
}

// Unlike the test above, the armature loads here and only the movement is missing, so code that
// checks just for the armature would go on to wait for an end that never comes.
TEST_F(GameRun, LogoWithoutItsMovementStillReachesTheGame) {
  // The armature is there but has no "Rogo" movement: nothing plays, no event ever comes.
  options_.assetDir = (root_ / "odd-assets").string();
  std::filesystem::create_directories(root_ / "odd-assets" / "Rogo");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // launch() reads it.
  std::ofstream(root_ / "odd-assets" / "Rogo" / "Rogo.ExportJson")
      << R"({"armatures":[{"name":"Rogo","size":[10,10],"bones":[],)"
      << R"("movements":[{"name":"Other","duration":1.0,"loop":false,"tracks":{}}]}]})";
  launch();
  neko::LogoScene* logo = neko::runningLogoScene();
  ASSERT_NE(logo, nullptr);
  // Proves that the hand-written file was read. If it were rejected, the test would only repeat
  // the missing-logo case and still pass.
  ASSERT_TRUE(engine::Director::getInstance().armatures().hasArmature("Rogo"));
  EXPECT_FALSE(logo->logoArmature->isPlaying());
  EXPECT_NE(runToGame(), nullptr);
}

}  // namespace
}  // namespace startup_test
