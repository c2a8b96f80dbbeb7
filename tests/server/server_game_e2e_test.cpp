// The game, headless through its driver, against the real server with the example config:
// every start-up request is answered, the date ends the wait, the banner reaches the scene,
// and a release count raised by a config reload shows the new-app badge at the next start.
#include <gtest/gtest.h>

#include <regex>

#include "tests/game/driver_run.h"
#include "tests/server/server_process.h"

namespace fs = std::filesystem;

namespace {

using driver_test::DriverRun;
using server_test::ServerProcess;

class GameAgainstServer : public DriverRun {};

// The banner sprite in a `nodes` answer, or nullptr.
const nlohmann::json* bannerNode(const nlohmann::json& nodes) {
  return driver_test::findNode(nodes, [](const nlohmann::json& n) {
    return n.value("tag", -1) == 999 && n.value("type", "") == "sprite";
  });
}

TEST_F(GameAgainstServer, EveryStartUpAnswerReachesTheGame) {
  // The example config and its banner, in a folder of the test's own (the reload edits it).
  const fs::path example = fs::path(NEKO_SERVER_BANNER).parent_path().parent_path();
  const fs::path srv = root_ / "srv";
  fs::create_directories(srv / "banner");
  fs::copy_file(example / "config.json", srv / "config.json");
  fs::copy_file(example / "banner" / "nekoyashiki.png", srv / "banner" / "nekoyashiki.png");

  ServerProcess server({"--config", (srv / "config.json").string(), "--listen", "127.0.0.1:0",
                        "--clock", "20261224|213005"});
  const int port = server.waitListening();
  ASSERT_GT(port, 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";

  {
    auto game = session({"--server", url});
    game->send(R"({"cmd":"step","seconds":4})");
    const nlohmann::json answer = game->send(R"({"cmd":"state"})");
    ASSERT_EQ(answer.value("scene", ""), "game");
    const nlohmann::json& state = answer["state"];
    // The date answer arrived and ended the wait.
    EXPECT_EQ(state["busyFlg"], false);
    EXPECT_EQ(state["noDateFlg"], false);
    // The banner chain: its URLs, then the picture in the scene (hidden until the menu opens).
    EXPECT_EQ(state["bannerDone"], true);
    EXPECT_EQ(state["bannerImgUrl"], url + "banner/nekoyashiki.png");
    EXPECT_EQ(state["bannerLinkUrl"], "https://nekoyashiki.example/apps/yoichi/");
    const nlohmann::json nodes = game->send(R"({"cmd":"nodes"})")["nodes"];
    const nlohmann::json* banner = bannerNode(nodes);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ((*banner)["box"][2], 440);
    EXPECT_EQ((*banner)["box"][3], 70);
    // The tweet links, the review offer, the release count (a first run shows no badge).
    EXPECT_EQ(state["tweetUrlText"],
              "\nios：https://apps.apple.com/jp/app/id1234567890"
              "\nAndroid：https://play.google.com/store/apps/details?id=jp.nekoyashiki.game");
    EXPECT_EQ(state["reviewDone"], 0);
    EXPECT_EQ(state["newReleaseCnt"], 7);
    EXPECT_EQ(state["newReleaseFlg"], false);
    EXPECT_EQ(game->send(R"({"cmd":"store"})")["store"]["APPCNT"], 7);
    EXPECT_EQ(game->finish(), 0);
  }
  // The server saw each request once, and answered each.
  for (const char* line :
       {"GET /getNewRelease.php?osid=1&aid=12 200 1 ", "GET /getBannerURL.php?osid=1&aid=12 200 ",
        "GET /banner/nekoyashiki.png 200 ", "GET /getTweetURL.php?osid=1&aid=12 200 ",
        "GET /getRevFlg.php?aid=12 200 1 ", "GET /getDate.php 200 15 "}) {
    EXPECT_TRUE(server.waitFor(line)) << line << "\n" << server.out();
  }

  // A new release, announced by a reload: the next start shows the badge.
  std::string config = server_test::fileBytes(srv / "config.json");
  const size_t at = config.find("\"release_count\": 7");
  ASSERT_NE(at, std::string::npos);
  config.replace(at, 18, "\"release_count\": 8");
  server_test::writeFile(srv / "config.json", config);
  const size_t mark = server.err().size();
  server.signal(SIGHUP);
  ASSERT_TRUE(server.waitForErr("config reloaded", server_test::Millis(10000), mark));
  auto again = session({"--server", url});
  again->send(R"({"cmd":"step","seconds":4})");
  const nlohmann::json state = again->send(R"({"cmd":"state"})")["state"];
  EXPECT_EQ(state["newReleaseCnt"], 8);
  EXPECT_EQ(state["newReleaseFlg"], true);
  EXPECT_EQ(again->finish(), 0);
}

}  // namespace
