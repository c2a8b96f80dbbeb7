// Online play through the built binary in driver mode against a game server the test runs
// on loopback: every request at its moment with its exact URL, the badge over two runs, the
// banner in the menu, the away bonus and the present (also with two date requests in
// flight), each reward from the tap to its saved stamps, the failure picture, and a game
// that stays responsive when the server hangs, answers garbage or is gone.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_run.h"
#include "test_server.h"

namespace {

using driver_test::byHandler;
using driver_test::byMember;
using driver_test::shown;
using nlohmann::json;

// The logo hands over after 2 s; the start's answers come a frame or two later.
constexpr int kGameFrame = 125;
constexpr int kPopInFrames = 8;
constexpr const char* kNow = "20240501|120000";

std::vector<std::pair<std::string, int>> doneTour(std::vector<std::pair<std::string, int>> more) {
  std::vector<std::pair<std::string, int>> save = {{"TUTORIAL", 1}};
  for (int k = 0; k < 20; ++k) save.push_back({"NEKOON" + std::to_string(k), 1});
  save.insert(save.end(), more.begin(), more.end());
  return save;
}

class DriverOnline : public driver_test::DriverGame {
 protected:
  void play(const std::vector<std::pair<std::string, int>>& more = {},
            const std::string& timeout = "2") {
    start(doneTour(more), {"--server", server_.url(), "--http-timeout", timeout});
    step(kGameFrame);
  }
  void stepSeconds(double s) { send(json{{"cmd", "step"}, {"seconds", s}}); }
  void openOtherItems() {
    press("tapMenu");
    press("tapShop");
    press("tapSonota");
  }
  static int dataAnimes(const json& n) {
    int k = 0;
    for (const json& x : n) k += x.value("armature", "") == "Data" ? 1 : 0;
    return k;
  }
  // The node holding this member, which must exist.
  static json member(const json& n, const std::string& m) {
    const json* x = byMember(n, m);
    EXPECT_NE(x, nullptr) << m;
    return x != nullptr ? *x : json::object();
  }

  server_test::TestServer server_;
};

TEST_F(DriverOnline, TheStartsRequestsTheBadgeOverTwoRunsAndTheBannerInTheMenu) {
  server_.answer("/getNewRelease.php", "5");
  server_.answer("/getBannerURL.php", server_.url() + "banner.png|http://maker.example/app");
  server_.answerFile("/banner.png", std::string(NEKO_ASSET_DIR) + "/back/Twitter.png");
  server_.answer("/getTweetURL.php", "https://i.example/a|NON");
  server_.answer("/getRevFlg.php", "1");
  server_.answer("/getDate.php", kNow);
  server_.setCookie("/getDate.php", "sid=neko; Path=/");
  play();

  const std::string b = server_.url();
  const std::vector<json> sent = events("http");
  const std::vector<std::pair<std::string, bool>> want = {
      {b + "getNewRelease.php?osid=1&aid=12", false},
      {b + "getBannerURL.php?osid=1&aid=12", false},
      {b + "getTweetURL.php?osid=1&aid=12", false},
      {b + "getRevFlg.php?aid=12", false},
      // The first frame delivers the answers (the banner's image is asked for), then sends
      // the date request.
      {b + "banner.png", false},
      {b + "getDate.php", true}};
  ASSERT_EQ(sent.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(sent[i]["url"], want[i].first) << i;
    EXPECT_EQ(sent[i]["cookies"], want[i].second) << i;
  }

  json s = state();
  EXPECT_EQ(s["newReleaseCnt"], 5);
  EXPECT_EQ(s["newReleaseFlg"], false);
  EXPECT_EQ(store()["APPCNT"], 5);
  EXPECT_EQ(s["tweetUrlText"], "\nios：https://i.example/a");
  EXPECT_EQ(s["reviewDone"], 0);
  EXPECT_EQ(s["noDateFlg"], false);
  EXPECT_EQ(s["bannerDone"], true);
  EXPECT_EQ(s["bannerLinkUrl"], "http://maker.example/app");

  // The banner: hidden at the top centre until the menu opens; a tap opens its link.
  json n = nodes();
  const json* banner = byMember(n, "bannerSprite");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ((*banner)["tag"], 999);
  EXPECT_EQ((*banner)["z"], 33);
  EXPECT_EQ((*banner)["visible"], false);
  const double w = s["visibleSize"][0];
  const double h = s["visibleSize"][1];
  EXPECT_EQ((*banner)["x"], w / 2);
  EXPECT_EQ((*banner)["y"].get<double>(), h - (*banner)["size"][1].get<double>() / 2);
  press("tapMenu");
  n = nodes();
  banner = byMember(n, "bannerSprite");
  ASSERT_TRUE(shown(banner));
  EXPECT_FALSE(shown(byMember(n, "newReleaseBadge")));
  events("native");
  const json c = driver_test::centre(*banner);
  send(json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}});
  const std::vector<json> native = events("native");
  ASSERT_EQ(native.size(), 1u);
  EXPECT_EQ(native[0]["method"], "onOpenURL");
  EXPECT_EQ(native[0]["args"], json({"http://maker.example/app"}));

  // The close hides the banner and asks for a fresh one.
  press("tapMenuClose");
  EXPECT_FALSE(shown(byMember(nodes(), "bannerSprite")));
  const std::vector<json> again = events("http");
  ASSERT_GE(again.size(), 1u);
  EXPECT_EQ(again[0]["url"], b + "getBannerURL.php?osid=1&aid=12");

  // A return to the foreground: the date again, with the server's cookie.
  server_.clearHits();
  send(json{{"cmd", "background"}});
  send(json{{"cmd", "foreground"}});
  step(2);
  ASSERT_EQ(server_.count("/getDate.php"), 1);
  EXPECT_EQ(server_.hits()[0].cookie, "sid=neko");

  // The next run: a new app, so the menu carries the badge.
  EXPECT_EQ(game_->finish(), 0);
  server_.answer("/getNewRelease.php", "6");
  game_ = session({"--server", server_.url()});
  step(kGameFrame);
  s = state();
  EXPECT_EQ(s["newReleaseFlg"], true);
  EXPECT_EQ(s["newReleaseCnt"], 6);
  EXPECT_EQ(s["reviewDone"], 0);
  press("tapMenu");
  EXPECT_TRUE(shown(byMember(nodes(), "newReleaseBadge")));
}

// A break of ten minutes pays one entry fee in the away-bonus window; two returns whose date
// answers are both held back run all steps once each: one communication animation, the
// present and the bonus paid once.
TEST_F(DriverOnline, TheAwayBonusAndTwoDateRequestsInFlight) {
  server_.answer("/getDate.php", kNow);
  play({{"HYOBAN", 10}, {"MONEY", 0}});
  ASSERT_EQ(state()["entryPrice"], 1000);

  send(json{{"cmd", "background"}});
  stepSeconds(599);
  send(json{{"cmd", "foreground"}});
  step(kPopInFrames);
  EXPECT_FALSE(shown(byMember(nodes(), "foreMWin"))) << "599 s: no bonus";

  send(json{{"cmd", "background"}});
  stepSeconds(700);
  send(json{{"cmd", "foreground"}});
  step(kPopInFrames);
  json s = state();
  json n = nodes();
  EXPECT_EQ(s["money"], 1000);
  EXPECT_EQ(s["windowOpen"], true);
  const json win = member(n, "foreMWin");
  EXPECT_TRUE(shown(&win));
  EXPECT_EQ(win["image"], "back/NWindow.png");
  EXPECT_EQ(win["x"], s["visibleSize"][0].get<double>() / 2);
  EXPECT_EQ(win["y"], s["winCenterY"]);
  EXPECT_EQ(win["z"], 40);
  EXPECT_EQ(member(n, "foreMCntLabel")["text"], "1");
  EXPECT_EQ(member(n, "foreMMoneyLabel")["text"], "1000");
  EXPECT_EQ(member(n, "foreMCntLabel")["z"], 41);
  EXPECT_TRUE(shown(byMember(n, "winMask")));
  EXPECT_EQ(store()["BEFOREFOREGROUND"], 0.0);
  press("tapForeMGetClose");
  n = nodes();
  EXPECT_FALSE(shown(byMember(n, "foreMWin")));
  EXPECT_FALSE(shown(byMember(n, "winMask")));
  EXPECT_EQ(state()["windowOpen"], false);

  // Two returns before any answer is delivered.
  send(json{{"cmd", "http_hold"}, {"on", true}});
  send(json{{"cmd", "background"}});
  stepSeconds(60);
  send(json{{"cmd", "foreground"}});
  step(1);
  send(json{{"cmd", "background"}});
  stepSeconds(1300);
  send(json{{"cmd", "foreground"}});
  step(1);
  n = nodes();
  EXPECT_EQ(dataAnimes(n), 1) << "one communication animation";
  EXPECT_EQ(state()["busyFlg"], true);
  send(json{{"cmd", "store_set"}, {"key", "PRESENT"}, {"value", 1}});
  events("http_done");
  send(json{{"cmd", "http_hold"}, {"on", false}});
  step(1);
  EXPECT_EQ(events("http_done").size(), 2u);
  s = state();
  EXPECT_EQ(s["busyFlg"], false);
  EXPECT_EQ(s["noDateFlg"], false);
  EXPECT_EQ(s["money"], 1000 + 10000 + 2 * 1000) << "the present and two periods, once each";
  n = nodes();
  EXPECT_EQ(dataAnimes(n), 0);
  EXPECT_EQ(member(n, "foreMCntLabel")["text"], "2");
  EXPECT_EQ(store()["PRESENT"], 0);
}

// Each reward from its tap to the stamps on disk, against the server's clock.
TEST_F(DriverOnline, EachRewardPlaysThroughFromTheTapToItsStamps) {
  server_.answer("/getDate.php", kNow);
  play({{"HYOBAN", 1}, {"EXP", 0}, {"ESA", 95}, {"REVIEW", 1}});
  openOtherItems();

  // The speed-up flyer: its confirmation at the centre with three lines.
  press("tapSonota2");
  json s = state();
  json n = nodes();
  const json win = member(n, "dougaWin");
  EXPECT_TRUE(shown(&win));
  EXPECT_EQ(win["x"], s["visibleSize"][0].get<double>() / 2);
  EXPECT_EQ(win["y"], s["winCenterY"]);
  EXPECT_EQ(win["z"], 38);
  EXPECT_EQ(member(n, "dougaText[0]")["text"], "チラシを見て、５分間来客");
  EXPECT_EQ(member(n, "dougaText[1]")["text"], "スピードをアップさせますか？");
  EXPECT_EQ(member(n, "dougaText[2]")["text"], "（次回使用は３時間後）");
  EXPECT_FALSE(shown(byMember(n, "shopWin")));
  events("native");
  press("tapDougaYes");
  std::vector<json> native = events("native");
  ASSERT_EQ(native.size(), 1u);
  EXPECT_EQ(native[0]["method"], "onLaunchInterstitial");
  json st = store();
  EXPECT_EQ(st["SPEEDUPSTARTDT"], "20240501");
  EXPECT_EQ(st["SPEEDUPSTARTTM"], "120000");
  EXPECT_EQ(st["INSENTD1DT"], "20240501");
  EXPECT_EQ(st["INSENTD1TM"], "120000");
  s = state();
  EXPECT_GT(s["speedUpSec"].get<double>(), 299);
  EXPECT_EQ(s["raikyakuSpdUp"], 50);
  n = nodes();
  EXPECT_TRUE(shown(byMember(n, "speedUpIcon")));
  EXPECT_TRUE(shown(byMember(n, "sonotaCover[1]")));
  EXPECT_EQ(member(n, "sonotaTimeLabel[1]")["text"], "02：59：59");
  EXPECT_FALSE(shown(byMember(n, "dougaWin")));

  press("tapSonota3");
  press("tapDougaYes");
  EXPECT_EQ(store()["RAREUPSTARTDT"], "20240501");
  EXPECT_TRUE(shown(byMember(nodes(), "rareUpIcon")));

  press("tapSonota4");
  press("tapDougaYes");
  s = state();
  EXPECT_EQ(s["expPoint"], 125);
  EXPECT_EQ(store()["INSENTD3DT"], "20240501");

  // The food tweet: the composer a second later, food capped at 99.
  press("tapSonota5");
  events("native");
  press("tapDougaYes");
  EXPECT_TRUE(events("native").empty());
  stepSeconds(1);
  native = events("native");
  ASSERT_EQ(native.size(), 1u);
  EXPECT_EQ(native[0]["method"], "onOpenTweetDialog");
  EXPECT_EQ(native[0]["args"][1], (root_ / "data" / "zumiro3.png").string());
  st = store();
  EXPECT_EQ(st["ESA"], 99);
  EXPECT_EQ(st["INSENTT1DT"], "20240501");
  EXPECT_EQ(st["INSENTT1TM"], "120000");
  n = nodes();
  for (int i = 1; i <= 4; ++i) {
    EXPECT_TRUE(shown(byMember(n, "sonotaCover[" + std::to_string(i) + "]"))) << i;
  }

  // The next run restores all four cooldowns from the stamps, against the server's clock.
  EXPECT_EQ(game_->finish(), 0);
  server_.answer("/getDate.php", "20240501|130000");
  game_ = session({"--server", server_.url()});
  step(kGameFrame);
  s = state();
  EXPECT_NEAR(s["insentD1Sec"].get<double>(), 10800 - 3600, 1);
  EXPECT_NEAR(s["insentD2Sec"].get<double>(), 18000 - 3600, 1);
  EXPECT_NEAR(s["insentD3Sec"].get<double>(), 86400 - 3600, 1);
  EXPECT_NEAR(s["insentT1Sec"].get<double>(), 86400 - 3600, 1);
  EXPECT_EQ(s["speedUpSec"], 0) << "the speed-up ran out in server time";
  EXPECT_EQ(s["raikyakuSpdUp"], 0);
}

TEST_F(DriverOnline, AFailedRewardAnswerShowsTheFailurePictureAndGrantsNothing) {
  server_.answer("/getDate.php", kNow);
  play({{"REVIEW", 1}});
  openOtherItems();
  press("tapSonota2");
  server_.answer("/getDate.php", "error");
  press("tapDougaYes");
  json s = state();
  EXPECT_EQ(s["dougaPlaying"], true);
  EXPECT_EQ(s["noDateFlg"], true);
  EXPECT_EQ(s["speedUpSec"], 0);
  EXPECT_EQ(store()["SPEEDUPSTARTDT"], nullptr);
  json n = nodes();
  const json pict = member(n, "noDataWin");
  EXPECT_TRUE(shown(&pict));
  EXPECT_EQ(pict["image"], "back/DougaSippai.png");
  EXPECT_EQ(pict["x"], s["visibleSize"][0].get<double>() / 2);
  EXPECT_EQ(pict["y"], s["winCenterY"]);
  EXPECT_EQ(pict["z"], 43);
  EXPECT_TRUE(shown(byHandler(n, "tapNoDataWin")));
  press("tapNoDataWin");
  n = nodes();
  EXPECT_FALSE(shown(byMember(n, "noDataWin")));
  EXPECT_FALSE(shown(byMember(n, "dougaWin")));
  EXPECT_TRUE(shown(byMember(n, "shopWin")));
  for (int i = 1; i <= 4; ++i) {
    EXPECT_TRUE(shown(byMember(n, "sonotaNg[" + std::to_string(i) + "]"))) << i;
  }
  EXPECT_EQ(state()["dougaPlaying"], false);
}

// A server that hangs past the timeout, one that answers garbage, and one that is gone: the
// game plays on without the online features and answers every command.
TEST_F(DriverOnline, TheGameStaysResponsiveWhenTheServerHangs) {
  for (const char* p : {"/getNewRelease.php", "/getBannerURL.php", "/getTweetURL.php",
                        "/getRevFlg.php", "/getDate.php"}) {
    server_.answer(p, "1");
    server_.hang(p);
  }
  play({}, "1");
  step(2);
  json s = state();
  EXPECT_EQ(s["busyFlg"], false);
  EXPECT_EQ(s["noDateFlg"], true);
  EXPECT_EQ(s["bannerDone"], true);
  EXPECT_EQ(s["reviewDone"], 1);
  EXPECT_EQ(s["newReleaseFlg"], false);
  press("tapMenu");
  EXPECT_TRUE(shown(byMember(nodes(), "menuWin")));
  server_.release();
}

TEST_F(DriverOnline, TheGameStaysResponsiveWhenTheServerAnswersGarbage) {
  const std::string junk("\xff\xfe\x00|\x01||\n", 7);
  for (const char* p :
       {"/getNewRelease.php", "/getTweetURL.php", "/getRevFlg.php", "/getDate.php", "/junk.png"}) {
    server_.answer(p, junk);
  }
  server_.answer("/getBannerURL.php", server_.url() + "junk.png|http://maker.example/");
  play();
  json s = state();
  EXPECT_EQ(s["busyFlg"], false);
  EXPECT_EQ(s["noDateFlg"], true);
  EXPECT_EQ(s["bannerDone"], true);
  EXPECT_EQ(byMember(nodes(), "bannerSprite"), nullptr);
  EXPECT_EQ(s["newReleaseCnt"], 0);
  EXPECT_EQ(s["reviewDone"], 1);
  press("tapMenu");
  EXPECT_TRUE(shown(byMember(nodes(), "menuWin")));
}

TEST_F(DriverOnline, TheGameStaysResponsiveWhenTheServerIsGone) {
  std::string url;
  {
    server_test::TestServer gone;
    url = gone.url();
  }
  start(doneTour({{"PRESENT", 1}, {"MONEY", 0}}), {"--server", url});
  step(kGameFrame);
  json s = state();
  EXPECT_EQ(s["busyFlg"], false);
  EXPECT_EQ(s["noDateFlg"], true);
  EXPECT_EQ(s["money"], 10000) << "the present does not need the server";
  press("tapMenu");
  EXPECT_TRUE(shown(byMember(nodes(), "menuWin")));
}

}  // namespace
