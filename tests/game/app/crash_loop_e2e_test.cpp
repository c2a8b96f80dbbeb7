// Crash loops during play: rounds of a scripted session through the built binary in driver
// mode (the tour, buying each kind, feeding, level-ups, the flyers and the food tweet, the
// review present, the away bonus), each killed with SIGKILL at a random command and started
// again on the same data directory. After every restart the save opens with every value in
// its range and holds exactly the state after the last command answered before the kill (the
// driver's `store` answer after each command); a kill sent while a purchase's tap is being
// handled leaves the purchase whole or not done at all. NEKO_CRASHLOOP_ROUNDS sets the number
// of rounds (20 by default, 8 under ASan; `make crashloop` runs 200).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_run.h"
#include "test_server.h"

namespace {

using driver_test::byHandler;
using driver_test::byMember;
using driver_test::centre;
using driver_test::shown;
using nlohmann::json;

constexpr int kSikakePrice[] = {150, 4500, 20000, 150000, 600000, 1400000};
constexpr int kSousyokuPrice[] = {300, 10000, 100000, 400000, 1000000, 2000000};
constexpr int kKanbanPrice[] = {55000, 300000, 3000000};

// The suite's short run: 20 rounds, 8 under AddressSanitizer (several times slower).
int rounds() {
  const char* v = std::getenv("NEKO_CRASHLOOP_ROUNDS");
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kSuiteRounds = 8;
#else
  constexpr int kSuiteRounds = 20;
#endif
  return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : kSuiteRounds;
}

// The server's date for a round: a day later each round, so the flyers are ready again.
std::string serverDate(int round) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 4;
  t.tm_mday = 1 + round;
  t.tm_hour = 12;
  t.tm_isdst = 0;
  std::mktime(&t);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d|%H%M%S", &t);
  return buf;
}

// Every saved value in its range; "" or the first one out of it.
std::string outOfRange(const json& store) {
  auto intIn = [&](const std::string& k, long lo, long hi) -> std::string {
    if (!store.contains(k)) return "";
    if (!store[k].is_number_integer()) return k + " is not an integer";
    const long v = store[k].get<long>();
    return v < lo || v > hi ? k + " = " + std::to_string(v) : "";
  };
  std::vector<std::string> bad = {intIn("MONEY", 0, 999999999), intIn("ESA", 0, 99),
                                  intIn("HYOBAN", 1, 99),       intIn("EXP", 0, 2000000),
                                  intIn("PRESENT", 0, 1),       intIn("REVIEW", 0, 1),
                                  intIn("TUTORIAL", 0, 1),      intIn("APPCNT", 0, 1000000)};
  for (int i = 0; i < 6; ++i) {
    bad.push_back(intIn("S0SIKAKE" + std::to_string(i), 0, 1));
    bad.push_back(intIn("S0KUHUKU" + std::to_string(i), 0, 100));
    bad.push_back(intIn("S0SOUSYOKU" + std::to_string(i), 0, 1));
  }
  for (int i = 0; i < 3; ++i) bad.push_back(intIn("S0KANBAN" + std::to_string(i), 0, 1));
  for (int i = 0; i < 20; ++i) bad.push_back(intIn("NEKOON" + std::to_string(i), 0, 1));
  if (store.contains("BEFOREFOREGROUND") &&
      (!store["BEFOREFOREGROUND"].is_number() || store["BEFOREFOREGROUND"].get<double>() < 0)) {
    bad.push_back("BEFOREFOREGROUND");
  }
  for (const std::string& b : bad) {
    if (!b.empty()) return b;
  }
  return "";
}

struct Buy {
  std::string ownedKey;  // "" for the food pack
  int price = 0;
  bool gimmick = false;
  std::string kuhukuKey;
};

// Whether `after` is `before` with exactly this purchase done, whole.
bool purchaseDone(const json& before, const json& after, const Buy& b) {
  json want = before;
  want["MONEY"] = before.value("MONEY", 0) - b.price;
  if (b.ownedKey.empty()) {
    want["ESA"] = std::min(before.value("ESA", 0) + 10, 99);
  } else {
    want[b.ownedKey] = 1;
    if (b.gimmick) want[b.kuhukuKey] = 100;
  }
  return want == after;
}

class CrashLoop : public driver_test::DriverRun {
 protected:
  // One command; its answer, and the store after it as the last recorded state.
  json command(const json& line) {
    const json a = game_->send(line.dump());
    const json before = last_;
    last_ = game_->send(json{{"cmd", "store"}}.dump())["store"];
    ++commands_;
    tally(before, last_);
    return a;
  }
  // What the command did to the save, counted for the record.
  void tally(const json& a, const json& b) {
    auto num = [](const json& j, const std::string& k) {
      return j.contains(k) && j[k].is_number() ? j[k].get<double>() : 0.0;
    };
    auto str = [](const json& j, const std::string& k) {
      return j.contains(k) && j[k].is_string() ? j[k].get<std::string>() : std::string("0");
    };
    for (const auto& [k, v] : b.items()) {
      const bool owned = k.rfind("S0SIKAKE", 0) == 0 || k.rfind("S0SOUSYOKU", 0) == 0 ||
                         k.rfind("S0KANBAN", 0) == 0;
      if (owned && v == 1 && num(a, k) != 1) ++done_["buy"];
    }
    if (num(b, "ESA") == num(a, "ESA") + 10 ||
        (num(b, "ESA") == 99 && num(a, "ESA") > 89 && num(b, "MONEY") == num(a, "MONEY") - 500)) {
      if (num(b, "MONEY") == num(a, "MONEY") - 500) ++done_["food pack"];
    }
    if (num(b, "ESA") == num(a, "ESA") - 1) ++done_["feed"];
    for (const char* k : {"INSENTD1DT", "INSENTD2DT", "INSENTD3DT"}) {
      if (str(b, k) != str(a, k)) ++done_["flyer"];
    }
    if (str(b, "INSENTT1DT") != str(a, "INSENTT1DT")) ++done_["food tweet"];
    if (num(a, "PRESENT") == 1 && num(b, "PRESENT") == 0) ++done_["present"];
    if (num(a, "BEFOREFOREGROUND") > 0 && num(b, "BEFOREFOREGROUND") == 0) ++done_["away bonus"];
    if (num(b, "HYOBAN") > num(a, "HYOBAN") && a.contains("HYOBAN")) ++done_["level-up"];
    if (num(b, "TUTORIAL") == 1 && num(a, "TUTORIAL") != 1) ++done_["tour"];
  }
  json peek(const char* cmd) { return game_->send(json{{"cmd", cmd}}.dump()); }
  // The kill is due: at the chosen command, or (a kill mid-purchase) once the first buy's
  // tap at or after it has been sent.
  bool due() const { return killed_ || (!asyncKill_ && commands_ >= killAt_); }

  // Taps the shown button with this handler (false if none shows), then lets the pop-in run.
  bool press(const std::string& handler, int frames = 8) {
    if (due()) return false;
    const json n = peek("nodes")["nodes"];
    const json* b = byHandler(n, handler);
    if (!shown(b)) return false;
    const json c = centre(*b);
    command(json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}});
    if (!due()) command(json{{"cmd", "step"}, {"frames", frames}});
    return true;
  }
  void step(int frames) {
    if (!due()) command(json{{"cmd", "step"}, {"frames", frames}});
  }
  void closeWindows() {
    for (int k = 0; k < 6 && !due(); ++k) {
      const json n = peek("nodes")["nodes"];
      const json* b = nullptr;
      for (const char* h :
           {"tapNewNekoClose", "tapLevelUpClose", "tapForeMGetClose", "tapNoMoneyClose",
            "tapNoEsaClose", "tapNoDataWin", "tapZukanClose", "tapEsaNO", "tapNotBuy", "tapDougaNo",
            "tapShopClose", "tapMenuClose"}) {
        if (b == nullptr && shown(byHandler(n, h))) b = byHandler(n, h);
      }
      if (b == nullptr) return;
      const json c = centre(*b);
      command(json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}});
      step(8);
    }
  }

  // The tour, followed by what is on screen (as a QA script follows it).
  void playTour() {
    bool pressing = false;
    json pressAt;
    for (int i = 0; i < 1200 && !due(); ++i) {
      const json s = peek("state")["state"];
      if (s.value("tutorialFlg", false) == false && s.value("tutorialStep", 0) > 0) return;
      const json n = peek("nodes")["nodes"];
      const json* win = byMember(n, "tutorialWin");
      const json* arrow = byMember(n, "tutorialYajirusi");
      if (pressing) {
        command(json{{"cmd", "touch"}, {"phase", "ended"}, {"points", json::array({pressAt})}});
        pressing = false;
      } else {
        const json* button = nullptr;
        for (const char* h : {"tapNewNekoClose", "tapZukanClose", "tapBuy", "tapEsaYES"}) {
          if (button == nullptr && shown(byHandler(n, h))) button = byHandler(n, h);
        }
        if (button != nullptr) {
          const json c = centre(*button);
          command(json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}});
        } else if (shown(arrow)) {
          const double reach = (*arrow)["size"][1].get<double>() / 2 + 20;
          const bool up = (*arrow)["movement"] == "Yajirusi_Up";
          pressAt = json::array(
              {(*arrow)["x"].get<double>(), (*arrow)["y"].get<double>() + (up ? reach : -reach)});
          command(json{{"cmd", "touch"}, {"phase", "began"}, {"points", json::array({pressAt})}});
          pressing = true;
        } else if (shown(win)) {
          const json c = centre(*win);
          command(json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}});
        }
      }
      step(6);
    }
  }

  // Opens the shop's tab, taps the item, and buys it; the buy's tap may be the one killed
  // mid-way (then `killedBuy_` holds what was being bought).
  void buy(const char* tab, const std::string& item, const Buy& what) {
    if (!press("tapMenu") || !press("tapShop") || !press(tab) || !press(item)) {
      closeWindows();
      return;
    }
    if (due()) return;
    const json n = peek("nodes")["nodes"];
    const json* b = byHandler(n, "tapBuy");
    if (!shown(b)) {
      closeWindows();
      return;
    }
    const json c = centre(*b);
    const json tap = json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}};
    if (asyncKill_ && commands_ + 1 >= killAt_) {
      // Killed while the tap is being handled.
      beforeKill_ = last_;
      killedBuy_ = what;
      boughtMidKill_ = true;
      game_->post(tap.dump());
      std::this_thread::sleep_for(std::chrono::microseconds(rng_() % 400));
      killed_ = true;
      return;
    }
    command(tap);
    step(8);
    closeWindows();
  }

  void playRound() {
    const json s = peek("state")["state"];
    if (s.value("tutorialFlg", false) || !last_.contains("TUTORIAL")) playTour();
    closeWindows();
    const json answer = peek("state");
    if (answer.value("scene", "") != "game") {
      ADD_FAILURE() << "not in the game after " << commands_ << " commands (kill at " << killAt_
                    << "): " << answer.dump().substr(0, 300);
      return;
    }
    const json& st = answer["state"];
    // Each kind: the first gimmick, decoration and signboard not owned yet, and food.
    for (int i = 0; i < 6; ++i) {
      if (st["sikakeFlg"][i] == 0) {
        buy("tapSikake", "tapSikake" + std::to_string(i + 1),
            {"S0SIKAKE" + std::to_string(i), kSikakePrice[i], true,
             "S0KUHUKU" + std::to_string(i)});
        break;
      }
    }
    for (int i = 0; i < 6; ++i) {
      if (st["sousyokuFlg"][i] == 0) {
        buy("tapKazari", "tapKazari" + std::to_string(i + 1),
            {"S0SOUSYOKU" + std::to_string(i), kSousyokuPrice[i], false, ""});
        break;
      }
    }
    for (int i = 0; i < 3; ++i) {
      if (st["kanbanFlg"][i] == 0) {
        buy("tapKanban", "tapKanban" + std::to_string(i + 1),
            {"S0KANBAN" + std::to_string(i), kKanbanPrice[i], false, ""});
        break;
      }
    }
    buy("tapSonota", "tapSonota1", {"", 500, false, ""});
    // Feeding: the first owned gimmick on the board.
    if (!due()) {
      const json n = peek("nodes")["nodes"];
      for (const json& x : n) {
        const int tag = x.value("tag", -1);
        if (tag >= 1000 && tag < 1006 && x.value("shown", false)) {
          const json c = centre(x);
          command(json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}});
          step(8);
          press("tapEsaYES");
          break;
        }
      }
      closeWindows();
    }
    // The flyers (the EXP one raises the level) and the food tweet.
    if (press("tapMenu") && press("tapShop") && press("tapSonota")) {
      for (const char* item : {"tapSonota4", "tapSonota2", "tapSonota3", "tapSonota5"}) {
        if (press(item)) {
          press("tapDougaYes", 2);
          step(70);
          closeWindows();
          if (!press("tapMenu") || !press("tapShop") || !press("tapSonota")) break;
        }
      }
      // The review item, once ever; its present comes with the next date answer.
      press("tapSonota6");
    }
    closeWindows();
    // Back from the store page, then a break long enough for the away bonus.
    if (!due()) command(json{{"cmd", "background"}});
    if (!due()) command(json{{"cmd", "foreground"}});
    step(10);
    closeWindows();
    if (!due()) command(json{{"cmd", "background"}});
    if (!due()) command(json{{"cmd", "step"}, {"seconds", 700}});
    if (!due()) command(json{{"cmd", "foreground"}});
    step(10);
    closeWindows();
    // Visitors, fees and level-ups.
    for (int k = 0; k < 20 && !due(); ++k) {
      step(60);
      if (k % 4 == 3) closeWindows();
    }
  }

  server_test::TestServer server_;
  std::unique_ptr<driver_test::DriverSession> game_;
  json last_;
  int commands_ = 0;
  int killAt_ = 0;
  bool asyncKill_ = false;
  bool boughtMidKill_ = false;
  bool killed_ = false;
  json beforeKill_;
  Buy killedBuy_;
  std::mt19937 rng_{20241224};
  std::map<std::string, int> done_;
};

TEST_F(CrashLoop, EveryRestartFindsTheStateOfTheLastAnsweredCommand) {
  server_.answer("/getNewRelease.php", "5");
  server_.answer("/getBannerURL.php", "|");
  server_.answer("/getTweetURL.php", "https://i.example/a|NON");
  server_.answer("/getRevFlg.php", "1");
  const int n = rounds();
  int restarts = 0;
  int midTapKills = 0;
  int wholeBuys = 0;
  json expected;  // the state the next start must find (null on the first)
  for (int round = 0; round < n; ++round) {
    server_.answer("/getDate.php", serverDate(round));
    game_ = session({"--server", server_.url(), "--http-timeout", "2"});
    // The save as the start found it.
    const json found = game_->send(json{{"cmd", "store"}}.dump())["store"];
    if (round > 0) {
      ++restarts;
      const std::string range = outOfRange(found);
      ASSERT_EQ(range, "") << "round " << round << ": a value out of range";
      if (boughtMidKill_) {
        const bool none = found == beforeKill_;
        const bool whole = purchaseDone(beforeKill_, found, killedBuy_);
        ASSERT_TRUE(none || whole) << "round " << round << ": a purchase half done\nbefore "
                                   << beforeKill_.dump() << "\nfound " << found.dump();
        wholeBuys += whole ? 1 : 0;
      } else {
        ASSERT_EQ(found, expected)
            << "round " << round << ": the save is not the state of the last answered command";
      }
    }
    last_ = found;
    commands_ = 0;
    boughtMidKill_ = false;
    killed_ = false;
    // The first round plays to its end (the tour included); the others die anywhere.
    killAt_ = round == 0 ? 1 << 30 : 2 + static_cast<int>(rng_() % 700);
    asyncKill_ = rng_() % 3 == 0;
    if (found.value("MONEY", 0) < 1000000) {
      command(json{{"cmd", "store_set"}, {"key", "MONEY"}, {"value", 5000000}});
    }
    step(125);
    playRound();
    midTapKills += boughtMidKill_ ? 1 : 0;
    expected = last_;
    game_->killNow();
  }
  std::printf("crash-loop rounds %d restarts %d kills-mid-purchase %d of-them-whole %d\n", n,
              restarts, midTapKills, wholeBuys);
  std::printf("crash-loop actions saved:");
  for (const auto& [what, count] : done_) std::printf(" %s %d;", what.c_str(), count);
  std::printf("\n");
  // The last kill's save opens too.
  game_ = session({"--server", server_.url()});
  const json found = game_->send(json{{"cmd", "store"}}.dump())["store"];
  EXPECT_EQ(outOfRange(found), "");
  if (!boughtMidKill_) {
    EXPECT_EQ(found, expected);
  }
  EXPECT_EQ(game_->finish(), 0);
}

}  // namespace
