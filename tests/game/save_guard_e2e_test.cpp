// The built game guarding its save: one game per data folder, a reader that goes away, a
// save another program holds, a read-only save, and a first run over a save with progress.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_run.h"
#include "engine/services/store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using driver_test::DriverRun;
using nlohmann::json;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the game with `input` on stdin, stdout to `stdoutFd` (-1: /dev/null) and stderr to a
// file; returns the exit status as waitpid gives it. `prefix` goes before the binary.
int runGame(const fs::path& root, const std::string& input, int stdoutFd,
            const std::vector<std::string>& prefix = {}) {
  const fs::path script = root / "input.jsonl";
  std::ofstream(script) << input;
  std::vector<std::string> args = prefix;
  for (const char* a : {NEKO_GAME_BINARY, "--headless", "--driver", "--assets", NEKO_ASSET_DIR,
                        "--seed", "7", "--clock", "1700000000"}) {
    args.push_back(a);
  }
  args.push_back("--data");
  args.push_back((root / "data").string());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, script.c_str(), O_RDONLY, 0);
  if (stdoutFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (root / "stderr.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

int savedInt(const fs::path& save, const std::string& key, int dflt) {
  engine::KeyValueStore s;
  (void)s.open(save.string());  // a save that cannot be read gives the default
  return s.getIntegerForKey(key, dflt);
}

}  // namespace

TEST_F(DriverRun, ASecondGameOnTheSameFolderExitsWith2AtOnce) {
  auto first = session();
  first->send(R"({"cmd":"store_set","key":"MONEY","value":1234})");
  const auto start = std::chrono::steady_clock::now();
  const int status = runGame(root_,
                             R"({"cmd":"store_set","key":"MONEY","value":1})"
                             "\n",
                             -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::seconds(20));  // no wait for a lock
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(readAll(root_ / "stderr.txt").find("in use"), std::string::npos);
  EXPECT_EQ(first->send(R"({"cmd":"store"})")["store"]["MONEY"], 1234);
  EXPECT_EQ(first->finish(), 0);
  EXPECT_EQ(savedInt(root_ / "data" / "save.sqlite", "MONEY", -1), 1234);

  // With the first gone the folder is free.
  const int again = runGame(root_,
                            R"({"cmd":"quit"})"
                            "\n",
                            -1);
  EXPECT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0) << again;
}

// A reader that goes away is the end of input: the save is kept and the exit code is 0, not
// a death by SIGPIPE.
TEST_F(DriverRun, AClosedAnswerChannelEndsTheRunLikeTheEndOfInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);  // nobody reads the answers
  const int status = runGame(root_,
                             R"({"cmd":"store_set","key":"MONEY","value":4321})"
                             "\n"
                             R"({"cmd":"step","seconds":1})"
                             "\n",
                             fds[1]);
  close(fds[1]);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal "
                                 << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(savedInt(root_ / "data" / "save.sqlite", "MONEY", -1), 4321);
}

// A save another program holds the write lock on: store_set says the value was not saved
// (it is kept in memory and written once the lock is gone).
TEST_F(DriverRun, AStoreSetThatDidNotSaveAnswersNotOk) {
  auto game = session();
  game->send(R"({"cmd":"store_set","key":"MONEY","value":10})");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((root_ / "data" / "save.sqlite").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const json refused = game->send(R"({"cmd":"store_set","key":"MONEY","value":20})", false);
  EXPECT_EQ(refused["ok"], false);
  EXPECT_NE(refused.value("error", "").find("not saved"), std::string::npos) << refused;
  EXPECT_EQ(game->send(R"({"cmd":"store"})")["store"]["MONEY"], 20);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  game->send(R"({"cmd":"store_set","key":"ESA","value":3})");
  EXPECT_EQ(game->finish(), 0);
  EXPECT_EQ(savedInt(root_ / "data" / "save.sqlite", "MONEY", -1), 20);
}

// A save the player may read but not write: it is played as it stands (not as a new player's
// first start), the log says progress will not be saved, and the file is left untouched.
TEST_F(DriverRun, AReadOnlySaveIsPlayedAsItStandsAndLeftUntouched) {
  const fs::path data = root_ / "data";
  const fs::path save = data / "save.sqlite";
  {
    engine::KeyValueStore s;
    ASSERT_TRUE(s.open(save.string()));
    s.setIntegerForKey("TUTORIAL", 1);
    s.setIntegerForKey("MONEY", 5000);
    s.setIntegerForKey("HYOBAN", 4);
    ASSERT_TRUE(s.flush());
  }
  const std::string before = readAll(save);
  // As root every file is writable: the game runs as "nobody" then.
  std::vector<std::string> prefix;
  if (geteuid() == 0) prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  chmod(root_.c_str(), 0755);
  chmod(data.c_str(), 0555);
  chmod(save.c_str(), 0444);
  const fs::path out = root_ / "answers.jsonl";
  const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const int status = runGame(root_,
                             R"({"cmd":"step","seconds":5})"
                             "\n"
                             R"({"cmd":"state"})"
                             "\n"
                             R"({"cmd":"store_set","key":"MONEY","value":1})"
                             "\n",
                             fd, prefix);
  close(fd);
  chmod(data.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << status << readAll(root_ / "stderr.txt");
  std::vector<json> answers;
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);) answers.push_back(json::parse(line));
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_GE(answers[1]["state"]["money"], 5000);  // and what visitors paid since
  EXPECT_EQ(answers[1]["state"]["hyobanLevel"], 4);
  EXPECT_EQ(answers[1]["state"]["tutorialFlg"], false);
  EXPECT_EQ(answers[2]["ok"], false);
  EXPECT_NE(readAll(root_ / "stderr.txt").find("progress will not be saved"), std::string::npos);
  EXPECT_EQ(readAll(save), before);
}

// A "TUTORIAL" that does not read as a number over a save with progress: the tour starts as
// on a first run, but the save as it was is kept beside it first. A plain first run (or a
// relaunch during the tour) keeps no copy.
TEST_F(DriverRun, AFirstRunOverProgressKeepsACopyOfTheSaveFirst) {
  const fs::path save = root_ / "data" / "save.sqlite";
  const fs::path copy = root_ / "data" / "save.sqlite.before-tour-1";
  {
    auto game = session();
    game->send(R"({"cmd":"step","seconds":5})");
    EXPECT_EQ(game->send(R"({"cmd":"state"})")["state"]["tutorialFlg"], true);
    EXPECT_EQ(game->finish(), 0);
  }
  EXPECT_FALSE(fs::exists(copy));  // a new player's first run, then the tour's own relaunch
  {
    auto game = session();
    game->send(R"({"cmd":"step","seconds":5})");
    EXPECT_EQ(game->finish(), 0);
  }
  EXPECT_FALSE(fs::exists(copy));

  {
    engine::KeyValueStore s;
    ASSERT_TRUE(s.open(save.string()));
    s.setStringForKey("TUTORIAL", "done");
    s.setIntegerForKey("MONEY", 80000);
    s.setIntegerForKey("HYOBAN", 12);
    s.setIntegerForKey("S0SIKAKE3", 1);
    ASSERT_TRUE(s.flush());
  }
  auto game = session();
  game->send(R"({"cmd":"step","seconds":5})");
  const json st = game->send(R"({"cmd":"state"})")["state"];
  EXPECT_EQ(st["tutorialFlg"], true);
  EXPECT_EQ(st["money"], 0);
  EXPECT_EQ(game->finish(), 0);
  ASSERT_TRUE(fs::exists(copy));
  engine::KeyValueStore kept;
  ASSERT_TRUE(kept.open(copy.string()));
  EXPECT_EQ(kept.getStringForKey("TUTORIAL"), "done");
  EXPECT_EQ(kept.getIntegerForKey("MONEY"), 80000);
  EXPECT_EQ(kept.getIntegerForKey("HYOBAN"), 12);
  EXPECT_EQ(kept.getIntegerForKey("S0SIKAKE3"), 1);
}
