// A monkey soak through the built binary in driver mode: a random player taps shown buttons
// and the board, drags, leaves for the background and comes back, jumps the device clock
// forward and back, while the game server goes down and comes up again. It must never crash,
// never be stuck (whenever no date request is pending, one of the shown buttons acts on a
// tap within the HTTP timeout plus the longest animation), and its resident memory must stay
// flat after the first hour. NEKO_SOAK_SECONDS sets the game time (30 minutes by default;
// `make soak` runs seven days under ASan and UBSan). Prints the memory curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_run.h"
#include "process_memory.h"
#include "test_server.h"

namespace {

using driver_test::boundQuarantine;
using driver_test::kSanitizerSlackKb;
using driver_test::rssKb;

using driver_test::centre;
using nlohmann::json;

constexpr int kTimeoutS = 2;
// The HTTP timeout plus the longest wait a tap may meet (the tweet's 1-s wait, a pop-in, a
// level-up's show), in frames.
constexpr int kActWithinFrames = (kTimeoutS + 3) * 60;

double soakSeconds() {
  const char* v = std::getenv("NEKO_SOAK_SECONDS");
  return v != nullptr && std::atof(v) > 0 ? std::atof(v) : 1800;
}

// The shown buttons: handler and centre.
std::vector<std::pair<std::string, json>> shownButtons(const json& nodes) {
  std::vector<std::pair<std::string, json>> out;
  for (const json& n : nodes) {
    if (n.value("type", "") == "menuitem" && n.value("shown", false) && n.contains("handler")) {
      out.push_back({n["handler"].get<std::string>(), centre(n)});
    }
  }
  return out;
}

// What a tap can change on screen: the shown nodes and their images.
std::set<std::string> look(const json& nodes) {
  std::set<std::string> out;
  for (const json& n : nodes) {
    if (n.value("shown", false)) {
      out.insert(std::to_string(n.value("id", 0ull)) + n.value("image", "") + n.value("text", ""));
    }
  }
  return out;
}

class Soak : public driver_test::DriverGame {
 protected:
  void startServer() {
    server_ = std::make_unique<server_test::TestServer>(port_);
    port_ = server_->port();
    server_->answer("/getNewRelease.php", "5");
    server_->answer("/getBannerURL.php", "|");
    server_->answer("/getTweetURL.php", "https://i.example/a|NON");
    server_->answer("/getRevFlg.php", "1");
    server_->answer("/getDate.php", "20240501|120000");
  }
  double stepFrames(int frames) {
    const json a = send(json{{"cmd", "step"}, {"frames", frames}});
    return a.value("time", 0.0);
  }
  // A tap on a shown button is acted on: the screen changes or a sound plays.
  bool probe(std::mt19937& rng) {
    const json n = nodes();
    std::vector<std::pair<std::string, json>> buttons = shownButtons(n);
    if (buttons.empty()) return true;  // the board alone: taps go to the board
    // The close buttons first (the topmost window's is among them), then the others.
    const auto others = std::stable_partition(buttons.begin(), buttons.end(), [](const auto& b) {
      return b.first.find("Close") != std::string::npos || b.first == "tapNoDataWin" ||
             b.first == "tapForeMGetClose" || b.first == "tapDougaNo" || b.first == "tapEsaNO" ||
             b.first == "tapNotBuy";
    });
    std::shuffle(others, buttons.end(), rng);
    // While a tap's lock holds (the tweet's 1-s wait) no button can act: the probe waits it
    // out instead of spending taps on it, within the same budget, so a lock that never lets
    // go still counts as stuck. Otherwise a round of buttons that takes about as long as
    // the lock (the tweet's tap, with the sound off, shows nothing) would come back to the
    // tweet each time the lock lets go and find every other button locked.
    size_t tapsMade = 0;
    for (int frames = 0; frames < kActWithinFrames; frames += 10) {
      if (state().value("tapLock", false)) {
        stepFrames(10);
        continue;
      }
      const std::set<std::string> before = look(nodes());
      events("sound");
      const auto& b = buttons[tapsMade++ % buttons.size()];
      send(json{{"cmd", "tap"}, {"x", b.second[0]}, {"y", b.second[1]}});
      history_.push_back("probe " + b.first);
      stepFrames(10);
      if (!events("sound").empty() || look(nodes()) != before) return true;
    }
    std::string shownList;
    for (const auto& b : buttons) shownList += b.first + " ";
    const json s = state();
    std::string flags;
    for (const char* f : {"tapLock", "windowOpen", "busyFlg", "dougaPlaying", "newNekoWinOpen",
                          "tutorialFlg", "levelUpPending", "bannerDone", "soundFlg"}) {
      flags += std::string(f) + "=" + s.value(f, json()).dump() + " ";
    }
    lastStuck_ = "shown buttons: " + shownList + "\nflags: " + flags + "\nlast actions:";
    for (const std::string& h : history_) lastStuck_ += " | " + h;
    return false;
  }

  std::unique_ptr<server_test::TestServer> server_;
  int port_ = 0;
  std::string lastStuck_;
  std::vector<std::string> history_;
};

TEST_F(Soak, ARandomPlayerNeverCrashesNeverSticksAndMemoryStaysFlat) {
  const double total = soakSeconds();
  std::mt19937 rng(20241225);
  startServer();
  std::vector<std::pair<std::string, int>> save = {{"TUTORIAL", 1}, {"MONEY", 2000000}};
  boundQuarantine();
  start(save, {"--server", server_->url(), "--http-timeout", std::to_string(kTimeoutS)});
  const pid_t pid = game_->pid();
  double gameTime = stepFrames(125);
  // Drawing (a tweet's screen capture) loads the pictures it shows once: draw every screen
  // first, so the memory curve shows growth, not the first drawing.
  const std::string shot = (root_ / "warm.png").string();
  send(json{{"cmd", "screenshot"}, {"path", shot}});
  for (const char* h : {"tapMenu", "tapShop", "tapKazari", "tapKanban", "tapSonota", "tapShopClose",
                        "tapZukan", "tapZukanClose", "tapMenuClose"}) {
    const json ns = nodes();
    const json* b = driver_test::byHandler(ns, h);
    if (!driver_test::shown(b)) continue;
    const json c = centre(*b);
    send(json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}});
    stepFrames(8);
    send(json{{"cmd", "screenshot"}, {"path", shot}});
  }
  double clock = 1700000000;
  int stuck = 0;
  int probes = 0;
  int taps = 0;
  int boardTaps = 0;
  int drags = 0;
  int breaks = 0;
  int jumps = 0;
  int serverFlips = 0;
  int busyFrames = 0;
  int worstBusyFrames = 0;
  std::vector<std::pair<double, long>> curve;  // game time, VmRSS kB
  curve.push_back({gameTime, rssKb(pid)});
  double nextSample = 600;
  while (gameTime < total) {
    const auto r = static_cast<unsigned>(rng() % 100);
    if (r < 30) {
      const std::vector<std::pair<std::string, json>> buttons = shownButtons(nodes());
      if (!buttons.empty()) {
        const auto& b = buttons[rng() % buttons.size()];
        send(json{{"cmd", "tap"}, {"x", b.second[0]}, {"y", b.second[1]}});
        history_.push_back("tap " + b.first);
        ++taps;
      }
    } else if (r < 40) {
      const auto x = static_cast<unsigned>(rng() % 480);
      const auto y = static_cast<unsigned>(rng() % 960);
      send(json{{"cmd", "tap"}, {"x", x}, {"y", y}});
      history_.push_back("board " + std::to_string(x) + "," + std::to_string(y));
      ++boardTaps;
    } else if (r < 46) {
      json p = json::array({rng() % 480, rng() % 960});
      send(json{{"cmd", "touch"}, {"phase", "began"}, {"points", json::array({p})}});
      for (int k = 0; k < 3; ++k) {
        stepFrames(2);
        p = json::array({rng() % 480, rng() % 960});
        send(json{{"cmd", "touch"}, {"phase", "moved"}, {"points", json::array({p})}});
      }
      send(json{{"cmd", "touch"}, {"phase", "ended"}, {"points", json::array({p})}});
      history_.push_back("drag");
      ++drags;
    } else if (r < 48) {
      send(json{{"cmd", "background"}});
      const double away = static_cast<double>(rng() % 7200);
      send(json{{"cmd", "step"}, {"seconds", away}});
      clock += away;
      send(json{{"cmd", "foreground"}});
      history_.push_back("break " + std::to_string(away));
      ++breaks;
    } else if (r < 50) {
      // The device clock jumps up to a day forward or back.
      clock += static_cast<double>(static_cast<int>(rng() % 172800) - 86400);
      if (clock < 0) clock = 0;
      send(json{{"cmd", "set_clock"}, {"epoch", clock}});
      history_.push_back("clock " + std::to_string(clock));
      ++jumps;
    } else if (r < 51) {
      if (server_ != nullptr) {
        server_.reset();
      } else {
        startServer();
      }
      history_.push_back(server_ ? "server up" : "server down");
      ++serverFlips;
    } else if (r < 56) {
      // An idle stretch: the game left running.
      gameTime = stepFrames(60 * static_cast<int>(10 + rng() % (total > 7200 ? 600 : 120)));
    } else {
      gameTime = stepFrames(1 + static_cast<int>(rng() % 120));
    }
    const json s = state();
    if (history_.size() > (std::getenv("NEKO_SOAK_TRACE") ? 400u : 12u))
      history_.erase(history_.begin());
    if (std::getenv("NEKO_SOAK_TRACE") != nullptr) {
      // Marks each action with whether a window is held open with none on show.
      const json ns = nodes();
      const auto b = shownButtons(ns);
      const bool bare = s.value("windowOpen", false) && b.size() == 1 && b[0].first == "tapMenu";
      std::string wins;
      for (const json& x : ns) {
        const std::string m = x.value("member", "");
        if (x.value("shown", false) && (m.find("Win") != std::string::npos || m == "winMask")) {
          wins += m + " ";
        }
      }
      if (!history_.empty()) {
        history_.back() += std::string(bare ? " [open, none shown]" : "") +
                           " {tl=" + s.value("tapLock", json()).dump() +
                           " wo=" + s.value("windowOpen", json()).dump() +
                           " lp=" + s.value("levelUpPending", json()).dump() + " " + wins + "}";
      }
    }
    if (s.value("busyFlg", false)) {
      busyFrames += 1;
      worstBusyFrames = std::max(worstBusyFrames, busyFrames);
    } else {
      busyFrames = 0;
      if (rng() % 20 == 0) {
        ++probes;
        if (!probe(rng)) {
          ++stuck;
          ADD_FAILURE() << "stuck at game time " << gameTime << ": no shown button acts\n"
                        << lastStuck_;
          if (stuck > 3) break;
        }
      }
    }
    if (gameTime >= nextSample) {
      curve.push_back({gameTime, rssKb(pid)});
      nextSample += total > 7200 ? 3600 : 600;
      // A long soak tells how far it got as it goes (a run cut short still has its curve).
      std::fprintf(stderr, "soak at %.0f s of game time: VmRSS %ld kB, stuck %d, probes %d\n",
                   gameTime, curve.back().second, stuck, probes);
    }
  }
  curve.push_back({gameTime, rssKb(pid)});

  std::printf(
      "soak game-time %.0f s taps %d board-taps %d drags %d breaks %d clock-jumps %d "
      "server-flips %d probes %d stuck %d worst-busy-commands %d\n",
      gameTime, taps, boardTaps, drags, breaks, jumps, serverFlips, probes, stuck, worstBusyFrames);
  std::printf("soak memory (game s: VmRSS kB):");
  for (const auto& [t, kb] : curve) std::printf(" %.0f:%ld", t, kb);
  std::printf("\n");
  EXPECT_EQ(stuck, 0);
  EXPECT_LT(worstBusyFrames, 20) << "a date request kept the game busy";
  // Flat after the first hour (or, in a shorter soak, after its first sample).
  long base = curve.size() > 1 ? curve[1].second : curve[0].second;
  for (const auto& [t, kb] : curve) {
    if (t >= 3600 && total > 7200) {
      base = kb;
      break;
    }
  }
  EXPECT_LT(curve.back().second - base, 32 * 1024 + kSanitizerSlackKb) << "resident memory grew";
}

}  // namespace
