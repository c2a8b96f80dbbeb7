// Answers and captures belong to the scene that asked: a game scene replaced while a request
// or a capture is under way is never called after it is freed (the sanitizer build would
// catch the use), and what the answer would have done does not happen.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "online_fixture.h"

namespace online_test {
namespace {

TEST_F(Online, ADateAnswerForAReplacedSceneIsDroppedUnrun) {
  server_test::TestServer server;
  server.answer("/getDate.php", "20240501|120000");
  useServer(server);
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);

  server.hang("/getDate.php");
  http().setHold(true);
  neko::CommonItem::sharedCommonItem().foregroundFlg = 1;
  frame();  // the request is in flight
  ASSERT_TRUE(g->flags.busyFlg);
  engine::Director::getInstance().replaceScene(engine::Scene::create());
  frame();  // the game scene goes
  game_ = nullptr;
  ASSERT_EQ(neko::runningGameScene(), nullptr);

  // Had the answer reached the freed scene it would pay this present.
  store().setIntegerForKey("PRESENT", 1);
  EXPECT_TRUE(store().flush());
  server.release();
  http().waitIdle();
  http().setHold(false);
  frame();
  EXPECT_EQ(saved("PRESENT"), 1);
  EXPECT_EQ(ofType(events("http_done"), "http_done").size(), 1u) << "the answer did come";
}

TEST_F(Online, ARewardDateAnswerForAReplacedSceneIsDroppedUnrun) {
  server_test::TestServer server;
  server.answer("/getDate.php", "20240501|120000");
  useServer(server);
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  g->flags.windowOpen = true;
  g->hud.winMask->setVisible(true);
  g->shop.tapShop(nullptr);
  g->shop.tapSonota(nullptr);
  g->rewards.tapSonotaItem(1);  // the speed-up flyer
  run(kPopIn);
  ASSERT_TRUE(g->rewards.dougaYesBtn->isVisible());

  server.hang("/getDate.php");
  http().setHold(true);
  g->rewards.tapDougaYes(nullptr);
  ASSERT_TRUE(g->flags.dougaPlaying);
  allEvents();
  engine::Director::getInstance().replaceScene(engine::Scene::create());
  frame();  // the game scene goes
  game_ = nullptr;
  ASSERT_EQ(neko::runningGameScene(), nullptr);

  // Had the answer reached the freed scene it would stamp the flyer and show the interstitial.
  server.release();
  http().waitIdle();
  http().setHold(false);
  frame();
  EXPECT_EQ(store().getStringForKey("INSENTD1DT", "absent"), "absent");
  const auto evs = allEvents();
  EXPECT_EQ(ofType(evs, "http_done").size(), 1u) << "the answer did come";
  EXPECT_TRUE(ofType(evs, "native").empty());
}

TEST_F(Online, ACaptureForAReplacedSceneIsDroppedUnrun) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  g->flags.newNekoWinOpen = true;  // the tweet button stands on the new-cat window
  g->sharing.tapNewNekoTwitter(nullptr);
  ASSERT_TRUE(g->flags.busyFlg);
  engine::Director::getInstance().replaceScene(engine::Scene::create());
  game_ = nullptr;
  frame();  // the scene goes before the frame is drawn and captured
  frame();
  const auto evs = allEvents();
  EXPECT_EQ(ofType(evs, "capture").size(), 1u);
  EXPECT_TRUE(ofType(evs, "native").empty()) << "no tweet from a scene that is gone";
}

}  // namespace
}  // namespace online_test
