// The game scene's creation: the first-run step, the saved state, the stage parameters,
// the animation preload, the touch listener, the build and the house layout, in that order.
#include "game/scene/game_scene.h"
#include "game/data/assets.h"

#include <algorithm>
#include <string>

#include "engine/core/armature.h"
#include "engine/core/director.h"
#include "engine/core/touch.h"
#include "engine/services/audio.h"
#include "engine/services/log.h"
#include "engine/services/store.h"
#include "game/data/balance.h"
#include "game/data/common_item.h"
#include "game/data/save_keys.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

// The armature descriptions, in the order they are registered.
std::vector<std::string> armatureFiles() {
  std::vector<std::string> files;
  files.reserve(38);
  for (int k = 0; k < kNekoKinds; ++k) {
    const std::string name = "Zumiro_" + std::to_string(k);
    files.push_back("Neko/" + name + "/" + name + ".ExportJson");
  }
  for (int i = 0; i < kSikakeSlots; ++i) {
    const std::string name = "Shikake0" + std::to_string(i);
    files.push_back("Neko/" + name + "/" + name + ".ExportJson");
  }
  for (const char* colour : {"Blue", "Green", "Orenge", "Pink", "Purple", "Yellow"}) {
    files.push_back(std::string("Conplete/") + colour + "/" + colour + ".ExportJson");
  }
  files.push_back("back/LevelUP/LevelUP.ExportJson");
  files.push_back("back/Zukan/ZBack/ZBack.ExportJson");
  files.push_back("back/Data/Data.ExportJson");
  files.push_back("back/Tutorial/Sankaku/Sankaku.ExportJson");
  files.push_back("back/Tutorial/Yajirusi/Yajirusi.ExportJson");
  return files;
}

// The first start, or a start before the tour was finished: the tour's own items and
// figures start from nothing.
void startFirstRun(GameScene& g, engine::KeyValueStore& store) {
  // A "TUTORIAL" that does not read as a number (damaged, or written by something else)
  // over a save with real progress: the tour's start below writes over it, so a copy of
  // the save is kept first.
  if (g.tour.saveBeyondTutorial()) {
    const std::string copy = store.keepCopy("before-tour");
    if (copy.empty()) {
      // Never reset without the copy (a full disk, a read-only folder): the save is played
      // as it stands, without the tour, and the copy is tried again at the next start.
      engine::logLine("game",
                      "the save holds progress but no finished tour, and no copy of it could "
                      "be kept; playing it as it stands, without the tour");
      return;
    }
    engine::logLine("game", "the save holds progress but no finished tour; kept a copy as " + copy);
  }
  g.flags.tutorialFlg = true;
  g.moneyExp.money = 0;
  g.moneyExp.setMoney();
  store.setIntegerForKey(key::nekoOn(0), 0);
  (void)store.flush();  // a failure is logged; the store keeps the values
  store.setIntegerForKey(key::gimmickOwned(g.stageNo, 0), 0);
  (void)store.flush();  // a failure is logged; the store keeps the values
  g.feeding.esaCnt = 0;
  g.feeding.setEsaCnt();
  g.moneyExp.expPoint = 0;
  store.setIntegerForKey(key::kExp, 0);
  (void)store.flush();  // a failure is logged; the store keeps the values
}

// Prices, EXP, hunger and the food pack's price of house 0.
void setHouse0Parameters(GameScene& g) {
  const BalanceTables& t = balanceTables();
  g.items.sikakeFullCost = t.sikakeFullCost;
  g.moneyExp.sikakeExp = t.sikakeExp;
  g.items.sikakeHungryDelay = t.sikakeHungryDelay;
  g.items.sikakePrice = t.sikakePrice;
  g.moneyExp.sousyokuExp = t.sousyokuExp;
  g.items.sousyokuPrice = t.sousyokuPrice;
  g.moneyExp.kanbanExp = t.kanbanExp;
  g.items.kanbanPrice = t.kanbanPrice;
  g.items.sonotaPrice[0] = t.foodPrice;
}

// The house layout of g's stage, copied from CommonItem, and the saved items placed on it.
void placeHouse(GameScene& g, const CommonItem& common) {
  const auto stage = static_cast<size_t>(g.stageNo);
  const bool haveLayout = stage < common.rootList.size();
  if (haveLayout) {
    g.houseLayout.rootCell = common.rootList[stage];
    g.houseLayout.rootCnt = static_cast<int>(g.houseLayout.rootCell.size());
    g.houseLayout.turnCell = common.turnList[stage];
    g.houseLayout.turnCnt = static_cast<int>(g.houseLayout.turnCell.size());
    g.houseLayout.turnDir = common.turnDirList[stage];
  }
  g.items.setSikakePos();
  for (int i = 0; i < kSikakeSlots; ++i) {
    const auto slot = static_cast<size_t>(i);
    if (haveLayout && slot < common.sikakeList[stage].size()) {
      g.items.sikakeCell[slot] = common.sikakeList[stage][slot];
      g.items.sikakeDir[slot] = common.sikakeDirList[stage][slot];
      g.items.sikakeAfterDir[slot] = common.sikakeAfterDirList[stage][slot];
    }
    g.items.sikakeFlg[slot] = g.items.getSikakeInfo(i);
    g.items.sikakeFull[slot] = g.items.getKuhukuInfo(i);
    if (g.items.sikakeFlg[slot] == 1 && stage < g.items.sikakePos.size()) {
      g.items.makeSikake(i, g.items.sikakePos[stage][slot].x, g.items.sikakePos[stage][slot].y);
    }
  }
  g.items.setKanbanPos();
  if (stage < g.items.kanbanCell.size())
    g.items.makeKanban(g.items.kanbanCell[stage][0], g.items.kanbanCell[stage][1]);
  if (haveLayout) {
    g.houseLayout.dushCell = common.dushList[stage];
    g.houseLayout.dushCnt = static_cast<int>(g.houseLayout.dushCell.size());
    for (size_t i = 0; i < g.items.sousyokuCell.size() && i < common.sousyokuList[stage].size();
         ++i) {
      g.items.sousyokuCell[i] = common.sousyokuList[stage][i];
      if (g.items.sousyokuFlg[i] == 1) {
        for (const Cell& cell : g.items.sousyokuCell[i]) {
          g.items.makeSousyoku(static_cast<int>(i), cell[0], cell[1]);
        }
      }
    }
  }
}

}  // namespace

std::unique_ptr<engine::Scene> GameScene::createScene() {
  std::unique_ptr<engine::Scene> scene = engine::Scene::create();
  std::unique_ptr<GameScene> layer = create();
  if (!layer) return nullptr;
  scene->addChild(std::move(layer));
  return scene;
}

std::unique_ptr<GameScene> GameScene::create() {
  auto layer = std::make_unique<GameScene>();
  if (!layer->init()) return nullptr;
  return layer;
}

// The subsystems are built here, after the state they are handed (the members above them in
// the header), each with only what it uses.
GameScene::GameScene()
    : items({*this, geometry, stageNo}),
      levelUp({*this, geometry, hud, flags, moneyExp, sound}),
      moneyExp({*this, hud, flags, items, levelUp, cats}),
      tour({*this, flags, geometry, hud, sound, stageNo, moneyExp, ledger, feeding, cats}),
      feeding({*this, geometry, stageNo, hud, flags, items, tour, sound, tour, levelUp}),
      cats({*this, flags, geometry, houseLayout, stageNo, sound, items, moneyExp, ledger, tour,
            catWindows}),
      catWindows({*this, flags, geometry, sound, cats, tour, levelUp, sharing, menuWindow}),
      online({*this, geometry, hud, flags, sound, moneyExp, ledger, items, cats, levelUp, rewards,
              levelUp, menuWindow, shop, feeding, catWindows}),
      rewards({*this, geometry, stageNo, hud, flags, sound, online, feeding, moneyExp, ledger, cats,
               shop, menuWindow, sharing}),
      sharing({*this, flags, sound, online, menuWindow, tour}),
      menuWindow({*this, geometry, hud, flags, sound, online, sharing, shop, tour, tour, levelUp,
                  catWindows}),
      shop({*this, geometry, stageNo, hud, flags, sound, items, feeding, moneyExp, ledger,
            menuWindow, tour, tour, rewards}) {}
GameScene::~GameScene() = default;

namespace {

// Steps 2 to 6: screen and stage, the first run, the level, the house's parameters and the
// bottom margin.
void loadState(GameScene& g, engine::KeyValueStore& store, const CommonItem& common) {
  // 2. Screen and stage.
  g.geometry.visibleSize = engine::Director::getInstance().getVisibleSize();
  g.stageNo = common.stageNo;
  g.flags.tutorialFlg = false;

  // 3. First run: until the tour is finished every launch starts from nothing.
  if (store.getIntegerForKey(key::kTutorial, 0) == 0) startFirstRun(g, store);

  // 4. Level and what follows from it. The level indexes the EXP table, so a saved value
  // outside 1..99 is brought into range; every valid value is used as read.
  const int savedLevel = store.getIntegerForKey(key::kHyoban, 1);
  g.moneyExp.hyobanLevel = std::clamp(savedLevel, 1, kMaxLevel);
  if (g.moneyExp.hyobanLevel != savedLevel) {
    engine::logLine("game", "saved HYOBAN " + std::to_string(savedLevel) +
                                " is outside 1..99; using " +
                                std::to_string(g.moneyExp.hyobanLevel));
  }
  g.moneyExp.entryPrice = g.moneyExp.getPrice(g.moneyExp.hyobanLevel);
  g.cats.raikyakuSpdUp = 0;
  g.cats.raikyakuSpd = g.cats.getRaikyakuSpd();
  g.feeding.manpukuPush = false;
  g.sound.soundExt = ".ogg";

  // 5. Per-stage parameters (only house 0 exists; any other leaves them at 0).
  if (g.stageNo == 0) setHouse0Parameters(g);

  // 6. Short screens have no room under the bottom bar.
  g.geometry.bottomMargin = g.geometry.visibleSize.height <= 640 ? 0.0f : 75.0f;
}

// Step 10: backgrounds and HUD (loading "MONEY", "EXP" and "ESA"), then every window,
// hidden, in drawing order.
void buildWindows(GameScene& g) {
  g.makeBackground();
  g.makeHud();
  g.online.makeBoostIcons();
  g.feeding.makeEsaWin();
  g.menuWindow.makeMenuWin();  // loads the sound switch first
  g.catWindows.makeZukanWin();
  // The shop window (it loads the owned flags of gimmicks, decorations and signboards, and
  // builds the other-items tab) and the buy window.
  g.shop.makeShopWin();
  g.shop.makeBuyWin();
  g.levelUp.makeLevelUpWin();
  g.shop.makeNoMoneyWin();
  g.feeding.makeNoEsaWin();
  g.rewards.makeDougaWin();
  g.online.makeForeMWin();
  g.rewards.makeNoDataWin();
  g.catWindows.makeNewNekoWin();
}

// Step 12: the reception; the tutorial hook; the EXP bonus of the owned items.
void finishHouse(GameScene& g) {
  g.items.makeUketuke();
  // (tutorialFlg as the first-run step left it: a save whose copy could not be kept plays on
  // without the tour.)
  if (g.flags.tutorialFlg) g.tour.makeTutorial();
  g.moneyExp.setPlusExpPoint();
}

// Step 13: background music, when the sound is on.
void startMusic(const CommonItem& common) {
  if (common.soundFlg != 0) return;
  engine::AudioEngine& audio = engine::Director::getInstance().audio();
  audio.setBackgroundMusicVolume(1.0f);
  audio.preloadBackgroundMusic(asset::kMusic);
  audio.playBackgroundMusic(asset::kMusic, true);
  audio.setEffectsVolume(1.0f);
}

}  // namespace

bool GameScene::init() {
  engine::Director& director = engine::Director::getInstance();
  engine::KeyValueStore& store = director.store();
  CommonItem& common = CommonItem::sharedCommonItem();

  // 2.-6. Screen, stage, first run, level, the house's parameters, margin.
  loadState(*this, store, common);

  // 7. Animation descriptions (a missing or broken file is logged by the library).
  for (const std::string& file : armatureFiles()) director.armatures().addFile(file);

  // 8. Touches on the board.
  engine::TouchListener listener;
  listener.onTouchesBegan = [this](const std::vector<engine::Touch*>& t) { onTouchesBegan(t); };
  listener.onTouchesMoved = [this](const std::vector<engine::Touch*>& t) { onTouchesMoved(t); };
  listener.onTouchesEnded = [this](const std::vector<engine::Touch*>& t) { onTouchesEnded(t); };
  director.touches().addListener(std::move(listener), this);

  // 9. Window centre and grid origin; the EXP table (the EXP bar needs it).
  geometry.winCenterY =
      geometry.bottomMargin + (geometry.visibleSize.height - geometry.bottomMargin) / 2;
  geometry.gridLeft = 20;
  geometry.gridTop = geometry.visibleSize.height -
                     (geometry.visibleSize.height - geometry.bottomMargin - 94 - 560) / 2;
  moneyExp.setExpTable();

  // 10. Backgrounds, HUD and every window.
  buildWindows(*this);

  // 11. The house layout of this stage, and the saved items on it.
  placeHouse(*this, common);

  // 12. The reception, the tour, the EXP bonus; 13. the music.
  finishHouse(*this);
  startMusic(common);

  // 14. Reception stop and the facing after it, per house; the window flags start clear.
  for (size_t s = 0; s < houseLayout.animeChgIdx.size(); ++s) {
    houseLayout.animeChgIdx[s] = 1;
    houseLayout.animeChgDir[s] = kDirUp;
  }
  flags.windowOpen = false;
  flags.levelUpPending = false;
  flags.newNekoWinOpen = false;
  flags.tapLock = false;
  online.insentD1Sec = online.insentD2Sec = online.insentD3Sec = online.insentT1Sec = 0;

  // 15. The first server requests, none waiting for another: the maker's app count, the
  // banner chain (the menu waits for it), the tweets' store links, and whether the shop
  // offers the review item while it is unused. online.bannerDone is still false from construction.
  online.execGetHttpRequestGetNewRelease();
  online.execGetHttpRequestGetBannerURL();
  online.execGetHttpRequestGetTweetURL();
  online.reviewDone = store.getIntegerForKey(key::kReview, 0);
  if (online.reviewDone == 0) online.execGetHttpRequestGetRevFlg();
  return true;
}

}  // namespace neko
