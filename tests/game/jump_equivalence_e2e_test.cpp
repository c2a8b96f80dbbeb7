// Jumping over the frames in which nothing is due must not change the play. Two games in
// driver mode, one jumping (the default) and one running every frame (--every-frame), get
// the same random player line by line: taps on shown buttons and on the board, drags, breaks
// in the background, device clock jumps, the game server going down and coming up, idle
// stretches and screenshots. Every answer of the two must be the same: the state, the
// nodes (the walking cats' positions read in the middle of jumps), the saved store, the
// events, and the drawn screenshots byte for byte. NEKO_JUMP_CHECK_SECONDS sets the game time
// (two hours by default, ten minutes under the sanitizers, where the game that runs every
// frame is slow; `make soak` plays a week).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_run.h"
#include "test_server.h"

namespace {

using nlohmann::json;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kDefaultSeconds = 600;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr double kDefaultSeconds = 600;
#else
constexpr double kDefaultSeconds = 7200;
#endif
#else
constexpr double kDefaultSeconds = 7200;
#endif

double checkSeconds() {
  const char* v = std::getenv("NEKO_JUMP_CHECK_SECONDS");
  return v != nullptr && std::atof(v) > 0 ? std::atof(v) : kDefaultSeconds;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class JumpEquivalence : public driver_test::DriverRun {
 protected:
  void TearDown() override {
    for (auto* g : {&jumping_, &stepping_}) {
      if (*g != nullptr) {
        EXPECT_EQ((*g)->finish(), 0);
      }
    }
    DriverRun::TearDown();
  }

  std::unique_ptr<driver_test::DriverSession> start(const std::string& name,
                                                    const std::vector<std::string>& extra) {
    std::vector<std::string> args = {
        NEKO_GAME_BINARY, "--headless",     "--driver", "--data",   (root_ / name).string(),
        "--assets",       NEKO_ASSET_DIR,   "--seed",   "11",       "--clock",
        "1700000000",     "--http-timeout", "2",        "--server", server_->url()};
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<driver_test::DriverSession>(args, root_ / (name + "-stderr.txt"));
  }

  void startServer() {
    server_ = std::make_unique<server_test::TestServer>(port_);
    port_ = server_->port();
    server_->answer("/getNewRelease.php", "5");
    server_->answer("/getBannerURL.php", "|");
    server_->answer("/getTweetURL.php", "https://i.example/a|NON");
    server_->answer("/getRevFlg.php", "1");
    server_->answer("/getDate.php", "20240501|120000");
  }

  // An answer with the game's own data folder written the same for both, and the real time
  // a failed connection took (in the HTTP client's log line) left out.
  std::string plain(const json& answer, const std::string& name) {
    std::string text = answer.dump();
    const std::string folder = (root_ / name).string();
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
      text.replace(at, folder.size(), "DATA");
    }
    static const std::regex kRealTime("after [0-9]+ m(s|illiseconds)");
    return std::regex_replace(text, kRealTime, "after some time");
  }

  // Sends the line to both games; their answers must be the same. Returns the jumping one's.
  json both(const json& line) {
    const json a = jumping_->send(line.dump(), false);
    const json b = stepping_->send(line.dump(), false);
    const std::string ta = plain(a, "jumping");
    const std::string tb = plain(b, "stepping");
    if (ta != tb && mismatches_++ < 3) {
      size_t at = 0;
      while (at < ta.size() && at < tb.size() && ta[at] == tb[at]) ++at;
      const size_t from = at > 300 ? at - 300 : 0;
      ADD_FAILURE() << "after " << history_ << "\nthe answers to " << line.dump() << " differ at "
                    << at << ":\njumping:  " << ta.substr(from, 1500)
                    << "\nstepping: " << tb.substr(from, 1500);
    }
    return a;
  }

  void observe() {
    both(json{{"cmd", "state"}});
    both(json{{"cmd", "nodes"}});
    both(json{{"cmd", "store"}});
    both(json{{"cmd", "events"}});
  }

  void note(const std::string& what) {
    history_ += " | " + what;
    if (history_.size() > 600) history_.erase(0, history_.size() - 600);
  }

  std::unique_ptr<server_test::TestServer> server_;
  int port_ = 0;
  std::unique_ptr<driver_test::DriverSession> jumping_;
  std::unique_ptr<driver_test::DriverSession> stepping_;
  std::string history_;
  int mismatches_ = 0;
};

TEST_F(JumpEquivalence, ARandomPlayerSeesTheSameGameWithAndWithoutJumps) {
  const double total = checkSeconds();
  std::mt19937 rng(20270102);
  startServer();
  jumping_ = start("jumping", {});
  stepping_ = start("stepping", {"--every-frame"});
  for (const auto& [key, value] :
       std::vector<std::pair<std::string, int>>{{"TUTORIAL", 1}, {"MONEY", 2000000}}) {
    both(json{{"cmd", "store_set"}, {"key", key}, {"value", value}});
  }
  double clock = 1700000000;
  double gameTime = both(json{{"cmd", "step"}, {"frames", 125}}).value("time", 0.0);
  int shots = 0;
  while (gameTime < total && mismatches_ == 0) {
    const auto r = static_cast<unsigned>(rng() % 100);
    if (r < 30) {
      // A shown button, from the jumping game's nodes (the two are compared below).
      const json nodes = both(json{{"cmd", "nodes"}})["nodes"];
      std::vector<json> buttons;
      for (const json& n : nodes) {
        if (n.value("type", "") == "menuitem" && n.value("shown", false) && n.contains("handler")) {
          buttons.push_back(n);
        }
      }
      if (!buttons.empty()) {
        const json& b = buttons[rng() % buttons.size()];
        const json c = driver_test::centre(b);
        both(json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}});
        note("tap " + b.value("handler", ""));
      }
    } else if (r < 40) {
      const auto x = static_cast<unsigned>(rng() % 480);
      const auto y = static_cast<unsigned>(rng() % 960);
      both(json{{"cmd", "tap"}, {"x", x}, {"y", y}});
      note("board " + std::to_string(x) + "," + std::to_string(y));
    } else if (r < 45) {
      json p = json::array({rng() % 480, rng() % 960});
      both(json{{"cmd", "touch"}, {"phase", "began"}, {"points", json::array({p})}});
      for (int k = 0; k < 3; ++k) {
        both(json{{"cmd", "step"}, {"frames", 1 + rng() % 20}});
        p = json::array({rng() % 480, rng() % 960});
        both(json{{"cmd", "touch"}, {"phase", "moved"}, {"points", json::array({p})}});
      }
      both(json{{"cmd", "touch"}, {"phase", "ended"}, {"points", json::array({p})}});
      note("drag");
    } else if (r < 47) {
      both(json{{"cmd", "background"}});
      const double away = static_cast<double>(rng() % 7200);
      both(json{{"cmd", "step"}, {"seconds", away}});
      clock += away;
      both(json{{"cmd", "foreground"}});
      note("break " + std::to_string(away));
    } else if (r < 49) {
      clock += static_cast<double>(static_cast<int>(rng() % 172800) - 86400);
      if (clock < 0) clock = 0;
      both(json{{"cmd", "set_clock"}, {"epoch", clock}});
      note("clock " + std::to_string(clock));
    } else if (r < 50) {
      if (server_ != nullptr) {
        server_.reset();
      } else {
        startServer();
      }
      note(server_ ? "server up" : "server down");
    } else if (r < 51 && shots < 12) {
      // Drawn in the middle of a walk: the same picture.
      const std::string a = (root_ / "jumping.png").string();
      const std::string b = (root_ / "stepping.png").string();
      jumping_->send(json{{"cmd", "screenshot"}, {"path", a}}.dump());
      stepping_->send(json{{"cmd", "screenshot"}, {"path", b}}.dump());
      EXPECT_EQ(fileBytes(a), fileBytes(b)) << "the screenshots differ after" << history_;
      ++shots;
      note("screenshot");
    } else if (r < 57) {
      const int seconds = 10 + static_cast<int>(rng() % (total > 7200 ? 900 : 240));
      gameTime = both(json{{"cmd", "step"}, {"seconds", seconds}}).value("time", 0.0);
      note("idle " + std::to_string(seconds));
    } else {
      const auto frames = 1 + rng() % 240;
      gameTime = both(json{{"cmd", "step"}, {"frames", frames}}).value("time", 0.0);
      note("step " + std::to_string(frames));
    }
    observe();
  }
  EXPECT_EQ(mismatches_, 0);
  EXPECT_GE(gameTime, total);
}

}  // namespace
