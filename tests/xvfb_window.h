#pragma once
// A program in its real desktop window under a virtual X display (Xvfb) started by the test,
// driven through its control lines (--control): the processes, the lines, and the colour
// measures the window tests check pictures with.
//
// The program runs with ASAN_OPTIONS=detect_leaks=0 in the sanitizer build: X11 and the
// system's graphics libraries keep allocations until exit, which is no fault of ours.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

namespace engine::testing {

using json = nlohmann::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline std::string findXvfb() {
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
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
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
inline Rgb meanColour(const Image& img, const json& box, double scale, double inner) {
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
  const auto count = static_cast<double>(n);
  return {sum.r / count, sum.g / count, sum.b / count};
}

// Pixels of a box within `tolerance` (per channel) of a colour.
inline int pixelsNear(const Image& img, const json& box, double scale, const json& colour,
                      int tolerance) {
  const int x0 = std::max(0, static_cast<int>(box[0].get<double>() * scale));
  const int x1 = std::min(img.width(),
                          static_cast<int>((box[0].get<double>() + box[2].get<double>()) * scale));
  const int y0 = std::max(
      0, static_cast<int>(img.height() - (box[1].get<double>() + box[3].get<double>()) * scale));
  const int y1 =
      std::min(img.height(), static_cast<int>(img.height() - box[1].get<double>() * scale));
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
inline Rgb pictureColour(const Image& img) {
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
  const auto count = static_cast<double>(n);
  return {sum.r / count, sum.g / count, sum.b / count};
}

inline const json* findNode(const json& nodes, const std::string& key, const json& value) {
  for (const json& n : nodes) {
    if (n.contains(key) && n[key] == value) return &n;
  }
  return nullptr;
}

// A fixture that starts Xvfb and a program in a window under it with --control, and talks to
// it through the control lines. The program and its name come from the test.
class XvfbWindowFixture : public ::testing::Test {
 public:
  XvfbWindowFixture(std::string binary, std::string name, std::vector<std::string> args = {})
      : binary_(std::move(binary)), name_(std::move(name)), args_(std::move(args)) {}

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

  // The program runs as "nobody" when `unprivileged` and the tests run as root (root may
  // write every file, a player may not).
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
      std::vector<std::string> args{name_, "--data", data, "--control"};
      args.insert(args.end(), args_.begin(), args_.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(binary_.c_str(), argv.data());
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
  std::string binary_;
  std::string name_;
  std::vector<std::string> args_;  // after --data DIR --control
};

}  // namespace engine::testing
