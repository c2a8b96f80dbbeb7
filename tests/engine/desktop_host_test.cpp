// The desktop host of the window, with a stand-in xdg-open first on PATH that records the
// arguments it is given: links reach it as one argument, byte for byte, and nothing in them
// is run; links that are not http or https start nothing; tweets are kept in share/ under
// numbers that never overwrite; the interstitial is handed to the window.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/platform/desktop_host.h"
#include "engine/services/events.h"
#include "tests/engine/test_java_host.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// The one class name the host under test answers to. The options and every call() use it, and the
// last lookup test shows another name being refused.
constexpr const char* kHost = "jp/example/Host";

// Reads the whole file unchanged, in binary. A file that cannot be opened gives an empty string,
// so comparing with a non-empty text also checks that the file is there.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DesktopHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test name and process id together keep test processes running side by side out of each
    // other's files. Whatever an earlier process with the same id left behind is removed first.
    dir_ = fs::temp_directory_path() /
           ("neko_desktop_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "runs");
    fs::create_directories(dir_ / "data");
    // Each run writes its argument count and arguments, each ended by a NUL, to a file of
    // its own (written aside, then moved in whole).
    const fs::path opener = dir_ / "bin" / "xdg-open";
    // The stream is a temporary, so the script is written and closed when this statement ends;
    // Linux refuses to execute a file that is still open for writing. Inside the script $$ is the
    // shell's process id, which gives each run its own file name.
    std::ofstream(opener)
        << "#!/bin/sh\n"
           "out=\"$NEKO_OPENER_RUNS/$$\"\n"
           "if [ -n \"$NEKO_WATCH_FD\" ] && [ -e /proc/self/fd/$NEKO_WATCH_FD ]; then\n"
           "  : > \"$NEKO_OPENER_RUNS/leaked\"\n"
           "fi\n"
           "printf '%s\\0' \"$#\" \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out.run\"\n";
    // Without the execute bit the search along PATH would pass over this file and could start the
    // desktop's real opener.
    fs::permissions(opener, fs::perms::owner_all);
    // Copied into a string before PATH is set, because setenv may invalidate the pointer that
    // getenv gave.
    savedPath_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", ((dir_ / "bin").string() + ":" + savedPath_).c_str(), 1);
    ::setenv("NEKO_OPENER_RUNS", (dir_ / "runs").string().c_str(), 1);
    Director::getInstance().recorder().enable(true);
    // Throws away events left from before this test, so that logs() and the event counts start
    // from nothing.
    Director::getInstance().recorder().take();

    DesktopHostOptions options;
    options.host = engine::testing::testJavaHost(kHost);
    options.writableDir = (dir_ / "data").string();
    options.showInterstitial = [this] { ++interstitials_; };
    host_ = makeDesktopHost(std::move(options));
  }

  void TearDown() override {
    // The host goes first: its interstitial callback points into this fixture.
    host_.reset();
    ::setenv("PATH", savedPath_.c_str(), 1);
    ::unsetenv("NEKO_OPENER_RUNS");
    Director::getInstance().recorder().take();
    Director::getInstance().recorder().enable(false);
    // With an error code the removal reports a failure instead of throwing, so a leftover file
    // cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Calls a host method the way the launcher does.
  void call(const std::string& method, const std::string& signature,
            const std::vector<std::string>& args) {
    JavaMethod m;
    // A failed ASSERT here leaves only call(), not the test that called it; the test goes on and
    // fails again at its own checks.
    ASSERT_TRUE(host_->lookupStaticMethod(m, kHost, method, signature)) << method;
    host_->callStaticVoidMethod(m, args);
  }

  // The argument lists the stand-in was started with, since the last call.
  std::vector<std::vector<std::string>> runs() {
    // The opener is a separate process. Without this wait the directory could be read before the
    // script has moved its file in.
    EXPECT_TRUE(host_->waitForOpeners(10));
    std::vector<std::vector<std::string>> out;
    // Directory order is unspecified, so the lists do not come in the order of the starts. A test
    // that expects more than one must sort them.
    for (const auto& entry : fs::directory_iterator(dir_ / "runs")) {
      // Passes over a file still being written (.part) and the "leaked" marker, which has no
      // extension.
      if (entry.path().extension() != ".run") continue;
      const std::string bytes = readFile(entry.path());
      std::vector<std::string> fields;
      size_t at = 0;
      for (size_t nul; (nul = bytes.find('\0', at)) != std::string::npos; at = nul + 1) {
        fields.push_back(bytes.substr(at, nul - at));
      }
      EXPECT_FALSE(fields.empty());
      if (!fields.empty()) {
        // Field 0 is the script's own $#, so one argument means two fields and "1" here.
        EXPECT_EQ(fields[0], std::to_string(fields.size() - 1)) << "argument count";
        out.emplace_back(fields.begin() + 1, fields.end());
      }
      // Removed once read, so the next call sees only newer starts.
      fs::remove(entry.path());
    }
    return out;
  }

  // Taking empties the recorder, and events of other types are dropped along with the log lines. A
  // test that wants to count those must not call this first.
  static std::vector<std::string> logs() {
    std::vector<std::string> out;
    for (const nlohmann::json& e : Director::getInstance().recorder().take()) {
      if (e.value("type", "") == "log") out.push_back(e.value("text", ""));
    }
    return out;
  }

  fs::path dir_;
  std::string savedPath_;
  std::unique_ptr<DesktopHost> host_;
  int interstitials_ = 0;
};

TEST_F(DesktopHostTest, LinkReachesTheOpenerAsOneArgumentByteForByte) {
  // Two of the links hold a touch command for this path. If a shell ever interpreted them, the
  // file would appear.
  const std::string canary = (dir_ / "ran").string();
  // Covers what a shell would change: & and ;, runs of blanks, three kinds of quotes, command
  // substitution, globs, ~ and $HOME, a final backslash, and text outside ASCII. The upper-case
  // scheme must arrive as written.
  const std::string links[] = {
      "https://nekoyashiki.example/banner?id=3&from=game",
      "https://nekoyashiki.example/a b  c",
      "https://nekoyashiki.example/'quoted' \"double\" `tick`",
      "https://nekoyashiki.example/$(touch " + canary + ")",
      "https://nekoyashiki.example/;touch " + canary + ";|touch " + canary + "&",
      "HTTP://nekoyashiki.example/ねこ?q=😺*?[a]~$HOME\\",
  };
  for (const std::string& link : links) {
    call("onOpenURL", "(Ljava/lang/String;)V", {link});
    const auto seen = runs();
    ASSERT_EQ(seen.size(), 1u) << link;
    EXPECT_EQ(seen[0], std::vector<std::string>{link});
  }
  EXPECT_FALSE(fs::exists(canary)) << "something in a link was run";
  // Recorded as the headless host records it, too.
  int native = 0;
  // Neither call() nor runs() takes from the recorder, so the events of all six links are still
  // here to be counted.
  for (const nlohmann::json& e : Director::getInstance().recorder().take()) {
    if (e.value("type", "") == "native") ++native;
  }
  EXPECT_EQ(native, static_cast<int>(std::size(links)));
}

TEST_F(DesktopHostTest, LinksThatAreNotHttpStartNothing) {
  // In turn: other schemes, no scheme at all, a blank or hyphen before the scheme, a missing host
  // or slash, control characters including DEL, and the empty string.
  const std::string refused[] = {
      "file:///etc/passwd",
      "javascript:alert(1)",
      "JavaScript://nekoyashiki.example/%0Aalert(1)",
      "ftp://nekoyashiki.example/",
      "nekoyashiki.example",
      " https://nekoyashiki.example/",
      "-https://nekoyashiki.example/",
      "https://",
      "https:///etc/passwd",
      "http:/nekoyashiki.example",
      "https://nekoyashiki.example/\nrm -rf ~",
      "https://nekoyashiki.example/\tx",
      "https://nekoyashiki.example/\x7f",
      "",
  };
  for (const std::string& link : refused) {
    call("onOpenURL", "(Ljava/lang/String;)V", {link});
    // logs() empties the record on each pass, so exactly one line must come from each refused
    // link.
    const std::vector<std::string> lines = logs();
    ASSERT_EQ(lines.size(), 1u) << link;
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(lines[0].rfind("not opening", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].find('\n'), std::string::npos) << "a control character reached the log";
  }
  // One look after the loop is enough: runs() would list a start caused by any of the links.
  EXPECT_TRUE(runs().empty());
  // A host with no path after it is enough, and the scheme is matched without regard to case.
  EXPECT_TRUE(isOpenableUrl("https://nekoyashiki.example"));
  EXPECT_TRUE(isOpenableUrl("HtTpS://nekoyashiki.example/x"));
}

TEST_F(DesktopHostTest, TweetsAreKeptUnderNewNumbersAndOpenTheComposer) {
  const fs::path share = dir_ / "data" / "share";
  fs::create_directories(share);
  // The highest number in use is 7 and only its picture exists, yet the next tweet must get 0008.
  // The free numbers below are not filled, and the two other names must not disturb the count.
  std::ofstream(share / "tweet-0007.png") << "an older picture";
  std::ofstream(share / "tweet-abc.txt") << "not one of ours";
  std::ofstream(share / "notes.txt") << "nor this";
  const fs::path picture = dir_ / "data" / "shot.png";
  // The length is 8 bytes of PNG signature plus the 9 of "-picture-", 17 in all. No image data
  // follows, so the test relies on the picture being copied byte for byte.
  std::ofstream(picture, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n-picture-", 17);

  const std::string text =
      "ねこ屋敷で新しいねこを見つけた😺\n#nekoyashiki https://nekoyashiki.example/?a=1&b=2";
  call("onOpenTweetDialog", "(Ljava/lang/String;Ljava/lang/String;)V", {text, picture.string()});
  call("onOpenTweetDialog", "(Ljava/lang/String;Ljava/lang/String;)V",
       {"二つ目", picture.string()});

  EXPECT_EQ(readFile(share / "tweet-0008.txt"), text);
  EXPECT_EQ(readFile(share / "tweet-0008.png"), readFile(picture));
  EXPECT_EQ(readFile(share / "tweet-0009.txt"), "二つ目");
  EXPECT_EQ(readFile(share / "tweet-0007.png"), "an older picture");  // never overwritten
  bool told = false;
  for (const std::string& line : logs())
    told = told || line.find((share / "tweet-0008.png").string()) != std::string::npos;
  EXPECT_TRUE(told) << "the log says where the picture is";

  // The composer opens with the text encoded as one query value.
  auto seen = runs();
  ASSERT_EQ(seen.size(), 2u);
  std::vector<std::string> urls = {seen[0].at(0), seen[1].at(0)};
  std::sort(urls.begin(), urls.end());  // the first text's "ね" (E3) before "二" (E4)
  // Three characters of three UTF-8 bytes each give nine escapes.
  EXPECT_EQ(urls[1], "https://twitter.com/intent/tweet?text=%E4%BA%8C%E3%81%A4%E7%9B%AE");
  EXPECT_EQ(urls[0].rfind("https://twitter.com/intent/tweet?text=%E3%81%AD", 0), 0u) << urls[0];
  // The # and & of the text must be escaped: a bare # would begin the fragment and a bare & the
  // next query field, and the composer would lose the rest.
  EXPECT_NE(
      urls[0].find(
          "%F0%9F%98%BA%0A%23nekoyashiki%20https%3A%2F%2Fnekoyashiki.example%2F%3Fa%3D1%26b%3D2"),
      std::string::npos)
      << urls[0];
}

TEST_F(DesktopHostTest, AMissingPictureStillKeepsTheTextAndOpensTheComposer) {
  call("onOpenTweetDialog", "(Ljava/lang/String;Ljava/lang/String;)V",
       {"ねこ", (dir_ / "gone.png").string()});
  // Nothing in this test creates share/, so the host has to make it, and numbering in an empty
  // folder begins at 0001.
  const fs::path share = dir_ / "data" / "share";
  EXPECT_EQ(readFile(share / "tweet-0001.txt"), "ねこ");
  EXPECT_FALSE(fs::exists(share / "tweet-0001.png"));
  EXPECT_EQ(runs().size(), 1u);
}

TEST_F(DesktopHostTest, InterstitialIsHandedToTheWindowAndOtherClassesAreNotThere) {
  call("onLaunchInterstitial", "()V", {});
  EXPECT_EQ(interstitials_, 1);
  JavaMethod m;
  // Method and signature are those that have just worked, so only the class name can be the cause
  // of the refusal. The next line does the same for the signature.
  EXPECT_FALSE(host_->lookupStaticMethod(m, "jp/example/Other", "onLaunchInterstitial", "()V"));
  EXPECT_FALSE(host_->lookupStaticMethod(m, kHost, "onOpenURL", "()V"));
  EXPECT_TRUE(runs().empty());
}

// The browser gets none of the game's own files (the save, the display connection): here a
// file the game holds open without close-on-exec.
TEST_F(DesktopHostTest, TheOpenerGetsNoneOfTheGamesFiles) {
  // Opened without O_CLOEXEC, so a plain fork and exec would pass it on to the opener.
  const int held = ::open((dir_ / "data").c_str(), O_RDONLY | O_DIRECTORY);
  // Numbers 0 to 2 are the standard streams, which the script may well have open for its own use.
  ASSERT_GE(held, 3);
  ::setenv("NEKO_WATCH_FD", std::to_string(held).c_str(), 1);
  EXPECT_TRUE(host_->openUrl("https://nekoyashiki.example/"));
  // Shows that the script really ran and made its check; otherwise the missing marker below would
  // prove nothing.
  EXPECT_EQ(runs().size(), 1u);
  ::unsetenv("NEKO_WATCH_FD");
  ::close(held);
  EXPECT_FALSE(fs::exists(dir_ / "runs" / "leaked"));
}

TEST_F(DesktopHostTest, AnOpenerThatIsNotThereIsLogged) {
  ::setenv("PATH", (dir_ / "nothing-here").string().c_str(), 1);
  EXPECT_FALSE(host_->openUrl("https://nekoyashiki.example/"));
  const std::vector<std::string> lines = logs();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("cannot start xdg-open", 0), 0u) << lines[0];
}

}  // namespace
}  // namespace engine::testing
