// A save is never lost or silently left unwritten: each row brings the store to a state where
// a write cannot land at once (a full disk, a removed log), then checks what the file holds
// after the end of the run, orderly or killed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/director.h"
#include "engine/services/store.h"
#include "tests/faulty_disk.h"

namespace fs = std::filesystem;

namespace {

class UnwritableSaves : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("neko_unwritable_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::Director::getInstance().reset();
  }
  void TearDown() override {
    engine::Director::getInstance().reset();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

// Kills the process at once, as a player's phone kills a game: nothing is closed or flushed.
[[noreturn]] void killNow() {
  ::raise(SIGKILL);
  ::_exit(99);
}

// Runs `body` in a child process, which ends it with killNow() while its store is open.
void thenKilled(const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(98);  // the body did not kill itself
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

}  // namespace

TEST_F(UnwritableSaves, AcknowledgedOrNotEveryValueReachesTheFileOnceItCan) {
  struct Row {
    const char* what;
    bool faultyDisk;  // the row runs on the failing disk (else on the real one)
    std::function<void(const std::string& path, faulty_disk::FaultyDisk* disk)> run;
    std::map<std::string, int> onDisk;  // what the file holds afterwards
  };
  const Row rows[] = {
      {"a full disk at start, freed before the end",
       true,
       [&](const std::string& path, faulty_disk::FaultyDisk* disk) {
         disk->fillUpAfter(0);
         engine::KeyValueStore s;
         EXPECT_FALSE(s.open(path));
         s.setIntegerForKey("PROBE", 42);
         EXPECT_FALSE(s.flush());
         disk->heal();
         // The closing save tries, as every flush does.
       },
       {{"PROBE", 42}}},
      {"a full disk during the run, freed before the end",
       true,
       [&](const std::string& path, faulty_disk::FaultyDisk* disk) {
         engine::KeyValueStore s;
         EXPECT_TRUE(s.open(path));
         s.setIntegerForKey("A", 1);
         EXPECT_TRUE(s.flush());
         disk->fillUpAfter(0);
         s.setIntegerForKey("PROBE", 42);
         EXPECT_FALSE(s.flush());
         disk->heal();
       },
       {{"A", 1}, {"PROBE", 42}}},
      {"the log removed while the game runs, then a kill",
       false,
       [&](const std::string& path, faulty_disk::FaultyDisk*) {
         thenKilled([&] {
           engine::KeyValueStore s;
           (void)s.open(path);  // the rows say what reaches the file
           s.setIntegerForKey("A", 1);
           (void)s.flush();  // acknowledged before the removal
           fs::remove(path + "-wal");
           s.setIntegerForKey("PROBE", 42);
           if (!s.flush()) ::_exit(3);
           s.setIntegerForKey("B", 2);
           if (!s.flush()) ::_exit(3);
           killNow();
         });
       },
       {{"A", 1}, {"PROBE", 42}, {"B", 2}}},
      {"the log removed twice, then a kill",
       false,
       [&](const std::string& path, faulty_disk::FaultyDisk*) {
         thenKilled([&] {
           engine::KeyValueStore s;
           (void)s.open(path);  // the rows say what reaches the file
           for (int i = 0; i < 2; ++i) {
             fs::remove(path + "-wal");
             s.setIntegerForKey(i == 0 ? "A" : "PROBE", i == 0 ? 1 : 42);
             if (!s.flush()) ::_exit(3);
           }
           killNow();
         });
       },
       {{"A", 1}, {"PROBE", 42}}},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string path = (dir_ / ("save-" + std::to_string(++n) + ".sqlite")).string();
    std::optional<faulty_disk::FaultyDisk> disk;
    if (row.faultyDisk) disk.emplace();
    row.run(path, disk ? &*disk : nullptr);
    engine::KeyValueStore after;
    (void)after.open(path);  // read-only or not, the values are what is checked
    for (const auto& [key, value] : row.onDisk)
      EXPECT_EQ(after.getIntegerForKey(key, -1), value) << key;
  }
}
