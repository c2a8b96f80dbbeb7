// Clock, random source, event recorder, files, log and the headless Java bridge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/director.h"
#include "engine/core/director_internal.h"
#include "engine/services/clock.h"
#include "engine/services/events.h"
#include "engine/services/files.h"
#include "engine/services/java_bridge.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "tests/engine/test_java_host.h"

namespace fs = std::filesystem;
using engine::Director;

namespace {

// The process id in the name keeps test processes that run at the same time out of each other's
// directories. The same name within one process gives the same path again, so whatever is there is
// removed first. The caller deletes the directory when it is done.
fs::path freshDir(const std::string& name) {
  fs::path dir =
      fs::temp_directory_path() / ("neko_services_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Parent directories are made first because an ofstream does not create them. Binary mode keeps
// the text byte for byte, and the temporary stream closes at the end of its statement, so the file
// is complete on return.
void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Turns the director's recorder on for one test and clears it afterwards.
struct Recording {
  // Events left by earlier code are thrown away before recording starts, so a test can count
  // events from zero.
  Recording() {
    Director::getInstance().recorder().take();
    Director::getInstance().recorder().enable(true);
  }
  // The recorder belongs to the one shared director, so it must be left off and empty for the next
  // test. As a destructor this also runs when an ASSERT returns early.
  ~Recording() {
    Director::getInstance().recorder().enable(false);
    Director::getInstance().recorder().take();
  }
  std::vector<nlohmann::json> take() { return Director::getInstance().recorder().take(); }
};

}  // namespace

TEST(Clock, FollowsTheSystemClockUntilSet) {
  engine::Clock clock;
  // std::time gives whole seconds, so a clock that keeps fractions may differ by almost one second
  // even at the same moment; the tolerance of 2 covers that and the time between the two reads.
  const double sys = static_cast<double>(std::time(nullptr));
  EXPECT_NEAR(clock.now(), sys, 2.0);
  EXPECT_FALSE(clock.isSet());
  clock.advance(1000);  // the system clock is not moved by game time
  EXPECT_NEAR(clock.now(), sys, 2.0);
}

TEST(Clock, OnceSetAdvancesOnlyWithGameTime) {
  engine::Clock clock;
  clock.set(1'700'000'000.25);
  EXPECT_TRUE(clock.isSet());
  EXPECT_DOUBLE_EQ(clock.now(), 1'700'000'000.25);
  // Sixty steps of 1/60 add up to one second, but 1/60 is not exact in binary, so the sum is
  // compared with a tolerance.
  for (int i = 0; i < 60; ++i) clock.advance(1.0 / 60);
  EXPECT_NEAR(clock.now(), 1'700'000'001.25, 1e-6);
  // Setting again replaces the time outright, even when that moves the clock backwards.
  clock.set(5);
  EXPECT_DOUBLE_EQ(clock.now(), 5);
}

TEST(Clock, IgnoresNonFiniteSettings) {
  engine::Clock clock;
  clock.set(100);
  // Neither call may change the 100. A NaN or an infinity taken into the sum would stay there,
  // since no later finite advance can bring it back.
  clock.set(std::numeric_limits<double>::quiet_NaN());
  clock.advance(std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(clock.now(), 100);
}

TEST(Random, SameSeedSameSequence) {
  engine::Random a, b;
  a.seed(42);
  b.seed(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.next(), b.next());
  // Both sources restart, now with different seeds. Two unrelated 32-bit values are equal about
  // once in four billion draws, so allowing two matches in 100 is ample.
  a.seed(43);
  b.seed(42);
  int same = 0;
  for (int i = 0; i < 100; ++i) same += a.next() == b.next();
  EXPECT_LT(same, 3);
}

TEST(Random, SeedsItselfAndCoversAll32Bits) {
  engine::Random a, b;
  std::set<uint32_t> fromA;
  // Collects each bit that was 1 in at least one draw. A fair bit stays 0 through 200 draws with a
  // chance of 2^-200, so a bit missing at the end means the source does not fill the whole range.
  uint32_t orBits = 0;
  int same = 0;
  for (int i = 0; i < 200; ++i) {
    uint32_t x = a.next();
    orBits |= x;
    same += x == b.next();
    fromA.insert(x);
  }
  EXPECT_EQ(orBits, 0xFFFFFFFFu);
  // At least 196 different values, which leaves room for four repeats; among 200 random 32-bit
  // values even one is very unlikely.
  EXPECT_GT(fromA.size(), 195u);
  EXPECT_LT(same, 3);  // two self-seeded sources differ
}

TEST(EventRecorder, RecordsOnlyWhenEnabledAndTakeClears) {
  engine::EventRecorder rec;
  // An event recorded while the recorder is off is lost, not kept until it is enabled.
  rec.record("sound", {{"path", "a.ogg"}});
  EXPECT_TRUE(rec.take().empty());
  rec.enable(true);
  // The recorder stamps this time on events as "t"; 12.5 is exact in binary.
  engine::DirectorInternal::setNow(12.5);
  // The fields carry a "type" of their own, and the event's name must win over it.
  rec.record("sound", {{"path", "a.ogg"}, {"type", "spoof"}});
  rec.record("audio_end", nlohmann::json::object());
  auto events = rec.take();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["type"], "sound");
  EXPECT_EQ(events[0]["path"], "a.ogg");
  EXPECT_DOUBLE_EQ(events[0]["t"].get<double>(), 12.5);
  EXPECT_EQ(events[1]["type"], "audio_end");
  EXPECT_TRUE(rec.take().empty());
  // The time was set through a static call and outlasts this test, so it is put back.
  engine::DirectorInternal::setNow(0);
}

TEST(Log, RecordsALogEventWhenRecording) {
  {
    // The inner block ends this recording before the second logLine, which therefore meets a
    // disabled recorder.
    Recording rec;
    engine::logLine("Tag", "日本語\nline");
    auto events = rec.take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["type"], "log");
    EXPECT_EQ(events[0]["tag"], "Tag");
    EXPECT_EQ(events[0]["text"], "日本語\nline");
  }
  engine::logLine("Tag", "not recorded");
  EXPECT_TRUE(Director::getInstance().recorder().take().empty());
}

TEST(FileUtils, FirstSearchPathThatHoldsTheFileWins) {
  fs::path dir = freshDir("search");
  // The same relative path exists in both directories with different contents, so the result shows
  // which one was used.
  writeFile(dir / "a/img/x.png", "A");
  writeFile(dir / "b/img/x.png", "B");
  writeFile(dir / "b/only_b.txt", "only");
  engine::FileUtils files;
  files.addSearchPath((dir / "a").string());
  // One search path is given without a final slash and one with it; the expected results have a
  // single separator either way.
  files.addSearchPath((dir / "b").string() + "/");
  EXPECT_EQ(files.fullPathForFilename("img/x.png"), (dir / "a/img/x.png").string());
  EXPECT_EQ(files.fullPathForFilename("only_b.txt"), (dir / "b/only_b.txt").string());
  EXPECT_EQ(files.fullPathForFilename("missing.txt"), "");
  EXPECT_EQ(files.fullPathForFilename(""), "");
  EXPECT_EQ(files.fullPathForFilename("img"), "");  // a directory is not a file
  EXPECT_TRUE(files.isFileExist("only_b.txt"));
  EXPECT_FALSE(files.isFileExist("missing.txt"));
  // Absolute paths stand as they are.
  EXPECT_EQ(files.fullPathForFilename((dir / "b/img/x.png").string()),
            (dir / "b/img/x.png").string());
  // An absolute path skips the search but must still name an existing file.
  EXPECT_EQ(files.fullPathForFilename((dir / "nope").string()), "");

  auto bytes = files.readFile("img/x.png");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "A");
  EXPECT_FALSE(files.readFile("missing.txt").has_value());
  writeFile(dir / "a/empty", "");
  // A file without bytes still yields a value, so callers can tell it from a missing one, which
  // yields none.
  auto empty = files.readFile("empty");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  fs::remove_all(dir);
}

TEST(FileUtils, WritablePathEndsWithSlashAndIsCreated) {
  fs::path dir = freshDir("writable");
  engine::FileUtils files;
  // Neither "deep" nor "data" exists yet, so the directory check below proves that the whole chain
  // is created.
  files.setWritablePath((dir / "deep/data").string());
  const std::string w = files.getWritablePath();
  EXPECT_EQ(w, (dir / "deep/data").string() + "/");
  EXPECT_TRUE(fs::is_directory(w));
  files.setWritablePath((dir / "other").string() + "/");
  EXPECT_EQ(files.getWritablePath(), (dir / "other").string() + "/");
  fs::remove_all(dir);
}

TEST(FileUtils, DefaultWritablePathFollowsXdg) {
  fs::path dir = freshDir("xdg");
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied because the setenv below may invalidate the pointer from getenv. Later the pointer is
  // only compared with null, which tells an unset variable from one set to an empty text.
  const std::string saved = oldXdg ? oldXdg : "";
  ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  engine::FileUtils files;
  files.setAppFolder("nekoyashiki");
  EXPECT_EQ(files.getWritablePath(), dir.string() + "/nekoyashiki/");
  EXPECT_TRUE(fs::is_directory(dir / "nekoyashiki"));
  if (oldXdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  fs::remove_all(dir);
}

TEST(JavaBridge, HeadlessHostFindsItsThreeMethodsOnly) {
  auto java =
      engine::makeHeadlessJavaBridge(engine::testing::testJavaHost("jp/example/neko/AppActivity"));
  // Starts as true so that false afterwards proves the call wrote it.
  bool attachedNow = true;
  EXPECT_TRUE(java->attachCurrentThread(attachedNow));
  EXPECT_FALSE(attachedNow);

  // A method is found only if class, name and signature all match; the misses below get one or
  // more of them wrong.
  struct Case {
    const char* cls;
    const char* name;
    const char* sig;
    bool found;
  };
  const Case cases[] = {
      {"jp/example/neko/AppActivity", "onOpenURL", "(Ljava/lang/String;)V", true},
      {"jp/example/neko/AppActivity", "onOpenTweetDialog",
       "(Ljava/lang/String;Ljava/lang/String;)V", true},
      {"jp/example/neko/AppActivity", "onLaunchInterstitial", "()V", true},
      {"jp/example/neko/AppActivity", "onOpenURL", "()V", false},  // wrong signature
      {"jp/example/neko/AppActivity", "onShare", "()V", false},
      {"jp/example/neko/Other", "onOpenURL", "(Ljava/lang/String;)V", false},
      {"", "onLaunchInterstitial", "()V", false},
  };
  for (const Case& c : cases) {
    // A recorder scope for each case keeps one case's log line out of the next count.
    Recording rec;
    engine::JavaMethod m;
    EXPECT_EQ(java->getStaticMethodInfo(m, c.cls, c.name, c.sig), c.found)
        << c.cls << " " << c.name;
    auto events = rec.take();
    if (c.found) {
      EXPECT_EQ(m.className, c.cls);
      EXPECT_EQ(m.methodName, c.name);
      EXPECT_EQ(m.signature, c.sig);
      EXPECT_TRUE(events.empty());
    } else {
      ASSERT_EQ(events.size(), 1u) << c.name;  // one log line
      EXPECT_EQ(events[0]["type"], "log");
      // lookupStaticMethod gives the same answer for a miss but leaves no log event, unlike
      // getStaticMethodInfo.
      engine::JavaMethod quiet;
      EXPECT_FALSE(java->lookupStaticMethod(quiet, c.cls, c.name, c.sig));
      EXPECT_TRUE(rec.take().empty());
    }
  }
}

TEST(JavaBridge, CallsAreRecordedWithTheTextsUnchanged) {
  auto java =
      engine::makeHeadlessJavaBridge(engine::testing::testJavaHost("jp/example/neko/AppActivity"));
  Recording rec;
  engine::JavaMethod m;
  ASSERT_TRUE(java->getStaticMethodInfo(m, "jp/example/neko/AppActivity", "onOpenTweetDialog",
                                        "(Ljava/lang/String;Ljava/lang/String;)V"));
  // Multi-byte characters, line breaks and URL signs such as & and = would show any escaping or
  // conversion on the way.
  const std::string text = "ねこ屋敷で遊んでるよ！\nios：https://example.com/a?b=1&c=2\n";
  java->callStaticVoidMethod(m, {text, "/data/pic.png"});
  auto events = rec.take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["type"], "native");
  EXPECT_EQ(events[0]["method"], "onOpenTweetDialog");
  ASSERT_EQ(events[0]["args"].size(), 2u);
  EXPECT_EQ(events[0]["args"][0], text);
  EXPECT_EQ(events[0]["args"][1], "/data/pic.png");

  ASSERT_TRUE(
      java->getStaticMethodInfo(m, "jp/example/neko/AppActivity", "onLaunchInterstitial", "()V"));
  // A call without arguments still records an empty array, so a reader of the events need not
  // handle a missing or null "args".
  java->callStaticVoidMethod(m, {});
  events = rec.take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0]["args"].is_array());
  EXPECT_TRUE(events[0]["args"].empty());
}
