// The game on a failing disk: visitors keep coming and paying while no save can be written,
// the failure is logged once, and the first save that can write again writes all of it.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "loop_fixture.h"
#include "tests/faulty_disk.h"

namespace {

// MONEY as committed to the file, read through SQLite's own file system.
int moneyOnDisk(const std::string& path) {
  sqlite3* db = nullptr;
  int money = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key='MONEY'", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      money = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return money;
}

class FailingDisk : public loop_test::LoopRun {
 protected:
  faulty_disk::FaultyDisk disk_;  // the save is opened through it
};

TEST_F(FailingDisk, TheGamePlaysOnAndSavesEverythingOnceTheDiskWritesAgain) {
  neko::GameScene* game = play({{"MONEY", 1000}, {"S0SIKAKE0", 1}});
  ASSERT_NE(game, nullptr);
  const std::string save = store().path();
  ASSERT_EQ(moneyOnDisk(save), 1000);
  events("log");

  disk_.makeReadOnly();
  const int before = game->moneyExp.money;
  frames(60 * 60);  // a minute of visitors paying at the reception
  EXPECT_GT(game->moneyExp.money, before);
  EXPECT_EQ(store().getIntegerForKey("MONEY"), game->moneyExp.money);
  EXPECT_EQ(moneyOnDisk(save), 1000);
  int told = 0;
  for (const auto& e : events("log")) {
    told += e.value("text", "").find("cannot save") != std::string::npos;
  }
  EXPECT_EQ(told, 1);

  disk_.heal();
  const int healedAt = game->moneyExp.money;
  for (int i = 0; i < 60 * 60 && game->moneyExp.money == healedAt; ++i)
    frame();  // the next fee saves
  ASSERT_NE(game->moneyExp.money, healedAt);
  EXPECT_EQ(moneyOnDisk(save), game->moneyExp.money);
}

}  // namespace
