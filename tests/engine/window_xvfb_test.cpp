// The desktop window on the engine alone, under a virtual X display (Xvfb) started by the
// test, with an application of its own (window_app/main.cpp: one button, one layer that takes
// the back key): clicks reach the button through the window's mouse events, Escape is the
// back key, F12 and the control's screenshot write the frame, and quitting sends the
// application to the background before a clean exit.
#include <gtest/gtest.h>

#include "engine/services/image.h"
#include "tests/xvfb_window.h"

namespace engine::testing {
namespace {

class WindowXvfbTest : public XvfbWindowFixture {
 public:
  WindowXvfbTest()
      : XvfbWindowFixture(NEKO_WINDOW_APP, "engine_window_app",
                          {"--assets", std::string(NEKO_TEST_DATA_DIR) + "/core"}) {}

  void startWindow() {
    const std::string xvfb = findXvfb();
    if (xvfb.empty()) {
      if (std::getenv("CI") != nullptr)
        FAIL() << "Xvfb is missing: scripts/install-deps installs xvfb";
      GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    }
    const std::string display = startXvfb(xvfb);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    ASSERT_TRUE(startGame(display));
    ASSERT_TRUE(waitState([](const json& s) { return s.value("scene", "") == "window-app"; }, 60))
        << "the application never ran";
  }
};

TEST_F(WindowXvfbTest, ClicksKeysAndScreenshotsReachTheApplication) {
  startWindow();
  if (IsSkipped() || HasFatalFailure()) return;
  const json nodes = ask({{"cmd", "nodes"}})["nodes"];
  const json* button = findNode(nodes, "handler", "tapButton");
  ASSERT_NE(button, nullptr);
  const json box = (*button)["box"];
  // 40 pixels wide is 20 points at content scale 2, drawn four times its size.
  EXPECT_NEAR(box[2].get<double>(), 80, 1);

  json answer;
  const Image shot = screenshot("shot.png", &answer);
  ASSERT_GT(shot.width(), 0);
  EXPECT_EQ(answer["size"], json::array({shot.width(), shot.height()}));
  // The button's picture where the button is; the window's clear colour around it.
  Image picture;
  ASSERT_TRUE(picture.load(std::string(NEKO_TEST_DATA_DIR) + "/core/wide.png"));
  const double scale = shot.width() / 480.0;
  const Rgb want = pictureColour(picture);
  const Rgb seen = meanColour(shot, box, scale, 0.8);
  EXPECT_NEAR(seen.r, want.r, 30);
  EXPECT_NEAR(seen.g, want.g, 30);
  EXPECT_NEAR(seen.b, want.b, 30);

  // A click inside the button, through the window's mouse events; one outside it.
  const double cx = box[0].get<double>() + box[2].get<double>() / 2;
  const double cy = box[1].get<double>() + box[3].get<double>() / 2;
  EXPECT_EQ(ask({{"cmd", "click"}, {"x", cx}, {"y", cy}}).value("ok", false), true);
  EXPECT_EQ(ask({{"cmd", "click"}, {"x", 20}, {"y", 20}}).value("ok", false), true);
  EXPECT_TRUE(waitState([](const json& s) { return s["state"].value("clicks", 0) == 1; }, 10));
  // Escape is the back key, offered to the running scene's layers.
  EXPECT_EQ(ask({{"cmd", "key"}, {"key", "escape"}}).value("ok", false), true);
  EXPECT_TRUE(waitState([](const json& s) { return s["state"].value("backs", 0) == 1; }, 10));
  // F12 saves the next frame in the writable directory.
  EXPECT_EQ(ask({{"cmd", "key"}, {"key", "f12"}}).value("ok", false), true);
  const json last = ask({{"cmd", "state"}});
  EXPECT_EQ(last["state"].value("clicks", 0), 1);
  EXPECT_EQ(last["state"].value("backgrounds", -1), 0);

  EXPECT_EQ(ask({{"cmd", "quit"}}).value("ok", false), true);
  EXPECT_EQ(game_.waitExit(60), std::optional<int>(0));
  Image f12;
  const fs::path saved = dir_ / "data" / "screenshots" / "screenshot-0001.png";
  EXPECT_TRUE(f12.load(saved.string())) << saved;
  EXPECT_EQ(f12.width(), shot.width());
}

// The program driving the window goes away: its next answer finds no reader, and the window
// closes as at "quit" (saved, exit 0) instead of dying of SIGPIPE.
TEST_F(WindowXvfbTest, AReaderThatGoesAwayClosesTheWindowLikeQuit) {
  startWindow();
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_TRUE(ask({{"cmd", "state"}}).value("ok", false));
  ::close(game_.out);
  game_.out = -1;
  const std::string line = json{{"cmd", "state"}}.dump() + "\n";
  ASSERT_EQ(::write(game_.in, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 600 && done == 0; ++i) {
    done = ::waitpid(game_.pid, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(done, game_.pid) << "the window did not close";
  game_.pid = -1;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal "
                                 << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace engine::testing
