// The key-value store: typed values, persistence, damaged and foreign files, and a process
// killed with SIGKILL while it writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <random>
#include <thread>

#include "engine/core/director.h"
#include "engine/services/events.h"
#include "engine/services/store.h"
#include "tests/faulty_disk.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::StoreValue;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("neko_store_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "UserDefault.sqlite").string();
    recorder().take();
    recorder().enable(true);
  }
  void TearDown() override {
    recorder().enable(false);
    recorder().take();
    fs::remove_all(dir_);
  }
  static engine::EventRecorder& recorder() { return engine::Director::getInstance().recorder(); }
  // The texts of the log lines recorded since the last call.
  static std::vector<std::string> logs() {
    std::vector<std::string> out;
    for (auto& e : recorder().take())
      if (e["type"] == "log") out.push_back(e["text"].get<std::string>());
    return out;
  }
  static std::string readAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void writeAll(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Writes these integers to the store file and closes it.
  void saveInts(std::initializer_list<std::pair<const char*, int>> values) {
    KeyValueStore s;
    ASSERT_TRUE(s.open(path_));
    for (const auto& [key, value] : values) s.setIntegerForKey(key, value);
    ASSERT_TRUE(s.flush());
  }
  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::string path_;
};

const std::map<std::string, StoreValue>& sampleValues() {
  static const std::map<std::string, StoreValue> values = {
      {"MONEY", 999999999},
      {"NEG", std::numeric_limits<int>::min()},
      {"ZERO", 0},
      {"D_TENTH", 0.1},
      {"D_NEG_ZERO", -0.0},
      {"D_BIG", 1.0e300},
      {"D_INF", std::numeric_limits<double>::infinity()},
      {"NAME", std::string("ねこ屋敷")},
      {"EMPTY", std::string()},
      {"NUL", std::string("a\0b", 3)},
      {"LINES", std::string("1|2|\n3")},
      {"'); DROP TABLE kv; --", std::string("key text is never SQL")},
      {"", 7},
  };
  return values;
}

void setValue(KeyValueStore& s, const std::string& key, const StoreValue& v) {
  if (auto* i = std::get_if<int>(&v)) s.setIntegerForKey(key, *i);
  if (auto* d = std::get_if<double>(&v)) s.setDoubleForKey(key, *d);
  if (auto* t = std::get_if<std::string>(&v)) s.setStringForKey(key, *t);
}

void expectSameValues(const std::map<std::string, StoreValue>& got,
                      const std::map<std::string, StoreValue>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (const auto& [key, value] : want) {
    auto it = got.find(key);
    ASSERT_NE(it, got.end()) << key;
    ASSERT_EQ(it->second.index(), value.index()) << key;
    if (auto* d = std::get_if<double>(&value)) {
      const double g = std::get<double>(it->second);
      EXPECT_EQ(g, *d) << key;
      EXPECT_EQ(std::signbit(g), std::signbit(*d)) << key;
    } else {
      EXPECT_EQ(it->second, value) << key;
    }
  }
}

}  // namespace

TEST_F(StoreTest, ValuesSurviveReopenWithTheirTypes) {
  {
    KeyValueStore s;
    ASSERT_TRUE(s.open(path_));
    EXPECT_TRUE(s.isOpen());
    EXPECT_TRUE(s.all().empty());
    for (const auto& [k, v] : sampleValues()) setValue(s, k, v);
    EXPECT_TRUE(s.flush());
  }
  KeyValueStore s;
  ASSERT_TRUE(s.open(path_));
  expectSameValues(s.all(), sampleValues());
  EXPECT_EQ(s.getIntegerForKey("MONEY"), 999999999);
  EXPECT_EQ(s.getStringForKey("NAME"), "ねこ屋敷");
  EXPECT_DOUBLE_EQ(s.getDoubleForKey("D_TENTH"), 0.1);
  EXPECT_TRUE(logs().empty());
}

TEST_F(StoreTest, NaNIsKeptAsADouble) {
  {
    KeyValueStore s;
    ASSERT_TRUE(s.open(path_));
    s.setDoubleForKey("X", std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(s.flush());
  }
  KeyValueStore s;
  ASSERT_TRUE(s.open(path_));
  EXPECT_TRUE(std::isnan(s.getDoubleForKey("X", 1.0)));
}

TEST_F(StoreTest, LaterWritesReplaceEarlierOnesEvenOfAnotherType) {
  {
    KeyValueStore s;
    ASSERT_TRUE(s.open(path_));
    s.setIntegerForKey("K", 1);
    EXPECT_TRUE(s.flush());
    s.setIntegerForKey("K", 2);
    s.setStringForKey("K", "two");
    EXPECT_TRUE(s.flush());
  }
  KeyValueStore s;
  ASSERT_TRUE(s.open(path_));
  ASSERT_EQ(s.all().size(), 1u);
  EXPECT_EQ(s.getStringForKey("K"), "two");
}

TEST_F(StoreTest, ReadingAnotherTypeGivesTheDefaultAndALogLine) {
  KeyValueStore s;
  ASSERT_TRUE(s.open(path_));
  s.setIntegerForKey("I", 5);
  s.setDoubleForKey("D", 2.5);
  s.setStringForKey("S", "7");
  logs();

  struct Case {
    const char* key;
    char as;
  };
  const Case cases[] = {{"I", 'd'}, {"I", 's'}, {"D", 'i'}, {"D", 's'}, {"S", 'i'}, {"S", 'd'}};
  for (const Case& c : cases) {
    switch (c.as) {
      case 'i': EXPECT_EQ(s.getIntegerForKey(c.key, -3), -3) << c.key; break;
      case 'd': EXPECT_EQ(s.getDoubleForKey(c.key, -3.5), -3.5) << c.key; break;
      default: EXPECT_EQ(s.getStringForKey(c.key, "dflt"), "dflt") << c.key;
    }
    auto lines = logs();
    ASSERT_EQ(lines.size(), 1u) << c.key << " as " << c.as;
    EXPECT_NE(lines[0].find(c.key), std::string::npos);
  }
  // The values themselves are untouched, and a missing key is no fault.
  EXPECT_EQ(s.getIntegerForKey("I"), 5);
  EXPECT_EQ(s.getIntegerForKey("MISSING", 9), 9);
  EXPECT_EQ(s.getStringForKey("MISSING", "x"), "x");
  EXPECT_TRUE(logs().empty());
}

TEST_F(StoreTest, CloseCommitsWritesThatWereNotFlushed) {
  {
    KeyValueStore s;
    ASSERT_TRUE(s.open(path_));
    s.setIntegerForKey("A", 1);
  }
  KeyValueStore s;
  ASSERT_TRUE(s.open(path_));
  EXPECT_EQ(s.getIntegerForKey("A"), 1);
}

// The flushes of one action inside a batch are one commit, at the end of the outermost batch;
// until then the file holds none of the action.
TEST_F(StoreTest, ABatchCommitsItsFlushesOnceAtItsEnd) {
  KeyValueStore s;
  ASSERT_TRUE(s.open(path_));
  s.setIntegerForKey("MONEY", 1000);
  EXPECT_TRUE(s.flush());
  const uint64_t before = s.commits();
  s.beginBatch();
  s.setIntegerForKey("ITEM", 1);
  (void)s.flush();  // inside the batch: only notes a commit is due
  s.beginBatch();   // nested: the inner end commits nothing
  s.setIntegerForKey("MONEY", 850);
  (void)s.flush();  // inside the batch: only notes a commit is due
  s.endBatch();
  EXPECT_EQ(s.commits(), before);
  {
    KeyValueStore other;  // a second reader of the same file sees the last commit
    ASSERT_TRUE(other.open(path_));
    EXPECT_EQ(other.getIntegerForKey("MONEY"), 1000);
    EXPECT_EQ(other.getIntegerForKey("ITEM", -1), -1);
  }
  s.endBatch();
  EXPECT_EQ(s.commits(), before + 1);
  s.endBatch();  // an unpaired end changes nothing
  KeyValueStore other;
  ASSERT_TRUE(other.open(path_));
  EXPECT_EQ(other.getIntegerForKey("MONEY"), 850);
  EXPECT_EQ(other.getIntegerForKey("ITEM"), 1);
  // A batch with no flush in it commits nothing.
  s.beginBatch();
  s.endBatch();
  EXPECT_EQ(s.commits(), before + 1);
}

TEST_F(StoreTest, CreatesTheDirectoryOfTheFile) {
  const std::string deep = (dir_ / "a/b/store.sqlite").string();
  KeyValueStore s;
  ASSERT_TRUE(s.open(deep));
  s.setIntegerForKey("A", 1);
  EXPECT_TRUE(s.flush());
  EXPECT_TRUE(fs::exists(deep));
}

TEST_F(StoreTest, WorksInMemoryWhenNoFileCanBeMade) {
  writeAll((dir_ / "plainfile").string(), "x");
  KeyValueStore s;
  EXPECT_FALSE(s.open((dir_ / "plainfile/sub/store.sqlite").string()));
  EXPECT_FALSE(s.isOpen());
  EXPECT_FALSE(logs().empty());
  s.setIntegerForKey("A", 3);
  (void)s.flush();  // memory only: nothing reaches a file
  EXPECT_EQ(s.getIntegerForKey("A"), 3);
  EXPECT_EQ(readAll((dir_ / "plainfile").string()), "x");  // nothing else was touched
}

namespace {

// Builds our store with many values, so that it spans several pages.
void makeBigStore(const std::string& path) {
  KeyValueStore s;
  ASSERT_TRUE(s.open(path));
  for (int i = 0; i < 400; ++i)
    s.setStringForKey("key" + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
  EXPECT_TRUE(s.flush());
}

void makeForeignDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE users(id INTEGER, name TEXT);"
                         "INSERT INTO users VALUES(1, 'x');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

}  // namespace

TEST_F(StoreTest, UnusableFilesAreMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"text file", [](const std::string& p) { writeAll(p, "MONEY=100\nEXP=3\n"); }},
      {"random bytes after a database header",
       [](const std::string& p) {
         std::string bytes("SQLite format 3\0", 16);
         std::mt19937 gen(7);
         for (int i = 0; i < 8192; ++i) bytes += static_cast<char>(gen());
         writeAll(p, bytes);
       }},
      {"another program's database", makeForeignDatabase},
      {"damaged pages",
       [](const std::string& p) {
         makeBigStore(p);
         std::string bytes = readAll(p);
         ASSERT_GT(bytes.size(), 5u * 4096);
         for (size_t i = 2 * 4096 + 100; i < 4 * 4096; ++i) bytes[i] = '\xA5';
         writeAll(p, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(path_);
    const std::string original = readAll(path_);
    writeAll(path_ + "-wal", "stray log");
    logs();

    KeyValueStore s;
    ASSERT_TRUE(s.open(path_));
    EXPECT_TRUE(s.all().empty());
    EXPECT_FALSE(logs().empty());
    // Kept byte for byte, with its log file beside it.
    EXPECT_EQ(readAll(path_ + ".damaged-1"), original);
    EXPECT_EQ(readAll(path_ + ".damaged-1-wal"), "stray log");

    // The new store works and persists.
    s.setIntegerForKey("MONEY", 100);
    EXPECT_TRUE(s.flush());
    s.close();
    KeyValueStore again;
    ASSERT_TRUE(again.open(path_));
    EXPECT_EQ(again.getIntegerForKey("MONEY"), 100);
    EXPECT_TRUE(logs().empty());
  }
}

TEST_F(StoreTest, EarlierDamagedCopiesAreNeverOverwritten) {
  writeAll(path_ + ".damaged-1", "first");
  writeAll(path_ + ".damaged-2-shm", "second");
  writeAll(path_, "third");
  KeyValueStore s;
  ASSERT_TRUE(s.open(path_));
  EXPECT_EQ(readAll(path_ + ".damaged-1"), "first");
  EXPECT_EQ(readAll(path_ + ".damaged-2-shm"), "second");
  EXPECT_EQ(readAll(path_ + ".damaged-3"), "third");
}

TEST_F(StoreTest, AnEmptyFileIsANewStore) {
  writeAll(path_, "");
  KeyValueStore s;
  ASSERT_TRUE(s.open(path_));
  s.setIntegerForKey("A", 1);
  EXPECT_TRUE(s.flush());
  EXPECT_FALSE(fs::exists(path_ + ".damaged-1"));
}

// A child process writes and flushes in a loop and tells the parent each key it flushed; the
// parent kills it with SIGKILL at some moment and checks that every reported key is in the
// file with its value. Several rounds on the same file, killed at different moments.
TEST_F(StoreTest, KillNineLosesNothingThatAFlushReturnedFor) {
  std::mt19937 gen(20240601);
  std::map<int, int> reported;  // key number -> value
  int nextKey = 0;
  for (int round = 0; round < 4; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int first = nextKey;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      KeyValueStore s;
      if (!s.open(path_)) ::_exit(3);
      for (int i = first;; ++i) {
        const std::string k = std::to_string(i);
        s.setIntegerForKey("n" + k, i * 7);
        s.setStringForKey("s" + k, std::string(static_cast<size_t>(i % 300), 'x') + k);
        s.setIntegerForKey("last", i);
        (void)s.flush();  // the parent reads what reached the file
        if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(4);
      }
    }
    ::close(fds[1]);
    // Wait for a few reports, then kill after a random extra moment (mid-write, mid-commit).
    const int wantBeforeKill = 20 + static_cast<int>(gen() % 200);
    int got = 0;
    int i = 0;
    while (got < wantBeforeKill && ::read(fds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i)) {
      reported[i] = i * 7;
      ++got;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(gen() % 3000));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;
    // Reports written before the kill are still in the pipe.
    while (::read(fds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i)) reported[i] = i * 7;
    ::close(fds[0]);
    ASSERT_GT(got, 0);

    KeyValueStore s;
    ASSERT_TRUE(s.open(path_));
    EXPECT_FALSE(fs::exists(path_ + ".damaged-1"));
    int maxReported = 0;
    for (const auto& [key, value] : reported) {
      const std::string k = std::to_string(key);
      ASSERT_EQ(s.getIntegerForKey("n" + k, -1), value) << "key " << key << " round " << round;
      ASSERT_EQ(s.getStringForKey("s" + k), std::string(static_cast<size_t>(key % 300), 'x') + k);
      maxReported = std::max(maxReported, key);
    }
    // The write that was cut short may or may not have landed, but nothing older is missing.
    EXPECT_GE(s.getIntegerForKey("last", -1), maxReported);
    nextKey = s.getIntegerForKey("last") + 1;
  }
}

namespace {

// Runs `body` in a child process without root's right to write anywhere (as "nobody" when
// the tests run as root), so permissions hold as they do for a player. `body` returns ""
// when all went well, else what went wrong; `between` runs in the parent each time the child
// calls the `pause` it is given.
std::string inUnprivilegedChild(
    const std::function<std::string(const std::function<void()>&)>& body,
    const std::function<void()>& between = [] {}) {
  int up[2], down[2];
  if (::pipe(up) != 0 || ::pipe(down) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    ::close(up[0]);
    ::close(down[1]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(5);
    auto pause = [&] {
      char c = 'p';
      if (::write(up[1], &c, 1) != 1 || ::read(down[0], &c, 1) != 1) ::_exit(6);
    };
    std::string result = body(pause);
    result = "=" + result;
    if (::write(up[1], result.data(), result.size()) < 0) ::_exit(7);
    ::_exit(0);
  }
  ::close(up[1]);
  ::close(down[0]);
  std::string out;
  char c = 0;
  while (::read(up[0], &c, 1) == 1) {
    if (c == 'p' && out.empty()) {
      between();
      if (::write(down[1], "g", 1) != 1) break;
      continue;
    }
    out += c;
  }
  ::close(up[0]);
  ::close(down[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "child ended with status " + std::to_string(status);
  return out.empty() ? "no result" : out.substr(1);
}

std::string sameOrWhy(bool ok, const std::string& what) { return ok ? "" : what + "; "; }

}  // namespace

// A save in a folder the game may not write (or a save file it may not write) is loaded
// read-only; saves fail and say so until the file can be written, and then everything is
// written, the changes made meanwhile too.
TEST_F(StoreTest, AReadOnlySaveIsLoadedAndWrittenOnceItCanBe) {
  for (const bool folderReadOnly : {true, false}) {
    SCOPED_TRACE(folderReadOnly ? "read-only folder" : "read-only file");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    saveInts({{"MONEY", 1234}, {"HYOBAN", 7}});
    ASSERT_FALSE(fs::exists(path_ + "-wal"));
    const std::string before = readAll(path_);
    ::chmod(dir_.c_str(), folderReadOnly ? 0555 : 0777);
    ::chmod(path_.c_str(), 0444);
    const std::string result = inUnprivilegedChild(
        [&](const std::function<void()>& pause) {
          std::string why;
          KeyValueStore s;
          why += sameOrWhy(!s.open(path_), "open said it saves");
          why += sameOrWhy(s.getIntegerForKey("MONEY") == 1234, "MONEY not loaded");
          why += sameOrWhy(s.getIntegerForKey("HYOBAN") == 7, "HYOBAN not loaded");
          why += sameOrWhy(!s.isSaving(), "isSaving");
          s.setIntegerForKey("MONEY", 2000);
          why += sameOrWhy(!s.flush(), "a flush said it saved");
          why += sameOrWhy(!s.lastError().empty(), "no reason given");
          pause();  // the parent makes the folder and the file writable
          why += sameOrWhy(s.flush(), "the flush after the fix failed: " + s.lastError());
          why += sameOrWhy(s.isSaving(), "not saving after the fix");
          return why;
        },
        [&] {
          ::chmod(dir_.c_str(), 0777);
          ::chmod(path_.c_str(), 0666);
        });
    EXPECT_EQ(result, "");
    KeyValueStore s;
    ASSERT_TRUE(s.open(path_));
    EXPECT_EQ(s.getIntegerForKey("MONEY"), 2000);
    EXPECT_EQ(s.getIntegerForKey("HYOBAN"), 7);
  }
}

// Another program holding the write lock: saves fail at once (never a wait at every save) and
// say so; the values are written when the lock is gone.
TEST_F(StoreTest, AWriteLockHeldElsewhereFailsSavesWithoutStallingThem) {
  saveInts({{"MONEY", 1}});
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  KeyValueStore s;
  ASSERT_TRUE(s.open(path_));
  EXPECT_EQ(s.getIntegerForKey("MONEY"), 1);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 2; i < 7; ++i) {
    s.setIntegerForKey("MONEY", i);
    EXPECT_FALSE(s.flush()) << i;
  }
  // Five saves under the lock; each waiting the open's 2 s would take 10 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_NE(s.lastError().find("lock"), std::string::npos) << s.lastError();

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(s.lastError(), "");
  s.close();
  KeyValueStore again;
  ASSERT_TRUE(again.open(path_));
  EXPECT_EQ(again.getIntegerForKey("MONEY"), 6);
}

// A save another program holds so that it cannot even be read: the store plays in memory and
// never writes the file, so the saved progress is not replaced by a new player's.
TEST_F(StoreTest, ASaveThatCannotBeReadIsNeverWrittenOver) {
  saveInts({{"MONEY", 777}});
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  {
    KeyValueStore s;
    EXPECT_FALSE(s.open(path_));
    EXPECT_FALSE(s.isSaving());
    EXPECT_TRUE(s.all().empty());
    s.setIntegerForKey("MONEY", 0);
    EXPECT_FALSE(s.flush());
    EXPECT_NE(s.lastError().find("could not be read"), std::string::npos) << s.lastError();
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_FALSE(s.flush());  // still never written, now that it could be
  }
  KeyValueStore s;
  ASSERT_TRUE(s.open(path_));
  EXPECT_EQ(s.getIntegerForKey("MONEY"), 777);
}

// Anything at the save's path that is not a regular file (a pipe would block the open for
// ever) is moved aside as it is, and a file found unusable is moved aside byte for byte.
TEST_F(StoreTest, WhatIsNotARegularFileIsMovedAsideWithoutOpeningIt) {
  struct Case {
    const char* name;
    std::function<void()> make;
    fs::file_type type;
  };
  const Case cases[] = {
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0); }, fs::file_type::fifo},
      {"folder", [&] { fs::create_directories(path_ + "/inside"); }, fs::file_type::directory},
      {"dangling link", [&] { fs::create_symlink(dir_ / "nowhere", path_); },
       fs::file_type::symlink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make();
    auto opened = std::async(std::launch::async, [&] {
      KeyValueStore s;
      const bool ok = s.open(path_);
      s.setIntegerForKey("MONEY", 5);
      return ok && s.flush();
    });
    if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      // Let a blocked open of the pipe go, so the test ends.
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      FAIL() << "the open blocked";
    }
    EXPECT_TRUE(opened.get());
    EXPECT_EQ(fs::symlink_status(path_ + ".damaged-1").type(), c.type);
    KeyValueStore again;
    ASSERT_TRUE(again.open(path_));
    EXPECT_EQ(again.getIntegerForKey("MONEY"), 5);
  }
}

TEST_F(StoreTest, AFileOfOursWithoutItsTableIsMovedAsideByteForByte) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA application_id=1313164111; CREATE TABLE other(x);", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string original = readAll(path_);
  KeyValueStore s;
  ASSERT_TRUE(s.open(path_));
  EXPECT_TRUE(s.all().empty());
  EXPECT_EQ(readAll(path_ + ".damaged-1"), original);
}

// The save removed while the game runs is made again at the next save, with every value.
TEST_F(StoreTest, ASaveRemovedUnderTheGameIsWrittenAgainWhole) {
  KeyValueStore s;
  ASSERT_TRUE(s.open(path_));
  s.setIntegerForKey("MONEY", 10);
  s.setIntegerForKey("HYOBAN", 3);
  ASSERT_TRUE(s.flush());
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
  s.setIntegerForKey("MONEY", 20);
  EXPECT_TRUE(s.flush());
  s.close();
  KeyValueStore again;
  ASSERT_TRUE(again.open(path_));
  EXPECT_EQ(again.getIntegerForKey("MONEY"), 20);
  EXPECT_EQ(again.getIntegerForKey("HYOBAN"), 3);
}

TEST_F(StoreTest, KeptCopiesHoldTheSaveAsItWasAndAreNeverReplaced) {
  KeyValueStore s;
  ASSERT_TRUE(s.open(path_));
  s.setIntegerForKey("MONEY", 10);
  EXPECT_EQ(s.keepCopy("before"), path_ + ".before-1");
  s.setIntegerForKey("MONEY", 20);
  EXPECT_EQ(s.keepCopy("before"), path_ + ".before-2");
  s.setIntegerForKey("MONEY", 30);
  s.close();
  for (const auto& [name, money] : {std::pair{".before-1", 10}, std::pair{".before-2", 20}}) {
    KeyValueStore copy;
    ASSERT_TRUE(copy.open(path_ + name));
    EXPECT_EQ(copy.getIntegerForKey("MONEY"), money) << name;
  }
}

// --- a failing disk ------------------------------------------------------------------------

namespace {

// The values committed to the file, read through SQLite's own file system (not the failing
// one), with its structural check.
std::map<std::string, std::string> committedValues(const std::string& path, std::string& check) {
  std::map<std::string, std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, "unix") != SQLITE_OK) {
    check = "cannot open";
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    check = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

std::map<std::string, std::string> asText(const std::map<std::string, StoreValue>& values) {
  std::map<std::string, std::string> out;
  for (const auto& [k, v] : values) {
    if (auto* i = std::get_if<int>(&v)) out[k] = std::to_string(*i);
    if (auto* t = std::get_if<std::string>(&v)) out[k] = *t;
  }
  return out;
}

}  // namespace

// A flush on a failing disk (full from the first byte or partway, or read-only) says it did
// not save, with one log line; the changes stay in memory, the file keeps the last commit
// whole, and the next flush that can write writes everything.
TEST_F(StoreTest, AFailingDiskKeepsTheChangesInMemoryAndWritesThemLater) {
  struct Case {
    const char* name;
    std::function<void(faulty_disk::FaultyDisk&)> fault;
  };
  const Case cases[] = {
      {"disk full", [](faulty_disk::FaultyDisk& d) { d.fillUpAfter(0); }},
      {"disk full partway", [](faulty_disk::FaultyDisk& d) { d.fillUpAfter(2000); }},
      {"read-only file system", [](faulty_disk::FaultyDisk& d) { d.makeReadOnly(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    faulty_disk::FaultyDisk disk;
    KeyValueStore s;
    ASSERT_TRUE(s.open(path_));
    s.setIntegerForKey("MONEY", 1000);
    s.setIntegerForKey("S0SIKAKE1", 0);
    for (int i = 0; i < 50; ++i)
      s.setStringForKey("pad" + std::to_string(i), std::string(100, 'p'));
    ASSERT_TRUE(s.flush());
    const auto committed = asText(s.all());
    logs();

    c.fault(disk);
    // A purchase: the money and the item in one flush.
    s.setIntegerForKey("MONEY", 850);
    s.setIntegerForKey("S0SIKAKE1", 1);
    EXPECT_FALSE(s.flush());
    EXPECT_FALSE(s.lastError().empty());
    s.setIntegerForKey("ESA", 5);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(s.getIntegerForKey("MONEY"), 850);
    EXPECT_EQ(s.getIntegerForKey("ESA"), 5);
    int saveFailures = 0;
    for (const std::string& line : logs())
      saveFailures += line.find("cannot save") != std::string::npos;
    EXPECT_EQ(saveFailures, 1);  // told once, not at every save

    std::string check;
    EXPECT_EQ(committedValues(path_, check), committed);
    EXPECT_EQ(check, "ok");

    disk.heal();
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.lastError(), "");
    EXPECT_EQ(committedValues(path_, check), asText(s.all()));
    s.close();
    KeyValueStore again;
    ASSERT_TRUE(again.open(path_));
    EXPECT_EQ(again.getIntegerForKey("MONEY"), 850);
    EXPECT_EQ(again.getIntegerForKey("S0SIKAKE1"), 1);
    EXPECT_EQ(again.getIntegerForKey("ESA"), 5);
  }
}

// The disk fills up at every point of a flush in turn: the file then holds the state before
// the flush or after it, never a part of it (no purchase half done), and stays sound.
TEST_F(StoreTest, ADiskFillingUpMidFlushNeverLeavesHalfAFlush) {
  faulty_disk::FaultyDisk disk;
  KeyValueStore s;
  ASSERT_TRUE(s.open(path_));
  s.setIntegerForKey("MONEY", 100000);
  ASSERT_TRUE(s.flush());
  int round = 0;
  for (long long budget = 0; budget < 13000; budget += budget < 200 ? 16 : 397, ++round) {
    SCOPED_TRACE("budget " + std::to_string(budget));
    const auto before = asText(s.all());
    disk.fillUpAfter(budget);
    s.setIntegerForKey("MONEY", 100000 - round);
    s.setIntegerForKey("ITEM" + std::to_string(round), 1);
    s.setStringForKey("NOTE" + std::to_string(round),
                      std::string(static_cast<size_t>(round * 37 % 3000), 'n'));
    const bool saved = s.flush();
    std::string check;
    const auto onDisk = committedValues(path_, check);
    EXPECT_EQ(check, "ok");
    EXPECT_EQ(onDisk, saved ? asText(s.all()) : before);
    disk.heal();
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(committedValues(path_, check), asText(s.all()));
  }
}
