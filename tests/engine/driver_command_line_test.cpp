// The headless command line, the launch set-up and the driverless run.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "engine/services/files.h"
#include "engine/services/random.h"
#include "engine/services/store.h"

namespace driver_test {
namespace {

// Lays the arguments out as main receives them: the program name first, then the arguments, then a
// null pointer that the count leaves out. The pointers lead into args and program, which live
// until the call has returned. An empty result means the line was refused.
std::optional<engine::CommandLine> parse(std::vector<std::string> args) {
  std::vector<char*> argv;
  std::string program = "nekoyashiki";
  argv.push_back(program.data());
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return engine::parseCommandLine(static_cast<int>(args.size() + 1), argv.data());
}

TEST(DriverCommandLine, ReadsEveryFlag) {
  const auto cl =
      parse({"--headless", "--driver", "--data", "/tmp/d", "--assets", "/tmp/a", "--server",
             "http://127.0.0.1:8080/", "--seed", "18446744073709551615", "--clock", "1700000000.25",
             "--height", "1136", "--http-timeout", "2.5", "--seconds", "30"});
  ASSERT_TRUE(cl);
  EXPECT_TRUE(cl->headless);
  EXPECT_TRUE(cl->driver);
  EXPECT_FALSE(cl->demo);
  EXPECT_EQ(cl->options.dataDir, "/tmp/d");
  EXPECT_EQ(cl->options.assetDir, "/tmp/a");
  EXPECT_EQ(cl->options.serverUrl, "http://127.0.0.1:8080/");
  // The seed is 2^64 - 1, the largest a 64-bit unsigned number holds, so reading it by way of a
  // signed or floating type would show here.
  EXPECT_EQ(cl->options.seed, 18446744073709551615ULL);
  // 0.25 and 0.5 are exact in binary, which is why the clock and the timeout can be compared with
  // plain equality.
  EXPECT_EQ(cl->options.clock, 1700000000.25);
  EXPECT_EQ(cl->options.height, 1136.0f);
  EXPECT_EQ(cl->options.httpTimeout, 2.5);
  EXPECT_EQ(cl->seconds, 30);
  EXPECT_TRUE(cl->options.recordEvents);
}

TEST(DriverCommandLine, DefaultsAndTheDriverImpliesHeadless) {
  const auto none = parse({});
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->headless);
  EXPECT_FALSE(none->driver);
  EXPECT_EQ(none->seconds, 60);
  EXPECT_EQ(none->options.height, 960.0f);
  EXPECT_EQ(none->options.httpTimeout, 15);
  // The seed and the clock are optional values: left out is not the same as 0.
  EXPECT_FALSE(none->options.seed);
  EXPECT_FALSE(none->options.clock);
  EXPECT_TRUE(none->options.serverUrl.empty());
  EXPECT_FALSE(none->options.recordEvents);

  const auto driver = parse({"--driver"});
  ASSERT_TRUE(driver);
  EXPECT_TRUE(driver->headless);

  const auto demo = parse({"--headless", "--demo"});
  ASSERT_TRUE(demo);
  EXPECT_TRUE(demo->demo);
  EXPECT_FALSE(demo->options.recordEvents);
}

TEST(DriverCommandLine, TheDriversEventRecordIsBoundedOrOff) {
  const auto plain = parse({"--driver"});
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->options.recordEvents);
  EXPECT_EQ(plain->options.eventLimit, 100000u);
  EXPECT_FALSE(plain->options.eventsOff);

  const auto bounded = parse({"--driver", "--events-max", "250"});
  ASSERT_TRUE(bounded);
  EXPECT_TRUE(bounded->options.recordEvents);
  EXPECT_EQ(bounded->options.eventLimit, 250u);

  const auto off = parse({"--driver", "--no-events"});
  ASSERT_TRUE(off);
  // --no-events overrules the record that --driver turns on, and eventsOff tells that this was
  // asked for.
  EXPECT_FALSE(off->options.recordEvents);
  EXPECT_TRUE(off->options.eventsOff);
}

TEST(DriverCommandLine, RejectsBadArguments) {
  // Some rows sit one step past a limit: 18446744073709551616 is the largest seed plus one, and
  // 8193 is one above the tallest height. strtod reads inf and nan as numbers, so a check of the
  // syntax alone could let them through. In the row --data --driver a flag stands where the value
  // belongs and must not be taken as a folder name.
  const std::vector<std::vector<std::string>> bad = {
      {"--fly"},
      {"headless"},
      {"--server", "ftp://127.0.0.1/"},
      {"--server", "http://"},
      {"--server", "127.0.0.1:8080"},
      {"--server", "http://127.0.0.1/ x"},
      {"--server", "file:///etc/passwd"},
      {"--data"},
      {"--data", ""},
      {"--data", "--driver"},
      {"--seed", "-1"},
      {"--seed", "12x"},
      {"--seed", "18446744073709551616"},
      {"--seed", ""},
      {"--clock", "soon"},
      {"--clock", "-1"},
      {"--clock", "inf"},
      {"--height", "0"},
      {"--height", "-960"},
      {"--height", "nan"},
      {"--height", "960px"},
      {"--height", "8193"},  // more than can be drawn
      {"--height", "100000"},
      {"--http-timeout", "0"},
      {"--http-timeout", "-3"},
      {"--seconds", "-1"},
      {"--seconds", "1e300"},
      {"--seconds"},
      {"--driver", "--events-max", "0"},
      {"--driver", "--events-max", "-5"},
      {"--driver", "--events-max", "ten"},
  };
  for (const auto& args : bad) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_FALSE(parse(args)) << shown;
  }
}

TEST_F(DriverTest, LaunchSetsTheVisibleHeightAndTheSaveFile) {
  options_.height = 640;
  launch();
  auto& d = engine::Director::getInstance();
  // The width of 480 comes from the design size TestApp sets; the height option replaces its 960.
  EXPECT_EQ(d.getVisibleSize(), engine::Size(480, 640));
  // SetUp creates only the assets folder, so the data folder must come from the launch.
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "data"));
  const std::string writable = d.files().getWritablePath();
  EXPECT_EQ(std::filesystem::path(writable),
            std::filesystem::path((root_ / "data").string() + "/"));
  EXPECT_EQ(d.store().path(), writable + "save.sqlite");
  EXPECT_TRUE(d.store().isOpen());
  EXPECT_EQ(d.files().fullPathForFilename("pic.png"), (root_ / "assets" / "pic.png").string());
}

// The tallest height the command line takes is drawn whole.
TEST_F(DriverTest, TheTallestHeightAcceptedCanBeDrawn) {
  const char* argv[] = {"nekoyashiki", "--driver", "--height", "8192"};
  const auto cl = engine::parseCommandLine(4, const_cast<char**>(argv));
  ASSERT_TRUE(cl);
  options_.height = cl->options.height;
  launch();
  const std::string path = (root_ / "tall.png").string();
  // At two pixels a point, 480 x 8192 points make a picture of 960 x 16384 pixels.
  const auto a = ask({{"cmd", "screenshot"}, {"path", path}});
  EXPECT_EQ(a, (nlohmann::json{{"ok", true}, {"path", path}, {"size", {960, 16384}}}));
}

// Two games on one data folder would both write its save: the second is refused while the
// first runs, and the folder is free again once it is gone.
TEST_F(DriverTest, ADataFolderInUseIsRefused) {
  launch();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child leaves through _exit: returning would run the rest of the test and then TearDown,
  // which deletes the folder the parent still uses.
  if (pid == 0) {
    // Another process: the director here is a copy of the running one; start over in it.
    engine::FileUtils other;
    other.setWritablePath((root_ / "data").string());
    // The exit code carries the result to the parent: 0 for a refusal that says "in use", 1 for a
    // claim that went through, 2 for a refusal with another reason.
    const engine::Status claimed = other.claimWritablePath();
    ::_exit(claimed ? 1 : claimed.why().find("in use") != std::string::npos ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The reset gives up the parent's claim; without it the claim below would be refused as the
  // child's was.
  engine::Director::getInstance().reset();
  engine::FileUtils after;
  after.setWritablePath((root_ / "data").string());
  EXPECT_TRUE(after.claimWritablePath().ok());
}

TEST_F(DriverTest, TheSeedMakesTheRandomSourceRepeat) {
  launch();
  auto& d = engine::Director::getInstance();
  std::vector<uint32_t> first;
  for (int i = 0; i < 4; ++i) first.push_back(d.random().next());
  // The second launch uses the same options_, seed 1 included, and must draw the numbers the first
  // one drew.
  d.reset();
  launch();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(engine::Director::getInstance().random().next(), first[i]);
}

TEST_F(DriverTest, RunForRunsFramesOfGameTimeAndStopsWithTheLoop) {
  launch();
  EXPECT_EQ(engine::runFor(1), 60u);
  // At 60 frames a second 0.01 s is 0.6 of a frame, and it still runs one; a negative time runs
  // none. 60 + 1 + 0 gives the 61 that the scene's own counter shows.
  EXPECT_EQ(engine::runFor(0.01), 1u);
  EXPECT_EQ(engine::runFor(-1), 0u);
  EXPECT_EQ(app_.frames, 61);
  engine::Director::getInstance().stopAnimation();
  EXPECT_EQ(engine::runFor(1), 0u);
  EXPECT_EQ(app_.frames, 61);
}

}  // namespace
}  // namespace driver_test
