// The windows played through the built binary in driver mode, as a QA script plays them: a
// prepared store, the first visitor of a kind never seen and its new-cat window, then the
// menu, the encyclopedia, the sound switch and the menu's tweet, tapping where the game's own
// nodes say and checking what `nodes`, `state`, `store` and `events` report.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_run.h"

namespace {

using driver_test::byHandler;
using driver_test::byMember;
using driver_test::centre;
using driver_test::shown;
using nlohmann::json;

// The logo hands over at frame 120; the scene's first frame asks for the date, and the failed
// answer lets the first visitor in at the end of frame 121.
constexpr int kGameFrame = 120;
constexpr int kPopInFrames = 8;  // 0.1 s and the frame that runs the pop-in's closure

double boxTop(const json& n) { return n["box"][1].get<double>() + n["box"][3].get<double>(); }
double boxBottom(const json& n) { return n["box"][1].get<double>(); }

std::vector<json> ofType(const std::vector<json>& events, const std::string& type) {
  std::vector<json> out;
  for (const json& e : events) {
    if (e.value("type", "") == type) out.push_back(e);
  }
  return out;
}
std::vector<std::string> soundPaths(const std::vector<json>& events) {
  std::vector<std::string> out;
  for (const json& e : ofType(events, "sound")) out.push_back(e.value("path", ""));
  return out;
}

// Every node of the three windows, hidden or shown together.
const std::vector<std::string> kMenuMembers = {
    "menuWin",         "menuShopMenu",     "menuZukanMenu", "soundSwitch",
    "menuTwitterMenu", "menuOtherAppMenu", "menuCloseMenu"};
std::vector<std::string> zukanMembers() {
  std::vector<std::string> m = {"zukanWin", "zukanPageLabel", "zukanPrevMenu", "zukanNextMenu",
                                "zukanCloseMenu"};
  for (const char* part :
       {"zukanWaku", "zukanRarePict", "zukanNekoPict", "zukanNameLabel", "zukanRareLabel"}) {
    for (int i = 0; i < 6; ++i) m.push_back(std::string(part) + "[" + std::to_string(i) + "]");
  }
  return m;
}
const std::vector<std::string> kNewNekoMembers = {
    "newNekoBack",      "newNekoWin",         "newNekoPict",     "newNekoRarePict",
    "newNekoNameLabel", "newNekoTwitterMenu", "newNekoCloseMenu"};

class DriverWindows : public driver_test::DriverGame {
 protected:
  void stepBy(int frames) { send(json{{"cmd", "step"}, {"frames", frames}}); }
  std::vector<json> events() {
    const json answer = send(json{{"cmd", "events"}});
    std::vector<json> out;
    for (const json& e : answer["events"]) out.push_back(e);
    return out;
  }
  void tap(const json* node, const std::string& what) {
    ASSERT_NE(node, nullptr) << what;
    ASSERT_TRUE(shown(node)) << what << " is not on screen";
    const json c = centre(*node);
    send(json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}});
  }
  static void expectAll(const json& n, const std::vector<std::string>& members, bool on,
                        const std::string& when) {
    for (const std::string& m : members) {
      const json* node = byMember(n, m);
      ASSERT_NE(node, nullptr) << m;
      EXPECT_EQ(shown(node), on) << m << " " << when;
    }
  }
};

TEST_F(DriverWindows, NewCatWindowMenuEncyclopediaSoundSwitchAndTweet) {
  start({{"TUTORIAL", 1}, {"MONEY", 1000}});
  stepBy(kGameFrame);

  // The scene is built: every window hidden.
  json n = nodes();
  expectAll(n, kMenuMembers, false, "at creation");
  expectAll(n, zukanMembers(), false, "at creation");
  expectAll(n, kNewNekoMembers, false, "at creation");
  EXPECT_FALSE(shown(byMember(n, "newReleaseBadge")));
  events();

  // The first visitor is a kind never seen: its window pops in and the music stops.
  stepBy(2);
  json s = state();
  ASSERT_EQ(s["newNekoWinOpen"], true);
  int kind = -1;
  for (int k = 0; k < 20; ++k) {
    if (s["nekoOn"][k] == 1) kind = k;
  }
  ASSERT_GE(kind, 0);
  const std::string k = std::to_string(kind);
  EXPECT_EQ(store()["NEKOON" + k], 1);
  n = nodes();
  EXPECT_TRUE(shown(byMember(n, "newNekoWin")));
  EXPECT_TRUE(shown(byMember(n, "newNekoBack")));
  EXPECT_FALSE(shown(byHandler(n, "tapNewNekoClose"))) << "the buttons wait for the pop-in";
  std::vector<json> e = events();
  EXPECT_EQ(soundPaths(e), std::vector<std::string>{"sound/New.ogg"});
  ASSERT_FALSE(ofType(e, "music").empty());
  EXPECT_EQ(ofType(e, "music").back()["action"], "stop");

  stepBy(kPopInFrames);
  n = nodes();
  expectAll(n, kNewNekoMembers, true, "after the pop-in");
  EXPECT_EQ((*byMember(n, "newNekoPict"))["image"], "back/Zukan/Neko/Zukan_1" + k + ".png");
  EXPECT_EQ((*byMember(n, "newNekoNameLabel"))["text"], s["nekoName"][kind]);
  EXPECT_EQ((*byMember(n, "newNekoWin"))["z"], 46);
  EXPECT_EQ((*byMember(n, "newNekoPict"))["z"], 48);

  // Its tweet button: a screenshot of the frame, then the composer with it.
  events();
  tap(byHandler(n, "tapNewNekoTwitter"), "the new-cat tweet button");
  EXPECT_EQ(state()["busyFlg"], true);
  stepBy(1);
  EXPECT_EQ(state()["busyFlg"], false);
  e = events();
  ASSERT_EQ(ofType(e, "capture").size(), 1u);
  EXPECT_EQ(ofType(e, "capture")[0]["ok"], true);
  const std::vector<json> shot = ofType(e, "native");
  ASSERT_EQ(shot.size(), 1u);
  EXPECT_EQ(shot[0]["method"], "onOpenTweetDialog");
  EXPECT_EQ(shot[0]["args"][0].get<std::string>().rfind(
                "新しい猫がやってきた！\n\n #ズミロ #トヴァヌ", 0),
            0u);
  EXPECT_EQ(shot[0]["args"][1], (root_ / "data" / "zumiro2.png").string());
  EXPECT_TRUE(std::filesystem::exists((root_ / "data" / "zumiro2.png")));

  // Its close: back to the board, the music again, the visitors come on.
  tap(byHandler(n, "tapNewNekoClose"), "the new-cat close button");
  n = nodes();
  expectAll(n, kNewNekoMembers, false, "after the close");
  EXPECT_EQ(state()["newNekoWinOpen"], false);
  e = events();
  EXPECT_EQ(soundPaths(e), std::vector<std::string>{"sound/Button.ogg"});
  ASSERT_FALSE(ofType(e, "music").empty());
  EXPECT_EQ(ofType(e, "music").back()["action"], "play");
  EXPECT_EQ(ofType(e, "music").back()["path"], "sound/main.ogg");

  // The menu: the mask and the window at once, the buttons after the pop-in, in place.
  tap(byHandler(n, "tapMenu"), "the HUD's menu button");
  n = nodes();
  EXPECT_TRUE(shown(byMember(n, "menuWin")));
  EXPECT_TRUE(shown(byMember(n, "winMask")));
  EXPECT_FALSE(shown(byHandler(n, "tapShop")));
  EXPECT_EQ(state()["windowOpen"], true);
  stepBy(kPopInFrames);
  n = nodes();
  expectAll(n, kMenuMembers, true, "with the menu open");
  EXPECT_FALSE(shown(byMember(n, "newReleaseBadge"))) << "no new app without a server";
  const json& menuWin = *byMember(n, "menuWin");
  const json& shop = *byHandler(n, "tapShop");
  const json& zukan = *byHandler(n, "tapZukan");
  const json& sound = *byMember(n, "soundSwitch");
  EXPECT_NEAR(boxTop(shop), boxTop(menuWin) - 60, 1e-3);
  EXPECT_NEAR(boxTop(zukan), boxBottom(shop), 1e-3);
  EXPECT_NEAR(boxTop(sound), boxBottom(zukan) - 15, 1e-3);
  EXPECT_NEAR(boxTop(*byHandler(n, "tapMenuClose")), boxBottom(sound) - 30, 1e-3);
  EXPECT_EQ(menuWin["z"], 17);
  events();

  // The encyclopedia, on the page of the kind just met.
  tap(byHandler(n, "tapZukan"), "the encyclopedia button");
  stepBy(kPopInFrames);
  n = nodes();
  EXPECT_FALSE(shown(byMember(n, "menuWin")));
  EXPECT_TRUE(shown(byMember(n, "winMask")));
  EXPECT_EQ((*byMember(n, "zukanPageLabel"))["text"], "1 / 4");
  const int page = kind / 6 + 1;
  for (int p = 1; p < page; ++p) tap(byHandler(n, "tapZukanNext"), "the next-page button");
  n = nodes();
  EXPECT_EQ((*byMember(n, "zukanPageLabel"))["text"], std::to_string(page) + " / 4");
  const std::string entry = "[" + std::to_string(kind % 6) + "]";
  EXPECT_TRUE(shown(byMember(n, "zukanNekoPict" + entry)));
  EXPECT_EQ((*byMember(n, "zukanNekoPict" + entry))["image"],
            "back/Zukan/Neko/Zukan_1" + k + ".png");
  EXPECT_EQ((*byMember(n, "zukanNameLabel" + entry))["text"], s["nekoName"][kind]);
  const int other = kind % 6 == 0 ? kind + 1 : kind - 1;
  const std::string otherEntry = "[" + std::to_string(other % 6) + "]";
  EXPECT_EQ((*byMember(n, "zukanNekoPict" + otherEntry))["image"],
            "back/Zukan/Neko/Zukan_0" + std::to_string(other) + ".png");
  EXPECT_EQ((*byMember(n, "zukanNameLabel" + otherEntry))["text"], "");
  // On to the last page: two entries, the other four hidden.
  for (int p = page; p < 4; ++p) tap(byHandler(n, "tapZukanNext"), "the next-page button");
  n = nodes();
  EXPECT_EQ((*byMember(n, "zukanPageLabel"))["text"], "4 / 4");
  EXPECT_TRUE(shown(byMember(n, "zukanWaku[1]")));
  EXPECT_FALSE(shown(byMember(n, "zukanWaku[2]")));
  EXPECT_FALSE(shown(byMember(n, "zukanNekoPict[5]")));
  events();
  tap(byHandler(n, "tapZukanNext"), "the next-page button on the last page");
  EXPECT_TRUE(soundPaths(events()).empty());

  tap(byHandler(n, "tapZukanClose"), "the encyclopedia's close button");
  stepBy(kPopInFrames);
  n = nodes();
  expectAll(n, zukanMembers(), false, "after the encyclopedia's close");
  expectAll(n, kMenuMembers, true, "back in the menu");
  EXPECT_EQ(state()["zukanPage"], 1);
  events();

  // The sound switch: off, then on again.
  tap(byMember(n, "soundSwitch"), "the sound switch");
  EXPECT_EQ(state()["soundFlg"], 1);
  EXPECT_EQ(store()["SOUNDFLG"], 1);
  n = nodes();
  EXPECT_EQ((*byMember(n, "soundSwitch"))["image"], "back/Menu/ButtonSound_Off.png");
  e = events();
  EXPECT_EQ(ofType(e, "audio_end").size(), 1u);
  EXPECT_TRUE(soundPaths(e).empty());
  tap(byMember(n, "soundSwitch"), "the sound switch");
  EXPECT_EQ(state()["soundFlg"], 0);
  EXPECT_EQ(store()["SOUNDFLG"], 0);
  n = nodes();
  EXPECT_EQ((*byMember(n, "soundSwitch"))["image"], "back/Menu/ButtonSound_On.png");
  e = events();
  EXPECT_EQ(soundPaths(e), std::vector<std::string>{"sound/Button.ogg"});
  bool music = false;
  for (const json& m : ofType(e, "music")) {
    if (m["action"] == "play" && m["path"] == "sound/main.ogg") music = true;
  }
  EXPECT_TRUE(music);

  // The menu's tweet: the composer a second later with the text and the saved picture.
  tap(byHandler(n, "tapTwitter"), "the Twitter button");
  stepBy(59);
  EXPECT_TRUE(ofType(events(), "native").empty());
  stepBy(2);
  e = events();
  const std::vector<json> native = ofType(e, "native");
  ASSERT_EQ(native.size(), 1u);
  EXPECT_EQ(native[0]["method"], "onOpenTweetDialog");
  const std::string text = native[0]["args"][0];
  const std::string picture = native[0]["args"][1];
  EXPECT_EQ(text.rfind(" #ズミロ #トヴァヌ\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nHP→"), std::string::npos) << text;
  EXPECT_EQ(picture, (root_ / "data" / "zumiro1.png").string());
  EXPECT_TRUE(std::filesystem::exists(picture));

  // The close: everything hidden, the board answers again.
  tap(byHandler(n, "tapMenuClose"), "the menu's close button");
  n = nodes();
  expectAll(n, kMenuMembers, false, "after the menu's close");
  EXPECT_FALSE(shown(byMember(n, "winMask")));
  s = state();
  EXPECT_EQ(s["windowOpen"], false);
  // A fresh banner chain, which ends with the next frame without a server.
  EXPECT_EQ(s["bannerDone"], false);
  stepBy(1);
  EXPECT_EQ(state()["bannerDone"], true);
}

}  // namespace
