// The save's keys are a contract with every save a player holds: their exact spelling, and
// that a game played through every feature writes no key outside them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/services/http.h"
#include "game/data/save_keys.h"
#include "startup_fixture.h"

namespace {

using neko::GameScene;
namespace key = neko::key;

// Every key of a house-0 save, as existing saves spell them.
const std::set<std::string> kHouse0Keys = {
    "TUTORIAL",       "MONEY",         "EXP",          "HYOBAN",      "ESA",
    "SOUNDFLG",       "PRESENT",       "REVIEW",       "APPCNT",      "BEFOREFOREGROUND",
    "NEKOON0",        "NEKOON1",       "NEKOON2",      "NEKOON3",     "NEKOON4",
    "NEKOON5",        "NEKOON6",       "NEKOON7",      "NEKOON8",     "NEKOON9",
    "NEKOON10",       "NEKOON11",      "NEKOON12",     "NEKOON13",    "NEKOON14",
    "NEKOON15",       "NEKOON16",      "NEKOON17",     "NEKOON18",    "NEKOON19",
    "S0SIKAKE0",      "S0SIKAKE1",     "S0SIKAKE2",    "S0SIKAKE3",   "S0SIKAKE4",
    "S0SIKAKE5",      "S0KUHUKU0",     "S0KUHUKU1",    "S0KUHUKU2",   "S0KUHUKU3",
    "S0KUHUKU4",      "S0KUHUKU5",     "S0SOUSYOKU0",  "S0SOUSYOKU1", "S0SOUSYOKU2",
    "S0SOUSYOKU3",    "S0SOUSYOKU4",   "S0SOUSYOKU5",  "S0KANBAN0",   "S0KANBAN1",
    "S0KANBAN2",      "INSENTD1DT",    "INSENTD1TM",   "INSENTD2DT",  "INSENTD2TM",
    "INSENTD3DT",     "INSENTD3TM",    "INSENTT1DT",   "INSENTT1TM",  "SPEEDUPSTARTDT",
    "SPEEDUPSTARTTM", "RAREUPSTARTDT", "RAREUPSTARTTM"};

TEST(SaveKeys, TheTableSpellsEveryKeyOnceAsSavesDo) {
  const std::vector<std::string> all = key::all(0);
  const std::set<std::string> unique(all.begin(), all.end());
  EXPECT_EQ(unique.size(), all.size()) << "a key listed twice";
  EXPECT_EQ(unique, kHouse0Keys);
}

TEST(SaveKeys, PerItemKeysPutTheHouseAndTheItemInDecimal) {
  EXPECT_EQ(key::gimmickOwned(0, 1), "S0SIKAKE1");
  EXPECT_EQ(key::gimmickFullness(2, 5), "S2KUHUKU5");
  EXPECT_EQ(key::decorationOwned(1, 0), "S1SOUSYOKU0");
  EXPECT_EQ(key::signboardOwned(0, 2), "S0KANBAN2");
  EXPECT_EQ(key::nekoOn(19), "NEKOON19");
  EXPECT_EQ(key::gimmickOwned(10, 12), "S10SIKAKE12");
}

using FullSave = startup_test::GameRun;

// A returning player's game writes every value it keeps: each item bought, every kind met,
// the sound switched, a level gained, each reward taken, the review used, the maker's apps
// counted and a spell in the background. The save then holds exactly the table's keys.
TEST_F(FullSave, AGamePlayedThroughEveryFeatureHoldsExactlyTheTablesKeys) {
  launch();
  store().setIntegerForKey(key::kTutorial, 1);
  store().setIntegerForKey(key::kMoney, 1000);
  ASSERT_TRUE(store().flush());
  GameScene* g = runToGame();
  ASSERT_NE(g, nullptr);
  ASSERT_FALSE(g->flags.tutorialFlg);

  for (int i = 0; i < neko::kSikakeSlots; ++i) {
    g->items.setSikakeInfo(i);
    g->items.setKuhukuInfo(i, 50);
  }
  for (int i = 0; i < neko::kSousyokuKinds; ++i) g->items.setSousyokuInfo(i);
  for (int i = 0; i < neko::kKanbanKinds; ++i) g->items.setKanbanInfo(i);
  for (int k = 0; k < neko::kNekoKinds; ++k) g->cats.setNekoOn(k);
  g->menuWindow.switchSound();
  g->moneyExp.addExpPoint(100000);
  g->rewards.serverDT = "20240501";
  g->rewards.serverTM = "120000";
  for (int kind = 0; kind < 3; ++kind) {
    g->rewards.sonotaKind = kind;
    g->rewards.closeEndCardAfter();
  }
  g->rewards.sonotaKind = 3;
  g->rewards.tweetEsaReward("share/tweet.png");
  g->flags.busyFlg = false;  // the start's date request may still be out
  g->rewards.tapSonotaItem(5);
  engine::HttpResponse apps;
  apps.succeeded = true;
  apps.status = 200;
  apps.body = {'3'};
  g->online.responceGetNewRelease(engine::Director::getInstance().http(), &apps);
  app_->applicationDidEnterBackground();

  std::set<std::string> held;
  for (const auto& [name, value] : store().all()) held.insert(name);
  for (const std::string& k : held) EXPECT_TRUE(kHouse0Keys.contains(k)) << "not a save key: " << k;
  for (const std::string& k : kHouse0Keys) EXPECT_TRUE(held.contains(k)) << "never written: " << k;
}

}  // namespace
