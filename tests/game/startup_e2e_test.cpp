// The built game in driver mode, through a pipe: the logo, then the game scene on a fresh
// data directory.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Feeds a script of JSON commands to the built game through a shell and checks the JSON lines it
// prints. Each test has its own temporary directory for the script, the game's data and its
// stderr, removed afterwards. One call to drive is one whole run of the process: it returns only
// after the game has exited. Answers keep their output order, so tests check their number first
// and then match them to commands by index.
class DriverRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the template has to be a writable string; root_
    // takes the finished name only on success.
    std::string tmpl = (std::filesystem::temp_directory_path() / "neko_e2e_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Runs the game with the driver lines on stdin; returns its answers, one per line.
  std::vector<nlohmann::json> drive(const std::vector<std::string>& lines,
                                    const std::string& extraArgs = "") {
    const std::filesystem::path script = root_ / "script.jsonl";
    {
      // The inner scope closes the file, so the whole script is on disk before the shell opens it
      // as stdin.
      std::ofstream out(script);
      for (const std::string& l : lines) out << l << "\n";
    }
    // stderr goes to a file so that log text can't mix with the answers. extraArgs stays unquoted
    // so that "--height 640" splits into two arguments.
    const std::string cmd = std::string("'") + NEKO_GAME_BINARY + "' --headless --driver --data '" +
                            (root_ / "data").string() + "' --assets '" + NEKO_ASSET_DIR +
                            "' --seed 7 --clock 1700000000 " + extraArgs + " < '" +
                            script.string() + "' 2>'" + (root_ / "stderr.txt").string() + "'";
    FILE* pipe = popen(cmd.c_str(), "r");
    // ASSERT_NE needs a void function, hence the separate return on null below.
    EXPECT_NE(pipe, nullptr);
    std::vector<nlohmann::json> answers;
    if (pipe == nullptr) return answers;
    std::string line;
    char buf[4096];
    while (fgets(buf, sizeof buf, pipe) != nullptr) {
      // fgets hands over at most 4095 characters, so a 5000-byte line comes as 4095 and 905 and is
      // joined here until its newline.
      line += buf;
      if (!line.empty() && line.back() == '\n') {
        // With exceptions off, a malformed line becomes a discarded value that fails the test but
        // keeps its place in the order.
        answers.push_back(nlohmann::json::parse(line, nullptr, false));
        EXPECT_FALSE(answers.back().is_discarded()) << line;
        line.clear();
      }
    }
    EXPECT_EQ(pclose(pipe), 0);
    return answers;
  }

  std::filesystem::path root_;
};

TEST_F(DriverRun, LogoThenGameOnAFreshDataDirectory) {
  const auto answers = drive({
      R"({"cmd":"state"})",
      R"({"cmd":"step","seconds":5})",
      R"({"cmd":"state"})",
      R"({"cmd":"nodes"})",
      R"({"cmd":"store"})",
      R"({"cmd":"quit"})",
  });
  ASSERT_EQ(answers.size(), 6u);
  for (const auto& a : answers) EXPECT_EQ(a["ok"], true) << a;

  EXPECT_EQ(answers[0]["scene"], "logo");
  EXPECT_EQ(answers[0]["common"]["foregroundFlg"], 1);
  EXPECT_EQ(answers[0]["common"]["firstDateFlg"], 1);

  // Index 2 is the state after the five-second step; index 0 was taken before it, still on the
  // logo.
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

TEST_F(DriverRun, ShortScreenHasNoBottomMargin) {
  // Without a quit command, the game has to exit with status 0 when its input ends.
  const auto answers = drive({R"({"cmd":"step","seconds":5})", R"({"cmd":"state"})"},
                             "--height 640");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1]["scene"], "game");
  EXPECT_EQ(answers[1]["state"]["bottomMargin"], 0);
  EXPECT_EQ(answers[1]["state"]["gridTop"], 647);
}

}  // namespace
