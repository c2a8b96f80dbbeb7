// The server's small answers: split, the requests sent while the scene is built and their
// exact URLs (cookies only for the date), the new-app count and its badge, the banner chain
// and its sprite, the tweets' store links and the review flag.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/core/touch.h"
#include "game/scene/draw_order.h"
#include "online_fixture.h"

namespace online_test {
namespace {

using Fields = std::vector<std::string>;

TEST_F(Online, SplitCutsAtEverySeparatorAndAddsNoFieldAfterTheLast) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  struct Case {
    std::string text;
    Fields fields;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"20240501|123456", {"20240501", "123456"}},
      {"a||b", {"a", "", "b"}},
      {"|b", {"", "b"}},
      {"a|", {"a"}},
      {"|", {""}},
      {"||", {"", ""}},
      {"a|b|", {"a", "b"}},
      {"a|b||", {"a", "b", ""}},
      {"ねこ|\n|x y", {"ねこ", "\n", "x y"}},
      {std::string("a\0b|c", 5), {std::string("a\0b", 3), "c"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g->online.split(c.text, '|'), c.fields) << "\"" << c.text << "\"";
  }
  EXPECT_EQ(g->online.split("a,b|c", ','), (Fields{"a", "b|c"}));
}

// At creation: the app count, the banner, the tweet links and (the review unused) the review
// flag, in that order, then the date on the first frame, the only one with cookies; the
// server sees exactly these paths and queries, and only the date requests carry its cookie.
TEST_F(Online, TheStartSendsEachRequestWithItsExactUrl) {
  server_test::TestServer server;
  server.answer("/getDate.php", "20240501|120000");
  server.setCookie("/getDate.php", "sid=neko1; Path=/");
  useServer(server);
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  // The record was taken by playQuiet; the start is in the server's log.
  EXPECT_EQ(server.targets().size(), 5u);
  const std::vector<std::string> want = {
      "/getNewRelease.php?osid=1&aid=12", "/getBannerURL.php?osid=1&aid=12",
      "/getTweetURL.php?osid=1&aid=12", "/getRevFlg.php?aid=12", "/getDate.php"};
  for (const std::string& t : want) {
    int n = 0;
    for (const auto& h : server.hits()) n += h.target == t ? 1 : 0;
    EXPECT_EQ(n, 1) << t;
  }
  for (const auto& h : server.hits()) EXPECT_EQ(h.cookie, "") << h.target;

  // The order and the cookie flag, from a relaunch's record.
  server.clearHits();
  allEvents();
  ASSERT_NE(relaunch(), nullptr);
  const auto sent = requests();
  ASSERT_GE(sent.size(), 5u);
  const std::string b = base();
  EXPECT_EQ(sent[0], std::make_pair(b + "getNewRelease.php?osid=1&aid=12", false));
  EXPECT_EQ(sent[1], std::make_pair(b + "getBannerURL.php?osid=1&aid=12", false));
  EXPECT_EQ(sent[2], std::make_pair(b + "getTweetURL.php?osid=1&aid=12", false));
  EXPECT_EQ(sent[3], std::make_pair(b + "getRevFlg.php?aid=12", false));
  EXPECT_EQ(sent[4], std::make_pair(b + "getDate.php", true));

  // A return to the foreground asks for the date again, with the cookie the server gave.
  neko::CommonItem::sharedCommonItem().foregroundFlg = 1;
  frame();
  frame();
  const auto hits = server.hits();
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.back().target, "/getDate.php");
  EXPECT_EQ(hits.back().cookie, "sid=neko1");
  for (const auto& h : hits) {
    if (h.path != "/getDate.php") {
      EXPECT_EQ(h.cookie, "") << h.target;
    }
  }
}

TEST_F(Online, NoReviewFlagRequestOnceTheReviewItemWasUsed) {
  server_test::TestServer server;
  server.answer("/getRevFlg.php", "1");
  useServer(server);
  GameScene* g = playQuiet({{"REVIEW", 1}});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(server.count("/getRevFlg.php"), 0);
  EXPECT_EQ(g->online.reviewDone, 1);
}

TEST_F(Online, TheAppCountShowsTheBadgeOnlyAboveTheAcknowledgedCount) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  struct Case {
    int saved;  // "APPCNT"
    std::string body;
    bool ok;
    int savedAfter;
    bool badge;
    int count;  // newReleaseCnt after
  };
  const Case cases[] = {
      {0, "5", true, 5, false, 5},  // the first count is acknowledged at once
      {5, "6", true, 5, true, 6},   // a new app
      {5, "5", true, 5, false, 5},
      {2, "1", true, 2, false, 1},  // an app withdrawn
      {5, "error", true, 5, false, 0},
      {5, "", true, 5, false, 0},
      {5, "9", false, 5, false, 0},  // a failed request
      {3, "7\n", true, 3, true, 7},  // leading digits
      {3, "abc", true, 3, false, 0},
      {3, "99999999999999999999", true, 3, true, INT_MAX},  // saturates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("saved " + std::to_string(c.saved) + ", answer \"" + c.body + "\"");
    store().setIntegerForKey("APPCNT", c.saved);
    g->online.newReleaseFlg = false;
    g->online.newReleaseCnt = 0;
    const engine::HttpResponse r = answer(c.body, c.ok);
    g->online.responceGetNewRelease(http(), &r);
    EXPECT_EQ(saved("APPCNT"), c.savedAfter);
    EXPECT_EQ(g->online.newReleaseFlg, c.badge);
    EXPECT_EQ(g->online.newReleaseCnt, c.count);
  }
  g->online.responceGetNewRelease(http(), nullptr);  // no response at all changes nothing
  EXPECT_EQ(g->online.newReleaseCnt, INT_MAX);

  // The badge shows with the menu while the count is new.
  openMenuNow();
  EXPECT_TRUE(g->menuWindow.newReleaseBadge->isVisible());
}

// First run "5": acknowledged, no badge; the next run "6": the badge.
TEST_F(Online, TheFirstCountIsAcknowledgedAndTheNextRunsNewAppShowsTheBadge) {
  server_test::TestServer server;
  server.answer("/getNewRelease.php", "5");
  useServer(server);
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(saved("APPCNT"), 5);
  EXPECT_FALSE(g->online.newReleaseFlg);

  server.answer("/getNewRelease.php", "6");
  g = relaunch();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->online.newReleaseFlg);
  EXPECT_EQ(g->online.newReleaseCnt, 6);
  EXPECT_EQ(saved("APPCNT"), 5) << "acknowledged only by the other-apps button";
}

TEST_F(Online, TheBannerAnswerAsksForTheImageOnlyWithBothFields) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  struct Case {
    std::string body;
    bool ok;
    bool imageRequest;
    std::string img, link;
  };
  const Case cases[] = {
      {"http://127.0.0.1:1/b.png|http://maker.example/x", true, true, "http://127.0.0.1:1/b.png",
       "http://maker.example/x"},
      {"|http://maker.example/x", true, false, "", "http://maker.example/x"},
      {"http://127.0.0.1:1/b.png|", true, false, "http://127.0.0.1:1/b.png", ""},
      {"http://127.0.0.1:1/b.png", true, false, "http://127.0.0.1:1/b.png", ""},  // one field
      {"error", true, false, "", ""},
      {"", true, false, "", ""},
      {"a|b", false, false, "", ""},
      // A control character in either field goes to another program: no banner.
      {"http://127.0.0.1:1/b.png|http://maker.example/x\r\n", true, false, "", ""},
      {"http://127.0.0.1:1/b\x1b.png|http://maker.example/x", true, false, "", ""},
      {"http://127.0.0.1:1/b.png|http://maker.example/\xc2\x85", true, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.body + "\"" + (c.ok ? "" : " (failed)"));
    g->online.bannerDone = false;
    g->online.bannerImgUrl.clear();
    g->online.bannerLinkUrl.clear();
    events("http");
    const engine::HttpResponse r = answer(c.body, c.ok);
    g->online.responceGetBannerURL(http(), &r);
    const auto sent = requests();
    EXPECT_EQ(g->online.bannerDone, !c.imageRequest);
    if (c.ok && c.body != "error" && !c.body.empty()) {
      EXPECT_EQ(g->online.bannerImgUrl, c.img);
      EXPECT_EQ(g->online.bannerLinkUrl, c.link);
    }
    if (c.imageRequest) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0], std::make_pair(c.img, false));
    } else {
      EXPECT_TRUE(sent.empty());
    }
    frame();  // the image request fails (nobody listens): the chain ends
    EXPECT_TRUE(g->online.bannerDone);
  }
  EXPECT_EQ(g->online.bannerSprite, nullptr);
}

TEST_F(Online, TheBannerImageBecomesOneHiddenSpriteAtTheTopShownWithTheMenu) {
  server_test::TestServer server;
  server.answer("/getBannerURL.php", server.url() + "banner.png|http://maker.example/app");
  server.answerFile("/banner.png", std::string(NEKO_ASSET_DIR) + "/back/Twitter.png");
  useServer(server);
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  frame();  // the image answer
  ASSERT_TRUE(g->online.bannerDone);
  ASSERT_NE(g->online.bannerSprite, nullptr);
  const engine::Sprite* banner = g->online.bannerSprite;
  EXPECT_EQ(banner->getTag(), 999);
  EXPECT_EQ(banner->getLocalZOrder(), neko::z::kBanner);
  EXPECT_EQ(banner->getParent(), g);
  EXPECT_FALSE(banner->isVisible());
  EXPECT_GT(banner->getContentSize().width, 0);
  EXPECT_EQ(banner->getPosition(),
            engine::Vec2(g->geometry.visibleSize.width / 2,
                         g->geometry.visibleSize.height - banner->getContentSize().height / 2));
  EXPECT_EQ(g->online.bannerLinkUrl, "http://maker.example/app");

  // Shown only while the menu is open; the menu's close asks for a new banner, which
  // replaces the old one: one banner in the scene.
  openMenuNow();
  EXPECT_TRUE(g->online.bannerSprite->isVisible());
  g->menuWindow.tapMenuClose(nullptr);
  EXPECT_FALSE(g->online.bannerSprite->isVisible());
  EXPECT_FALSE(g->online.bannerDone);
  frame();
  frame();
  EXPECT_TRUE(g->online.bannerDone);
  EXPECT_NE(g->online.bannerSprite, banner);
  int banners = 0;
  for (const engine::Node* n : g->getChildren()) banners += n->getTag() == 999 ? 1 : 0;
  EXPECT_EQ(banners, 1);
  EXPECT_EQ(server.count("/banner.png"), 2);

  // A tap on the visible banner opens its link and reaches nothing beneath.
  openMenuNow();
  allEvents();
  tap(centre(g->online.bannerSprite));
  const auto e = allEvents();
  const auto native = ofType(e, "native");
  ASSERT_EQ(native.size(), 1u);
  EXPECT_EQ(native[0]["method"], "onOpenURL");
  EXPECT_EQ(native[0]["args"], Json({"http://maker.example/app"}));
  EXPECT_EQ(soundPaths(e), std::vector<std::string>{"sound/Button.ogg"});
  EXPECT_TRUE(g->menuWindow.menuWin->isVisible());
}

TEST_F(Online, ABannerThatIsNotAPictureEndsTheChainWithoutASprite) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  for (const auto& [body, ok] : {std::pair<std::string, bool>{"not a picture", true},
                                 {"\x89PNG\r\n\x1a\n broken", true},
                                 {"", true},
                                 {"error", true},
                                 {"", false}}) {
    g->online.bannerDone = false;
    const engine::HttpResponse r = answer(body, ok);
    g->online.responceGetBannerIMG(http(), &r);
    EXPECT_TRUE(g->online.bannerDone);
    EXPECT_EQ(g->online.bannerSprite, nullptr);
  }
  openMenuNow();
  EXPECT_TRUE(g->menuWindow.menuCloseMenu->isVisible()) << "the menu opens without a banner";
}

TEST_F(Online, TheTweetLinksAddALineForEachGivenLink) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  struct Case {
    std::string body;
    bool ok;
    std::string text;
  };
  const Case cases[] = {
      {"https://i.example/a|https://g.example/b", true,
       "\nios：https://i.example/a\nAndroid：https://g.example/b"},
      {"NON|https://g.example/b", true, "\nAndroid：https://g.example/b"},
      {"https://i.example/a|NON", true, "\nios：https://i.example/a"},
      {"NON|NON", true, ""},
      {"https://i.example/a", true, "\nios：https://i.example/a"},  // no second field
      {"|https://g.example/b", true, "\nAndroid：https://g.example/b"},
      {"https://i.example/a|", true, "\nios：https://i.example/a"},
      {"https://i.example/ねこ|NON", true, "\nios：https://i.example/ねこ"},
      {"error", true, ""},
      {"", true, ""},
      {"a|b", false, ""},
      // Bytes that are no UTF-8 (a damaged answer, a compressed one) give no links at all.
      {"https://i.example/\xff|https://g.example/b", true, ""},
      {"https://i.example/a|\xe3\x81", true, ""},
      {"https://i.example/\xed\xa0\x80|NON", true, ""},
      {"https://i.example/\xc0\xaf|NON", true, ""},
      // A link holding a control character (C0, DEL, C1) is left out; the other stays.
      {"https://i.example/a\r\nEvil line|https://g.example/b", true,
       "\nAndroid：https://g.example/b"},
      {"https://i.example/a|https://g.example/b\n", true, "\nios：https://i.example/a"},
      {"https://i.example/\x1b[2J|NON", true, ""},
      {std::string("https://i.example/a\0b|NON", 26), true, ""},
      {"https://i.example/\x7f|NON", true, ""},
      {"https://i.example/\xc2\x85|NON", true, ""},  // U+0085, next line
      {"https://i.example/\xc2\x9f|NON", true, ""},
      {"https://i.example/\xc2\xa0|NON", true, "\nios：https://i.example/\xc2\xa0"},  // no control
      {"NON|NON", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.body + "\"");
    g->online.execGetHttpRequestGetTweetURL();  // empties the text before asking
    EXPECT_EQ(g->online.tweetUrlText, "");
    const engine::HttpResponse r = answer(c.body, c.ok);
    g->online.responceGetTweetURL(http(), &r);
    EXPECT_EQ(g->online.tweetUrlText, c.text);
  }
  frame();  // the requests sent above fail and change nothing
  EXPECT_EQ(g->online.tweetUrlText, "");
  const engine::HttpResponse r = answer("NON|https://g.example/b");
  g->online.responceGetTweetURL(http(), &r);
  EXPECT_EQ(g->sharing.menuTweetText(), " #ズミロ #トヴァヌ\n\nAndroid：https://g.example/b\nHP→" +
                                            neko::CommonItem::sharedCommonItem().homeUrl);
}

TEST_F(Online, OnlyTheReviewAnswerOneKeepsTheReviewItem) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  struct Case {
    std::string body;
    bool ok;
    int reviewDone;
  };
  const Case cases[] = {{"1", true, 0},     {" 1", true, 1}, {"1\n", true, 1}, {"0", true, 1},
                        {"error", true, 1}, {"", true, 1},   {"1", false, 1},  {"11", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.body + "\"" + (c.ok ? "" : " (failed)"));
    g->online.reviewDone = c.reviewDone == 0 ? 1 : 0;
    const engine::HttpResponse r = answer(c.body, c.ok);
    g->online.onHttpRequestCompletedGetRevFlg(http(), &r);
    EXPECT_EQ(g->online.reviewDone, c.reviewDone);
  }
  g->online.reviewDone = 0;
  g->online.onHttpRequestCompletedGetRevFlg(http(), nullptr);
  EXPECT_EQ(g->online.reviewDone, 1);
}

}  // namespace
}  // namespace online_test
