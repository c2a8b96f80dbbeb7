// The game in its real desktop window, under a virtual X display (Xvfb) started by the test:
// a prepared save (tour done, every cat kind met, one gimmick, some food), the logo hands over, a click through
// the window's event path opens the food window, F12 and the remote-control screenshot save
// the frame, Escape closes the window, and closing the game writes the time it left.
// The pictures are checked for real content, tolerantly: the board's colours where the board
// is, the HUD's text where the money is, the food window where it opens.
//
// The game runs with ASAN_OPTIONS=detect_leaks=0 in the sanitizer build: X11 and the
// system's graphics libraries keep allocations until exit, which is no fault of ours.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/image.h"
#include "engine/services/store.h"
#include "x_window_titles.h"

namespace engine::testing {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string findXvfb() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string p = std::string(dir) + "/Xvfb";
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return "";
}

// A child process with its pid; stopped (TERM, then KILL) when the object goes.
struct Child {
  pid_t pid = -1;
  int in = -1;   // our end of its stdin
  int out = -1;  // our end of its stdout
  std::string pending;

  ~Child() { stop(); }

  void stop() {
    if (in >= 0) ::close(in);
    in = -1;
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      for (int i = 0; i < 100 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
    pid = -1;
    if (out >= 0) ::close(out);
    out = -1;
  }

  // One line from its stdout, or nothing after `seconds`.
  std::optional<std::string> readLine(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
      if (size_t nl = pending.find('\n'); nl != std::string::npos) {
        std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd p{out, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[65536];
      const ssize_t n = ::read(out, buf, sizeof buf);
      if (n <= 0) return std::nullopt;
      pending.append(buf, static_cast<size_t>(n));
    }
  }

  // Exit status after `seconds`, or nothing.
  std::optional<int> waitExit(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }
};

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// The mean colour of a box in scene points [left, bottom, width, height] (inner part only).
Rgb meanColour(const Image& img, const json& box, double scale, double inner) {
  const double cx = box[0].get<double>() + box[2].get<double>() / 2;
  const double cy = box[1].get<double>() + box[3].get<double>() / 2;
  const double hw = box[2].get<double>() * inner / 2;
  const double hh = box[3].get<double>() * inner / 2;
  const int x0 = std::max(0, static_cast<int>((cx - hw) * scale));
  const int x1 = std::min(img.width(), static_cast<int>((cx + hw) * scale));
  // Scene y runs up from the bottom; image rows run down from the top.
  const int y0 = std::max(0, static_cast<int>(img.height() - (cy + hh) * scale));
  const int y1 = std::min(img.height(), static_cast<int>(img.height() - (cy - hh) * scale));
  Rgb sum;
  long n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = &img.pixels()[(static_cast<size_t>(y) * img.width() + x) * 4];
      sum.r += p[0];
      sum.g += p[1];
      sum.b += p[2];
      ++n;
    }
  }
  if (n == 0) return {};
  return {sum.r / n, sum.g / n, sum.b / n};
}

// Pixels of a box within `tolerance` (per channel) of a colour.
int pixelsNear(const Image& img, const json& box, double scale, const json& colour, int tolerance) {
  const int x0 = std::max(0, static_cast<int>(box[0].get<double>() * scale));
  const int x1 = std::min(img.width(), static_cast<int>((box[0].get<double>() + box[2].get<double>()) * scale));
  const int y0 = std::max(0, static_cast<int>(img.height() - (box[1].get<double>() + box[3].get<double>()) * scale));
  const int y1 = std::min(img.height(), static_cast<int>(img.height() - box[1].get<double>() * scale));
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = &img.pixels()[(static_cast<size_t>(y) * img.width() + x) * 4];
      bool near = true;
      for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - colour[c].get<int>()) <= tolerance;
      n += near;
    }
  }
  return n;
}

// The mean colour of a picture's opaque pixels.
Rgb pictureColour(const Image& img) {
  Rgb sum;
  long n = 0;
  for (size_t i = 0; i + 3 < img.pixels().size(); i += 4) {
    if (img.pixels()[i + 3] < 250) continue;
    sum.r += img.pixels()[i];
    sum.g += img.pixels()[i + 1];
    sum.b += img.pixels()[i + 2];
    ++n;
  }
  if (n == 0) return {};
  return {sum.r / n, sum.g / n, sum.b / n};
}

const json* findNode(const json& nodes, const std::string& key, const json& value) {
  for (const json& n : nodes) {
    if (n.contains(key) && n[key] == value) return &n;
  }
  return nullptr;
}

class WindowXvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("neko_xvfb_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override {
    game_.stop();
    xvfb_.stop();
    if (!HasFailure() && std::getenv("NEKO_KEEP_XVFB") == nullptr) {
      std::error_code ec;
      fs::remove_all(dir_, ec);
    } else {
      std::fprintf(stderr, "kept %s (the game's log is game.log)\n", dir_.c_str());
    }
  }

  // Starts Xvfb on a display number it picks itself; returns ":N" or "".
  std::string startXvfb(const std::string& xvfb) {
    int fds[2];
    if (::pipe(fds) != 0) return "";
    xvfb_.pid = ::fork();
    if (xvfb_.pid == 0) {
      ::close(fds[0]);
      const int devnull = ::open("/dev/null", O_RDWR);
      ::dup2(devnull, 0);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      const std::string fd = std::to_string(fds[1]);
      ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1280x24",
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    xvfb_.out = fds[0];
    const std::optional<std::string> number = xvfb_.readLine(20);
    if (!number || number->empty()) return "";
    return ":" + *number;
  }

  // The game runs as "nobody" when `unprivileged` and the tests run as root (root may write
  // every file, a player may not).
  bool startGame(const std::string& display, bool unprivileged = false) {
    int toGame[2];
    int fromGame[2];
    if (::pipe(toGame) != 0 || ::pipe(fromGame) != 0) return false;
    const std::string log = (dir_ / "game.log").string();
    const std::string data = (dir_ / "data").string();
    game_.pid = ::fork();
    if (game_.pid == 0) {
      ::dup2(toGame[0], 0);
      ::dup2(fromGame[1], 1);
      const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, 2);
      for (int fd : {toGame[0], toGame[1], fromGame[0], fromGame[1], err}) ::close(fd);
      ::setenv("DISPLAY", display.c_str(), 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::unsetenv("SDL_VIDEODRIVER");
      ::unsetenv("WAYLAND_DISPLAY");
      ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      if (unprivileged && ::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        ::_exit(126);
      }
      ::execl(NEKO_GAME_BINARY, "nekoyashiki", "--data", data.c_str(), "--control",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(toGame[0]);
    ::close(fromGame[1]);
    game_.in = toGame[1];
    game_.out = fromGame[0];
    return game_.pid > 0;
  }

  // Sends one control line and reads its answer.
  json ask(const json& command, double seconds = 60) {
    const std::string line = command.dump() + "\n";
    if (::write(game_.in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      ADD_FAILURE() << "the game does not take commands: " << command.dump();
      return json();
    }
    const std::optional<std::string> answer = game_.readLine(seconds);
    if (!answer) {
      ADD_FAILURE() << "no answer to " << command.dump();
      return json();
    }
    return json::parse(*answer, nullptr, false);
  }

  // Asks for the state until `ready` holds; false after `seconds`.
  template <class Ready>
  bool waitState(Ready ready, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      const json s = ask({{"cmd", "state"}});
      if (s.is_discarded() || s.is_null()) return false;
      if (ready(s)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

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
  static std::string waitTitle(const std::string& display, const std::string& want, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    std::string seen = gameWindowTitle(display);
    while (seen != want && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      seen = gameWindowTitle(display);
    }
    return seen;
  }

  Image screenshot(const std::string& name, json* answer = nullptr) {
    const std::string path = (dir_ / name).string();
    const json a = ask({{"cmd", "screenshot"}, {"path", path}});
    if (answer != nullptr) *answer = a;
    Image img;
    EXPECT_EQ(a.value("ok", false), true) << a.dump();
    EXPECT_TRUE(img.load(path)) << path;
    return img;
  }

  fs::path dir_;
  Child xvfb_;
  Child game_;
};

TEST_F(WindowXvfbTest, PlaysInARealWindow) {
  const std::string xvfb = findXvfb();
  if (xvfb.empty()) {
    if (std::getenv("CI") != nullptr) FAIL() << "Xvfb is missing: scripts/install-deps installs xvfb";
    GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
  }
  ASSERT_TRUE(prepareSave());
  const std::string display = startXvfb(xvfb);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  ASSERT_TRUE(startGame(display));

  // The logo hands over to the game; with no server the date wait ends at once.
  ASSERT_TRUE(waitState([](const json& s) {
    return s.value("scene", "") == "game" && s["state"].value("busyFlg", true) == false;
  }, 120)) << "the game scene never came";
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
TEST_F(WindowXvfbTest, TheTitleWarnsWhileTheSaveCannotBeWritten) {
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
  ASSERT_TRUE(waitState([](const json& s) {
    return s.value("scene", "") == "game" && s["state"].value("busyFlg", true) == false;
  }, 120)) << "the game scene never came";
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

// The program driving the window goes away: its next answer finds no reader, and the window
// closes as at "quit" (saved, exit 0) instead of dying of SIGPIPE.
TEST_F(WindowXvfbTest, AReaderThatGoesAwayClosesTheWindowLikeQuit) {
  const std::string xvfb = findXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
  const std::string display = startXvfb(xvfb);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  ASSERT_TRUE(startGame(display));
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
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace engine::testing
