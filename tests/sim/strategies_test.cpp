// What the simulated players choose to buy, from the game's own prices and EXP values, and
// the date answer they are given.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "game/scene/game_scene.h"
#include "tools/sim/date_server.h"
#include "tools/sim/session.h"
#include "tools/sim/strategies.h"

namespace {

TEST(SimDate, TheAnswerIsTheClockInUtc) {
  EXPECT_EQ(sim::dateAnswer(1799049600), "20270104|080000");
  EXPECT_EQ(sim::dateAnswer(1799049600 + 86399.9), "20270105|075959");
}

class SimChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "neko_simc_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    sim::SessionOptions o;
    o.dataDir = (root_ / "data").string();
    o.assetDir = NEKO_DEFAULT_ASSET_DIR;
    o.startEpoch = 1799049600;
    o.lifeSeconds = 60;
    session_ = std::make_unique<sim::Session>(o, csv_, nullptr);
    game_ = session_->game();
    ASSERT_NE(game_, nullptr);
  }
  void TearDown() override {
    session_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void own(int kind, int index) {
    (kind == 0   ? game_->items.sikakeFlg[index]
     : kind == 1 ? game_->items.sousyokuFlg[index]
                 : game_->items.kanbanFlg[index]) = 1;
  }
  static std::string text(std::optional<sim::Item> it) {
    return it ? sim::itemHandler(*it) : "none";
  }

  std::filesystem::path root_;
  std::ostringstream csv_;
  std::unique_ptr<sim::Session> session_;
  neko::GameScene* game_ = nullptr;
};

TEST_F(SimChoice, CasualBuysTheCheapestAndDevotedTheMostExpPerMoney) {
  EXPECT_EQ(text(sim::cheapestItem(*game_)), "tapSikake1");   // 150
  EXPECT_EQ(text(sim::bestValueItem(*game_)), "tapSikake1");  // 10 EXP for 150
  own(0, 0);
  EXPECT_EQ(text(sim::cheapestItem(*game_)), "tapKazari1");   // 300
  EXPECT_EQ(text(sim::bestValueItem(*game_)), "tapKazari1");  // 5 for 300 beats 15 for 4,500
  own(1, 0);
  own(0, 1);
  own(1, 1);
  own(0, 2);
  // Signboard 1 (50 over the 10 of none, for 55,000) beats gimmick 3 (25 for 150,000).
  EXPECT_EQ(text(sim::bestValueItem(*game_)), "tapKanban1");
  EXPECT_EQ(text(sim::cheapestItem(*game_)), "tapKanban1");
  EXPECT_EQ(sim::itemPrice(*game_, {2, 0}), 55000);
}

TEST_F(SimChoice, ALesserSignboardComesLastAndNothingOnceAllIsOwned) {
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 6; ++i) own(k, i);
  }
  own(2, 2);
  // The best signboard is owned: the other two add nothing, and the cheaper comes first.
  EXPECT_EQ(text(sim::bestValueItem(*game_)), "tapKanban1");
  own(2, 0);
  EXPECT_EQ(text(sim::bestValueItem(*game_)), "tapKanban2");
  own(2, 1);
  EXPECT_EQ(text(sim::bestValueItem(*game_)), "none");
  EXPECT_EQ(text(sim::cheapestItem(*game_)), "none");
}

}  // namespace
