// The built game in driver mode, through a pipe: the logo, then the game scene on a fresh
// data directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_run.h"

namespace {

using driver_test::DriverRun;

// Each JSON line is one command and drive() gives back one answer per command in the same order,
// so the checks use the command's position: 0 is the state before any step, 2 the state after five
// seconds, 3 the nodes and 4 the store. Inserting a command shifts every index after it.
TEST_F(DriverRun, LogoThenGameOnAFreshDataDirectory) {
  const auto answers = drive({
      R"({"cmd":"state"})",
      R"({"cmd":"step","seconds":5})",
      R"({"cmd":"state"})",
      R"({"cmd":"nodes"})",
      R"({"cmd":"store"})",
      R"({"cmd":"quit"})",
  });
  // This must stop the test, since the lines below index up to answers[4].
  ASSERT_EQ(answers.size(), 6u);
  for (const auto& a : answers) EXPECT_EQ(a["ok"], true) << a;

  EXPECT_EQ(answers[0]["scene"], "logo");
  EXPECT_EQ(answers[0]["common"]["foregroundFlg"], 1);
  EXPECT_EQ(answers[0]["common"]["firstDateFlg"], 1);

  const nlohmann::json& game = answers[2];
  EXPECT_EQ(game["scene"], "game");
  const nlohmann::json& s = game["state"];
  EXPECT_EQ(s["tutorialFlg"], true);
  EXPECT_EQ(s["hyobanLevel"], 1);
  EXPECT_EQ(s["money"], 0);
  EXPECT_EQ(s["esaCnt"], 0);
  EXPECT_EQ(s["expPoint"], 0);
  EXPECT_EQ(s["entryPrice"], 100);
  EXPECT_EQ(s["bottomMargin"], 75);
  EXPECT_EQ(s["gridTop"], 844.5);
  EXPECT_EQ(s["rootCell"][0], (nlohmann::json{-1, 12}));
  EXPECT_EQ(s["rootCnt"], 49);
  EXPECT_EQ(game["common"]["stageNo"], 0);
  EXPECT_EQ(game["common"]["soundFlg"], 0);

  // The HUD and the reception, found by their member names.
  std::vector<std::string> members;
  for (const auto& n : answers[3]["nodes"]) {
    if (n.contains("member")) members.push_back(n["member"]);
    // On its own this text check would pass if no node had that name. The list below also asks for
    // moneyLabel, so a missing label still fails.
    if (n.value("member", "") == "moneyLabel") {
      EXPECT_EQ(n["text"], "0");
    }
  }
  for (const char* m : {"winMask", "menuBack", "menuBtnMenu", "manpukuBtn", "moneyLabel",
                        "levelLabel", "expBarFrame", "expBar", "esaLabel", "uketukeSprite"}) {
    EXPECT_NE(std::find(members.begin(), members.end(), m), members.end()) << m;
  }

  const nlohmann::json& saved = answers[4]["store"];
  for (const char* key : {"MONEY", "NEKOON0", "S0SIKAKE0", "ESA", "EXP"}) {
    ASSERT_TRUE(saved.contains(key)) << key << " " << saved;
  }
}

// The run above gets a margin of 75 without a height option; at 640 the margin drops to 0 and the
// grid top moves from 844.5 to 647.
TEST_F(DriverRun, ShortScreenHasNoBottomMargin) {
  const auto answers =
      drive({R"({"cmd":"step","seconds":5})", R"({"cmd":"state"})"}, "--height 640");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1]["scene"], "game");
  EXPECT_EQ(answers[1]["state"]["bottomMargin"], 0);
  EXPECT_EQ(answers[1]["state"]["gridTop"], 647);
}

}  // namespace
