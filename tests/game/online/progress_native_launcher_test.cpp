// The calls to the host's Java side: what reaches it, and a missing method.
#include <gtest/gtest.h>

#include <string>

#include "game/data/common_item.h"
#include "game/online/native_launcher.h"
#include "progress_fixture.h"

namespace progress_test {
namespace {

using neko::NativeLauncher;

// Each test starts the game, empties the event list with allEvents(), makes its launcher calls and
// takes the list again, so what it counts comes from those calls alone. ofType then narrows the
// take to one kind, keeping the order of arrival, which lets the tests match results to calls by
// index. "native" events carry the host method and its arguments; "log" events carry a text. An
// event without a "type" counts as having an empty one and is left out.
std::vector<nlohmann::json> ofType(const std::vector<nlohmann::json>& evs, const char* type) {
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& e : evs) {
    if (e.value("type", "") == type) out.push_back(e);
  }
  return out;
}

TEST_F(GameWith, TextsReachTheHostUnchanged) {
  ASSERT_NE(play(), nullptr);
  allEvents();
  const std::string text = "ねこ屋敷\n2行目 #nekoyashiki";
  NativeLauncher::openURL("https://nekoyashiki.example/?a=1&b=ね");
  NativeLauncher::openTweetDialog(text, "/data/shot.png");
  NativeLauncher::launchInterstitial();

  const auto native = ofType(allEvents(), "native");
  // Stops the test here on a wrong count, since the lines below index the list.
  ASSERT_EQ(native.size(), 3u);
  EXPECT_EQ(native[0]["method"], "onOpenURL");
  EXPECT_EQ(native[0]["args"], nlohmann::json({"https://nekoyashiki.example/?a=1&b=ね"}));
  EXPECT_EQ(native[1]["method"], "onOpenTweetDialog");
  EXPECT_EQ(native[1]["args"], nlohmann::json({text, "/data/shot.png"}));
  EXPECT_EQ(native[2]["method"], "onLaunchInterstitial");
  // A call without arguments is recorded as an empty array, not as null.
  EXPECT_EQ(native[2]["args"], nlohmann::json::array());
}

// The two text calls report their finish in the log; the advertisement call does not.
TEST_F(GameWith, TextCallsLogTheirFinish) {
  ASSERT_NE(play(), nullptr);
  const struct {
    const char* name;
    void (*call)();
    size_t finishLines;
  } cases[] = {
      {"openURL", [] { NativeLauncher::openURL("https://nekoyashiki.example/"); }, 1},
      {"openTweetDialog", [] { NativeLauncher::openTweetDialog("ねこ", "/data/shot.png"); }, 1},
      {"launchInterstitial", [] { NativeLauncher::launchInterstitial(); }, 0},
  };
  for (const auto& c : cases) {
    // Emptied for each row, or the finish line of "openURL" would count towards the rows after it.
    allEvents();
    c.call();
    size_t finish = 0;
    for (const nlohmann::json& e : ofType(allEvents(), "log")) {
      if (e.value("text", "") == "Call Method Finish") ++finish;
    }
    EXPECT_EQ(finish, c.finishLines) << c.name;
  }
}

TEST_F(GameWith, MissingHostMethodIsLoggedAndSkipped) {
  ASSERT_NE(play(), nullptr);
  allEvents();
  neko::Settings& settings = neko::CommonItem::sharedCommonItem().settings;
  // A copy, not a reference: the next line overwrites the shared setting itself.
  const std::string real = settings.hostActivityClass;
  settings.hostActivityClass = "jp/example/NoSuchActivity";
  NativeLauncher::openURL("https://nekoyashiki.example/");
  NativeLauncher::openTweetDialog("ねこ", "/data/shot.png");
  NativeLauncher::launchInterstitial();
  // Restored before the checks, because a failing ASSERT leaves the test at once and would skip
  // it.
  settings.hostActivityClass = real;

  const auto evs = allEvents();
  EXPECT_TRUE(ofType(evs, "native").empty());
  // One line per call: the launcher's own for the text calls, the bridge's lookup for the
  // advertisement.
  const auto logs = ofType(evs, "log");
  // The third line is only counted; its wording is not checked.
  ASSERT_EQ(logs.size(), 3u);
  EXPECT_EQ(logs[0].value("text", ""),
            "failed:Method could not be found... "
            "ClassName[jp/example/NoSuchActivity] Method[onOpenURL]");
  EXPECT_EQ(logs[1].value("text", ""),
            "failed:Method could not be found... "
            "ClassName[jp/example/NoSuchActivity] Method[onOpenTweetDialog]");
}

}  // namespace
}  // namespace progress_test
