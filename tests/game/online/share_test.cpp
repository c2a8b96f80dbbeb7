// Sharing: the menu's tweet (picture saved without alpha, composer a second later), the
// new-cat window's screenshot tweet through the engine's capture, and the other-apps button
// with the new-app badge and "APPCNT".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/files.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

const std::string& homeUrl() { return neko::CommonItem::sharedCommonItem().homeUrl; }

std::string writable() { return engine::Director::getInstance().files().getWritablePath(); }

// The PNG colour type of a file (2 RGB, 6 RGBA), or -1 when it is no PNG.
int pngColourType(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 26 || std::string(bytes.begin() + 1, bytes.begin() + 4) != "PNG") return -1;
  return static_cast<unsigned char>(bytes[25]);
}

std::vector<Json> tweets(const std::vector<Json>& events) {
  std::vector<Json> out;
  for (const Json& e : ofType(events, "native")) {
    if (e.value("method", "") == "onOpenTweetDialog") out.push_back(e);
  }
  return out;
}

// The menu's tweet: the picture is saved at once, the composer gets the text and the
// picture's path one second later, and taps wait until then.
TEST_F(Windows, TheMenuTweetSavesThePictureAndOpensTheComposerASecondLater) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  openMenuNow();
  allEvents();
  const std::string path = writable() + "zumiro1.png";
  ASSERT_FALSE(std::filesystem::exists(path));

  g->sharing.tapTwitter(nullptr);
  EXPECT_TRUE(g->flags.tapLock);
  EXPECT_EQ(pngColourType(path), 2) << "saved without alpha";
  std::vector<Json> e = allEvents();
  EXPECT_EQ(soundPaths(e), std::vector<std::string>{"sound/Button.ogg"});
  EXPECT_TRUE(tweets(e).empty());

  g->menuWindow.tapMenuClose(nullptr);
  EXPECT_TRUE(g->menuWindow.menuWin->isVisible()) << "taps wait for the composer";
  run(0.95);
  EXPECT_TRUE(tweets(allEvents()).empty());
  run(0.1);
  e = allEvents();
  ASSERT_EQ(tweets(e).size(), 1u);
  EXPECT_EQ(tweets(e)[0]["args"], Json::array({" #ズミロ #トヴァヌ\n\nHP→" + homeUrl(), path}));
  EXPECT_FALSE(g->flags.tapLock);

  // The store links from the server come on their own lines.
  g->online.tweetUrlText = "\nios：https://a.example\nAndroid：https://b.example";
  EXPECT_EQ(g->sharing.menuTweetText(),
            " #ズミロ #トヴァヌ\n\nios：https://a.example\nAndroid："
            "https://b.example\nHP→" +
                homeUrl());
}

// A picture that cannot be saved: no composer, the lock is released at once.
TEST_F(Windows, AMenuTweetWhosePictureCannotBeSavedEndsQuietly) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  openMenuNow();
  engine::FileUtils& files = engine::Director::getInstance().files();
  const std::string before = files.getWritablePath();
  const std::filesystem::path blocked = root_ / "not_a_dir";
  std::ofstream(blocked) << "a file where the directory should be";
  files.setWritablePath((blocked / "sub").string());
  allEvents();

  g->sharing.tapTwitter(nullptr);
  EXPECT_FALSE(g->flags.tapLock);
  run(1.5);
  EXPECT_TRUE(tweets(allEvents()).empty());
  files.setWritablePath(before);
  g->menuWindow.tapMenuClose(nullptr);
  EXPECT_FALSE(g->menuWindow.menuWin->isVisible()) << "the menu answers again";
}

// The new-cat tweet holds busyFlg (taps and visitors wait) until the capture answers, then
// the composer gets the screenshot.
TEST_F(Windows, TheNewCatTweetWaitsForTheScreenCapture) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  g->flags.newNekoWinOpen = true;
  g->catWindows.openNewNekoWin(4);
  run(kPopIn);
  allEvents();

  g->sharing.tapNewNekoTwitter(nullptr);
  EXPECT_TRUE(g->flags.busyFlg);
  EXPECT_EQ(g->sharing.newNekoTweetText,
            "新しい猫がやってきた！\n\n #ズミロ #トヴァヌ\nHP→" + homeUrl());
  EXPECT_EQ(soundPaths(allEvents()), std::vector<std::string>{"sound/Button.ogg"});
  g->catWindows.tapNewNekoClose(nullptr);
  EXPECT_TRUE(g->flags.newNekoWinOpen) << "taps wait for the capture";

  frame();
  EXPECT_FALSE(g->flags.busyFlg);
  const std::vector<Json> e = allEvents();
  const std::vector<Json> captures = ofType(e, "capture");
  ASSERT_EQ(captures.size(), 1u);
  const std::string file = captures[0].value("path", "");
  EXPECT_EQ(file, writable() + "zumiro2.png");
  ASSERT_TRUE(captures[0].value("ok", false)) << "the headless platform draws the frame";
  EXPECT_EQ(pngColourType(file), 2);
  ASSERT_EQ(tweets(e).size(), 1u);
  EXPECT_EQ(tweets(e)[0]["args"], Json::array({g->sharing.newNekoTweetText, file}));
}

// A capture that failed ends quietly; only a written screenshot is tweeted.
TEST_F(Windows, AfterCapturedTweetsOnlyASavedScreenshot) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  g->sharing.newNekoTweetText = "text";
  for (const bool ok : {false, true}) {
    g->flags.busyFlg = true;
    g->sharing.afterCaptured(ok, "/data/zumiro2.png");
    EXPECT_FALSE(g->flags.busyFlg);
    const std::vector<Json> t = tweets(allEvents());
    ASSERT_EQ(t.size(), ok ? 1u : 0u);
    if (ok) {
      EXPECT_EQ(t[0]["args"], Json::array({"text", "/data/zumiro2.png"}));
    }
  }
}

// With a new app the badge shows with the menu; the other-apps button acknowledges the
// count, hides the badge and opens the home page. Without one "APPCNT" stays; and the next
// process starts without a badge until the server says otherwise.
TEST_F(Windows, TheOtherAppsButtonAcknowledgesANewApp) {
  GameScene* g = playQuiet({{"APPCNT", 2}});
  ASSERT_NE(g, nullptr);
  g->online.newReleaseCnt = 3;
  g->online.newReleaseFlg = true;  // as the new-release answer sets it for a count above "APPCNT"
  openMenuNow();
  EXPECT_TRUE(g->menuWindow.newReleaseBadge->isVisible());
  allEvents();

  g->sharing.tapOtherApp(nullptr);
  EXPECT_FALSE(g->online.newReleaseFlg);
  EXPECT_FALSE(g->menuWindow.newReleaseBadge->isVisible());
  EXPECT_EQ(saved("APPCNT"), 3);
  std::vector<Json> e = allEvents();
  EXPECT_EQ(soundPaths(e), std::vector<std::string>{"sound/Button.ogg"});
  std::vector<Json> n = ofType(e, "native");
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0]["method"], "onOpenURL");
  EXPECT_EQ(n[0]["args"], Json::array({homeUrl()}));

  // No new app: the page opens, the count stays.
  g->online.newReleaseCnt = 1;
  g->sharing.tapOtherApp(nullptr);
  EXPECT_EQ(saved("APPCNT"), 3);
  EXPECT_EQ(ofType(allEvents(), "native").size(), 1u);

  g = relaunch();
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->online.newReleaseFlg);
  openMenuNow();
  EXPECT_FALSE(g->menuWindow.newReleaseBadge->isVisible());
  EXPECT_EQ(saved("APPCNT"), 3);
}

// The guards of the three buttons, and the tour, which takes the menu's two of them as
// plain taps.
TEST_F(Windows, SharingButtonsWaitForBlockingFlagsAndTheTour) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  openMenuNow();
  g->online.newReleaseFlg = true;
  g->online.newReleaseCnt = 9;
  allEvents();
  struct Case {
    const char* name;
    bool neko::SceneFlags::*flag;
  };
  for (const Case& c :
       {Case{"newNekoWinOpen", &neko::SceneFlags::newNekoWinOpen},
        Case{"tapLock", &neko::SceneFlags::tapLock}, Case{"busyFlg", &neko::SceneFlags::busyFlg},
        Case{"dougaPlaying", &neko::SceneFlags::dougaPlaying},
        Case{"tutorialFlg", &neko::SceneFlags::tutorialFlg}}) {
    SCOPED_TRACE(c.name);
    g->flags.*c.flag = true;
    g->sharing.tapTwitter(nullptr);
    g->sharing.tapOtherApp(nullptr);
    if (c.flag != &neko::SceneFlags::newNekoWinOpen && c.flag != &neko::SceneFlags::tutorialFlg) {
      g->sharing.tapNewNekoTwitter(nullptr);
    }
    run(1.5);
    const std::vector<Json> e = allEvents();
    EXPECT_TRUE(ofType(e, "native").empty());
    EXPECT_TRUE(ofType(e, "capture").empty());
    EXPECT_TRUE(soundPaths(e).empty());
    EXPECT_TRUE(g->online.newReleaseFlg);
    EXPECT_EQ(saved("APPCNT"), -12345);
    g->flags.*c.flag = false;
  }
  EXPECT_FALSE(g->flags.busyFlg);
}

}  // namespace
}  // namespace windows_test
