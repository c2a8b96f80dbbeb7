// The game's side of saves that cannot be written: a save is never reset without its copy,
// and a file-size limit is a full disk, not the game's death.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "startup_fixture.h"
#include "tests/faulty_disk.h"

namespace fs = std::filesystem;

namespace startup_test {

// A "TUTORIAL" that does not read as a number over real progress, on a disk where no copy
// fits: the tour's reset would write over the only copy of that progress, so it does not run.
TEST_F(GameRun, NoResetForTheTourWithoutACopyOfTheSave) {
  faulty_disk::FaultyDisk disk;
  launch();
  store().setStringForKey("TUTORIAL", "1");
  store().setIntegerForKey("MONEY", 987654);
  store().setIntegerForKey("EXP", 40);
  store().setIntegerForKey("ESA", 30);
  store().setIntegerForKey("S0SIKAKE0", 1);
  ASSERT_TRUE(store().flush());
  disk.fillUpAfter(0);
  neko::GameScene* game = runToGame();
  ASSERT_NE(game, nullptr);
  EXPECT_FALSE(game->flags.tutorialFlg);
  EXPECT_GE(game->moneyExp.money, 987654);
  EXPECT_EQ(store().getIntegerForKey("EXP", -1), 40);
  EXPECT_EQ(store().getIntegerForKey("ESA", -1), 30);
  EXPECT_EQ(store().getIntegerForKey("S0SIKAKE0", -1), 1);
  EXPECT_FALSE(fs::exists(root_ / "data" / "save.sqlite.before-tour-1"));
  engine::Director::getInstance().reset();  // the save closes while its disk is still there
}

}  // namespace startup_test

namespace {

struct GameExit {
  int status = -1;
  std::vector<nlohmann::json> answers;
};

// The game under `prefix` (a command that sets a limit, then runs the rest) with these lines.
GameExit runLimited(const fs::path& root, const std::string& prefix,
                    const std::vector<std::string>& lines) {
  const fs::path script = root / "script.jsonl";
  {
    std::ofstream out(script);
    for (const std::string& l : lines) out << l << "\n";
  }
  const std::string cmd = prefix + " '" + NEKO_GAME_BINARY + "' --headless --driver --data '" +
                          (root / "data").string() + "' --assets '" + NEKO_ASSET_DIR +
                          "' --seed 7 --clock 1700000000 < '" + script.string() + "' 2>'" +
                          (root / "stderr.txt").string() + "'";
  GameExit run;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string line;
  char buf[4096];
  while (fgets(buf, sizeof buf, pipe) != nullptr) {
    line += buf;
    if (line.back() == '\n') {
      run.answers.push_back(nlohmann::json::parse(line, nullptr, false));
      line.clear();
    }
  }
  run.status = pclose(pipe);
  return run;
}

class LimitedGame : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "neko_limited_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path root_;
};

}  // namespace

// A file-size limit below what a save needs: the write fails as on a full disk (answered
// ok:false, said again by quit), the game ends with 0, and the save stays readable.
TEST_F(LimitedGame, AFileSizeLimitIsAFullDisk) {
  const nlohmann::json big = {
      {"cmd", "store_set"}, {"key", "BIG"}, {"value", std::string(300000, 'x')}};
  const GameExit run = runLimited(root_, "prlimit --fsize=204800 --",
                                  {R"({"cmd":"step","seconds":3})", big.dump(),
                                   R"({"cmd":"step","frames":10})", R"({"cmd":"quit"})"});
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  ASSERT_EQ(run.answers.size(), 4u);
  EXPECT_EQ(run.answers[1]["ok"], false);
  EXPECT_EQ(run.answers[3]["ok"], false);  // quit says the save is not complete
  engine::KeyValueStore after;
  EXPECT_TRUE(after.open((root_ / "data" / "save.sqlite").string()));
  EXPECT_EQ(after.getStringForKey("BIG", "none"), "none");
  EXPECT_EQ(after.getIntegerForKey("MONEY", -1), 0);  // the tour's start was saved
}

// Anything at the lock file's path that cannot be locked: the game says the folder cannot be
// claimed and exits with 2, as for a folder in use.
TEST_F(LimitedGame, ADanglingLinkAtTheLockIsAFolderInUse) {
  fs::create_directories(root_ / "data");
  fs::create_symlink(root_ / "nowhere", root_ / "data" / "in-use.lock");
  const GameExit run = runLimited(root_, "", {R"({"cmd":"state"})"});
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 2);
  EXPECT_TRUE(run.answers.empty());
  EXPECT_FALSE(fs::exists(root_ / "nowhere"));
}
