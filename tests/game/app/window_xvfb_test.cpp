// The game in its real desktop window, under a virtual X display (Xvfb) started by the test:
// a prepared save (tour done, every cat kind met, one gimmick, some food), the logo hands over, a
// click through the window's event path opens the food window, F12 and the remote-control
// screenshot save the frame, Escape closes the window, and closing the game writes the time it
// left. The pictures are checked for real content, tolerantly: the board's colours where the board
// is, the HUD's text where the money is, the food window where it opens.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/services/image.h"
#include "engine/services/store.h"
#include "tests/x_window_titles.h"
#include "tests/xvfb_window.h"

namespace engine::testing {
namespace {

class GameWindowXvfbTest : public XvfbWindowFixture {
 public:
  GameWindowXvfbTest() : XvfbWindowFixture(NEKO_GAME_BINARY, "nekoyashiki") {}

 protected:
  // A player's save: the tour done, every cat kind met, one gimmick, some food.
  bool prepareSave() {
    KeyValueStore store;
    if (!store.open((dir_ / "data" / "save.sqlite").string())) return false;
    store.setIntegerForKey("TUTORIAL", 1);
    store.setIntegerForKey("MONEY", 12345);
    store.setIntegerForKey("ESA", 3);
    store.setIntegerForKey("S0SIKAKE0", 1);
    // Every kind already met: no new-cat window comes up over the board.
    for (int k = 0; k < 20; ++k) store.setIntegerForKey("NEKOON" + std::to_string(k), 1);
    return store.flush();
  }

  // The title of the game's window as the X server has it ("" when no window is named so).
  static std::string gameWindowTitle(const std::string& display) {
    for (const std::string& t : xWindowTitles(display)) {
      if (t.rfind("nekoyashiki", 0) == 0) return t;
    }
    return "";
  }

  // Waits until the game's window title is `want`; the last title seen otherwise.
  static std::string waitTitle(const std::string& display, const std::string& want,
                               double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    std::string seen = gameWindowTitle(display);
    while (seen != want && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      seen = gameWindowTitle(display);
    }
    return seen;
  }
};

TEST_F(GameWindowXvfbTest, PlaysInARealWindow) {
  const std::string xvfb = findXvfb();
  if (xvfb.empty()) {
    if (std::getenv("CI") != nullptr)
      FAIL() << "Xvfb is missing: scripts/install-deps installs xvfb";
    GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
  }
  ASSERT_TRUE(prepareSave());
  const std::string display = startXvfb(xvfb);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  ASSERT_TRUE(startGame(display));

  // The logo hands over to the game; with no server the date wait ends at once.
  ASSERT_TRUE(waitState(
      [](const json& s) {
        return s.value("scene", "") == "game" && s["state"].value("busyFlg", true) == false;
      },
      120))
      << "the game scene never came";
  // A save that is written: the title is the game's name alone.
  EXPECT_EQ(gameWindowTitle(display), "nekoyashiki");
  const json nodes = ask({{"cmd", "nodes"}})["nodes"];
  const json* board = findNode(nodes, "image", "back/Game1.png");
  const json* money = findNode(nodes, "member", "moneyLabel");
  const json* gimmick = findNode(nodes, "tag", 1000);
  const json* foodWin = findNode(nodes, "member", "esaWin");
  ASSERT_TRUE(board && money && gimmick && foodWin);

  json answer;
  const Image before = screenshot("before.png", &answer);
  ASSERT_GT(before.width(), 0);
  EXPECT_EQ(answer["size"], json::array({before.width(), before.height()}));
  const double scale = before.width() / 480.0;
  // The board: its picture's colours, give or take the figures on it.
  Image boardPicture;
  ASSERT_TRUE(boardPicture.load(std::string(NEKO_ASSET_DIR) + "/back/Game1.png"));
  const Rgb want = pictureColour(boardPicture);
  const Rgb seen = meanColour(before, (*board)["box"], scale, 0.8);
  EXPECT_NEAR(seen.r, want.r, 30);
  EXPECT_NEAR(seen.g, want.g, 30);
  EXPECT_NEAR(seen.b, want.b, 30);
  // The money label's text is drawn in its colour.
  EXPECT_GE(pixelsNear(before, (*money)["box"], scale, (*money)["color"], 40), 20);

  // No flyer stands over the board (the state tells, so that scripts can click one away).
  EXPECT_EQ(ask({{"cmd", "state"}}).value("flyer", true), false);
  // A click on the gimmick, through the window's mouse events, opens the food window.
  const json box = (*gimmick)["box"];
  EXPECT_EQ(ask({{"cmd", "click"},
                 {"x", box[0].get<double>() + box[2].get<double>() / 2},
                 {"y", box[1].get<double>() + box[3].get<double>() / 2}})
                .value("ok", false),
            true);
  ASSERT_TRUE(waitState([](const json& s) { return s["state"].value("windowOpen", false); }, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // its pop-in
  EXPECT_EQ(ask({{"cmd", "key"}, {"key", "f12"}}).value("ok", false), true);
  const Image open = screenshot("open.png");
  const json winBox = ask({{"cmd", "nodes"}})["nodes"];
  const json* win = findNode(winBox, "member", "esaWin");
  ASSERT_TRUE(win && (*win)["shown"] == true);
  const Rgb a = meanColour(before, (*win)["box"], scale, 0.6);
  const Rgb b = meanColour(open, (*win)["box"], scale, 0.6);
  EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 30)
      << "the food window does not show";

  // Escape acts as the window's "NO".
  EXPECT_EQ(ask({{"cmd", "key"}, {"key", "escape"}}).value("ok", false), true);
  EXPECT_TRUE(waitState([](const json& s) { return !s["state"].value("windowOpen", true); }, 10));

  // Closing the window: a clean exit that saves the moment the game was left.
  EXPECT_EQ(ask({{"cmd", "quit"}}).value("ok", false), true);
  EXPECT_EQ(game_.waitExit(60), std::optional<int>(0));

  const fs::path shot = dir_ / "data" / "screenshots" / "screenshot-0001.png";
  Image f12;
  EXPECT_TRUE(f12.load(shot.string())) << shot;
  EXPECT_EQ(f12.width(), before.width());
  KeyValueStore store;
  ASSERT_TRUE(store.open((dir_ / "data" / "save.sqlite").string()));
  EXPECT_GT(store.getDoubleForKey("BEFOREFOREGROUND", 0), 1e9);
}

// A save the player may read but not write is played as it stands, and the window's title
// says that progress is not being saved for as long as that lasts: once the save can be
// written, the next save writes it and the warning goes.
TEST_F(GameWindowXvfbTest, TheTitleWarnsWhileTheSaveCannotBeWritten) {
  const std::string xvfb = findXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
  ASSERT_TRUE(prepareSave());
  const fs::path data = dir_ / "data";
  const fs::path save = data / "save.sqlite";
  ASSERT_FALSE(fs::exists(save.string() + "-wal"));
  ::chmod(dir_.c_str(), 0755);
  ::chmod(data.c_str(), 0555);
  ::chmod(save.c_str(), 0444);
  const std::string display = startXvfb(xvfb);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  ASSERT_TRUE(startGame(display, true));
  ASSERT_TRUE(waitState(
      [](const json& s) {
        return s.value("scene", "") == "game" && s["state"].value("busyFlg", true) == false;
      },
      120))
      << "the game scene never came";
  // The save, loaded (and what visitors paid since), not a new player's first run.
  const json state = ask({{"cmd", "state"}})["state"];
  EXPECT_GE(state.value("money", 0), 12345);
  EXPECT_EQ(state.value("tutorialFlg", true), false);

  const std::string warning = "nekoyashiki (progress is not being saved)";
  EXPECT_EQ(waitTitle(display, warning, 10), warning);

  // The folder and the file become the player's: the next fee's save writes them.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(save.c_str(), 65534, 65534), 0);
  }
  ::chmod(data.c_str(), 0755);
  ::chmod(save.c_str(), 0644);
  EXPECT_EQ(waitTitle(display, "nekoyashiki", 60), "nekoyashiki");

  EXPECT_EQ(ask({{"cmd", "quit"}}).value("ok", false), true);
  EXPECT_EQ(game_.waitExit(60), std::optional<int>(0));
  KeyValueStore store;
  ASSERT_TRUE(store.open(save.string()));
  EXPECT_GT(store.getIntegerForKey("MONEY", 0), 12345);  // the fees paid, saved
  EXPECT_GT(store.getDoubleForKey("BEFOREFOREGROUND", 0), 1e9);
}

}  // namespace
}  // namespace engine::testing
