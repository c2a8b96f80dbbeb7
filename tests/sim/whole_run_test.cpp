// A run's folder is whole or says it is not: a used folder is refused, an interrupted run
// stops every worker and is marked, a resumed run equals an uninterrupted one byte for byte,
// a partial merge says so, and a folder whose players do not match its run.json is refused.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/sim/sim_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using sim_test::slurp;
using SimWhole = sim_test::SimFolder;

// Two strategies of two players for two days, one at a time: long enough to interrupt after
// the first player, quick to play.
const std::string kSmallRun =
    "run --players 2 --days 2 --strategies casual,devoted --seed 4 --no-plots --quiet --jobs 1 ";

// The processes whose command line mentions `text` (the workers of a run in that folder).
std::vector<pid_t> processesMentioning(const std::string& text) {
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string cmdline = slurp(e.path() / "cmdline");
    for (char& c : cmdline) c = c == '\0' ? ' ' : c;
    if (cmdline.find(text) != std::string::npos && cmdline.find(" player ") != std::string::npos)
      found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

bool waitFor(const std::function<bool()>& done, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

size_t finishedPlayers(const fs::path& players) {
  size_t n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(players, ec)) n += e.path().extension() == ".csv";
  return n;
}

// Starts the simulator without waiting (stdout and stderr to files in `root`), in a process
// group of its own, as a shell starts a job.
pid_t start(const std::string& args, const fs::path& root) {
  const std::string line = std::string("exec '") + NEKO_SIM_BINARY + "' " + args + " >'" +
                           (root / "bg-out.txt").string() + "' 2>'" +
                           (root / "bg-err.txt").string() + "'";
  std::vector<std::string> argv = {"/bin/sh", "-c", line};
  std::vector<char*> p;
  for (std::string& a : argv) p.push_back(a.data());
  p.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, "/bin/sh", nullptr, &attr, p.data(), environ);
  posix_spawnattr_destroy(&attr);
  return rc == 0 ? pid : -1;
}

TEST_F(SimWhole, AUsedFolderIsRefusedAndForceEmptiesOnlyARunsFolder) {
  ASSERT_EQ(
      sim("run --players 2 --days 0.1 --strategies idle --no-plots --quiet --out " + q("out")), 0)
      << output();
  // The second, smaller run is refused until --force, which leaves none of the first's files.
  const std::string second =
      "run --players 1 --days 0.05 --strategies casual --no-plots --quiet --out " + q("out");
  EXPECT_EQ(sim(second), 2);
  EXPECT_NE(output().find("is not empty (it holds a run); --force empties it"), std::string::npos)
      << output();
  ASSERT_EQ(sim(second + " --force"), 0) << output();
  EXPECT_FALSE(fs::exists(root_ / "out" / "players" / "idle-0000.csv"));
  EXPECT_TRUE(fs::exists(root_ / "out" / "players" / "casual-0000.csv"));
  const nlohmann::json summary = nlohmann::json::parse(slurp(root_ / "out" / "summary.json"));
  EXPECT_EQ(summary["players"], 1);

  // A folder of other things is never emptied, not even with --force.
  fs::create_directories(root_ / "mine");
  std::ofstream(root_ / "mine" / "notes.txt") << "keep me\n";
  EXPECT_EQ(sim(second + " --force --out " + q("mine")), 2);
  EXPECT_NE(output().find("holds files that are not a simulation run's"), std::string::npos);
  EXPECT_EQ(slurp(root_ / "mine" / "notes.txt"), "keep me\n");
}

TEST_F(SimWhole, AnInterruptedRunStopsItsWorkersAndResumesToTheSameBytes) {
  ASSERT_EQ(sim(kSmallRun + "--out " + q("whole")), 0) << output();
  struct Case {
    const char* folder;
    int signal;
    bool wholeGroup;  // Ctrl-C reaches every process of the job; SIGTERM may reach the run only
    const char* said;
  };
  for (const Case& c : {Case{"term", SIGTERM, false, "interrupted by SIGTERM"},
                        Case{"ctrl-c", SIGINT, true, "interrupted by SIGINT"}}) {
    SCOPED_TRACE(c.folder);
    const fs::path cut = root_ / c.folder;
    const pid_t run = start(kSmallRun + "--out " + q(c.folder), root_);
    ASSERT_GT(run, 0);
    // Interrupted once the first player has finished and others are playing.
    ASSERT_TRUE(waitFor([&] { return finishedPlayers(cut / "players") >= 1; }, 60))
        << slurp(root_ / "bg-err.txt");
    ASSERT_EQ(kill(c.wholeGroup ? -run : run, c.signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, 0), run);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << slurp(root_ / "bg-err.txt");
    // No worker plays on, and the folder says what happened.
    EXPECT_TRUE(processesMentioning(cut.string()).empty());
    const std::string marker = slurp(cut / "INCOMPLETE");
    EXPECT_NE(marker.find(c.said), std::string::npos) << marker;
    EXPECT_NE(marker.find("--resume"), std::string::npos) << marker;
    EXPECT_FALSE(fs::exists(cut / "summary.json"));
    for (const auto& e : fs::directory_iterator(cut / "players"))
      EXPECT_EQ(e.path().extension(), ".csv") << e.path();  // no rows cut short are kept
    // A cut-short run is not summarised.
    EXPECT_EQ(sim("summarize --no-plots " + q(c.folder)), 1);
    EXPECT_NE(output().find(std::string("is not whole: ") + c.said), std::string::npos);

    ASSERT_EQ(sim("run --resume --quiet --no-plots --out " + q(c.folder)), 0) << output();
    EXPECT_FALSE(fs::exists(cut / "INCOMPLETE"));
    for (const char* f : {"run.json", "summary.json", "summary.txt", "bands.csv", "ledger.csv"}) {
      EXPECT_EQ(slurp(cut / f), slurp(root_ / "whole" / f)) << f;
    }
    size_t players = 0;
    for (const auto& e : fs::directory_iterator(root_ / "whole" / "players")) {
      ++players;
      EXPECT_EQ(slurp(cut / "players" / e.path().filename()), slurp(e.path()))
          << e.path().filename();
    }
    EXPECT_EQ(players, 4u);
    EXPECT_EQ(finishedPlayers(cut / "players"), 4u);
    // A whole run has nothing to resume.
    EXPECT_EQ(sim("run --resume --quiet --out " + q(c.folder)), 2);
  }
}

TEST_F(SimWhole, WorkersDieWithARunKilledOutright) {
  const pid_t run = start(kSmallRun + "--out " + q("killed"), root_);
  ASSERT_GT(run, 0);
  ASSERT_TRUE(
      waitFor([&] { return !processesMentioning((root_ / "killed").string()).empty(); }, 30));
  ASSERT_EQ(kill(run, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(run, &status, 0), run);
  EXPECT_TRUE(
      waitFor([&] { return processesMentioning((root_ / "killed").string()).empty(); }, 10));
  // Its marker was written at the start and stays; the players' data folders in memory are
  // freed by the next run in the folder.
  EXPECT_NE(slurp(root_ / "killed" / "INCOMPLETE").find("running since"), std::string::npos);
  std::string memory = slurp(root_ / "killed" / ".memory-data");
  if (!memory.empty()) {
    memory.pop_back();
    EXPECT_TRUE(fs::exists(memory));
  }
  ASSERT_EQ(sim("run --players 1 --days 0.05 --strategies idle --no-plots --quiet --force --out " +
                q("killed")),
            0)
      << output();
  if (!memory.empty()) {
    EXPECT_FALSE(fs::exists(memory)) << memory;
  }
}

TEST_F(SimWhole, APartialMergeFailsUnlessAskedForAndThenSaysSo) {
  const std::string common =
      "run --players 2 --days 0.05 --strategies idle,casual --seed 2 --no-plots --quiet ";
  for (const char* k : {"1", "2"}) {
    ASSERT_EQ(sim(common + "--shard " + k + "/3 --out " + q(std::string("s") + k)), 0) << output();
  }
  EXPECT_EQ(sim("merge --no-plots --out " + q("m") + " " + q("s1") + " " + q("s2")), 1);
  EXPECT_NE(output().find("only 2 of 3 slices merged (1, 2); --partial"), std::string::npos)
      << output();
  EXPECT_FALSE(fs::exists(root_ / "m" / "summary.txt"));
  ASSERT_EQ(sim("merge --partial --no-plots --out " + q("m") + " " + q("s1") + " " + q("s2")), 0)
      << output();
  EXPECT_EQ(slurp(root_ / "m" / "summary.txt").rfind("PARTIAL: 2 of 3 slices merged (1, 2)", 0),
            0u);
  const nlohmann::json summary = nlohmann::json::parse(slurp(root_ / "m" / "summary.json"));
  EXPECT_EQ(summary["partial"], "2 of 3 slices merged (1, 2)");
  // The merged folder is used now.
  EXPECT_EQ(sim("merge --partial --no-plots --out " + q("m") + " " + q("s1") + " " + q("s2")), 2);
}

TEST_F(SimWhole, SummarizeChecksEveryPlayerAgainstRunJson) {
  ASSERT_EQ(sim("run --players 2 --days 0.1 --strategies idle --no-plots --quiet --out " + q("r")),
            0)
      << output();
  const fs::path players = root_ / "r" / "players";
  const std::string full = slurp(players / "idle-0001.csv");
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"a row short",
       [&] {
         std::ofstream(players / "idle-0001.csv", std::ios::trunc)
             << full.substr(0, full.rfind('\n', full.size() - 2) + 1);
       },
       "idle-0001 has 1 rows of 2"},
      {"a player missing", [&] { fs::remove(players / "idle-0001.csv"); },
       "1 of 2 players are missing (idle-0001)"},
      {"a player of no run",
       [&] {
         std::ofstream(players / "idle-0001.csv", std::ios::trunc) << full;
         fs::copy_file(players / "idle-0001.csv", players / "idle-0007.csv");
       },
       "idle-0007 is not a player of this run"},
  };
  for (const Case& c : cases) {
    c.damage();
    EXPECT_EQ(sim("summarize --no-plots " + q("r")), 1) << c.what;
    EXPECT_NE(output().find(c.reason), std::string::npos) << c.what << "\n" << output();
  }
}

}  // namespace
