// The game loop played through the built binary in driver mode, the way a QA script plays it:
// a save prepared with store_set before the logo hands over, then frames, taps and touches
// at the places the game's own nodes report, checked with state, nodes, store and events.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_run.h"

namespace {

using driver_test::byHandler;
using driver_test::byMember;
using driver_test::centre;
using driver_test::findNode;
using driver_test::shown;
using nlohmann::json;

constexpr double kFrame = 1.0 / 60;
// The logo hands over to the game scene after 2 s; the scene's first frame asks for the date,
// which fails at once without a server. The failure is handled at the start of the next frame
// and lets the first visitor in at that moment, the end of frame kFirstVisitorFrame: the time
// every step of its walk counts from.
constexpr int kGameFrame = 120;
constexpr int kFirstVisitorFrame = kGameFrame + 1;
// Board cells are 40 points square; cell (c, r) counts columns from the grid's left edge and
// rows down from its top edge.
constexpr double kCell = 40;

int frames(double seconds) { return static_cast<int>(std::lround(seconds * 60)); }

// Nodes of one `nodes` answer.
const json* byTag(const json& nodes, int tag) {
  return findNode(nodes, [&](const json& n) { return n.value("tag", -1) == tag; });
}
bool isVisitor(const json& n) { return n.value("armature", "").rfind("Zumiro_", 0) == 0; }
std::vector<json> visitors(const json& nodes) {
  std::vector<json> out;
  for (const json& n : nodes) {
    if (isVisitor(n)) out.push_back(n);
  }
  return out;
}
const json* visitorInSlot(const json& nodes, int slot) {
  return findNode(nodes, [&](const json& n) { return isVisitor(n) && n.value("tag", -1) == slot; });
}
int kindOf(const json& visitor) {
  return std::stoi(visitor["armature"].get<std::string>().substr(std::string("Zumiro_").size()));
}

// Sound events of one path, as their times.
std::vector<double> soundTimes(const std::vector<json>& events, const std::string& path) {
  std::vector<double> out;
  for (const json& e : events) {
    if (e.value("type", "") == "sound" && e.value("path", "") == path) out.push_back(e["t"]);
  }
  return out;
}
bool hasSoundAt(const std::vector<json>& events, const std::string& path, double t) {
  for (double at : soundTimes(events, path)) {
    if (std::abs(at - t) < 1e-6) return true;
  }
  return false;
}

// Level and EXP after a gain, carrying the remainder over each requirement of the table.
std::pair<int, double> levelAfter(int level, double exp, double gain, const json& expTable) {
  exp += gain;
  while (level < 99 && expTable[level - 1].get<double>() <= exp) {
    exp -= expTable[level - 1].get<double>();
    ++level;
  }
  return {level, exp};
}

class DriverLoop : public driver_test::DriverGame {
 protected:
  // Starts the game and writes the save before the logo hands over. Every cat kind is
  // already discovered, so no new-cat window holds the visitors back.
  void start(const std::vector<std::pair<std::string, int>>& save) {
    std::vector<std::pair<std::string, int>> all;
    for (int k = 0; k < 20; ++k) all.emplace_back("NEKOON" + std::to_string(k), 1);
    all.insert(all.end(), save.begin(), save.end());
    DriverGame::start(all);
  }

  // Runs frames until `frame` frames have passed since launch.
  void stepTo(int frame) {
    ASSERT_GE(frame, frame_);
    if (frame == frame_) return;
    const json answer = send(json{{"cmd", "step"}, {"frames", frame - frame_}});
    EXPECT_EQ(answer["frames"], frame - frame_);
    frame_ = frame;
    EXPECT_NEAR(answer["time"].get<double>(), frame * kFrame, 1e-6);
  }
  void stepBy(int n) { stepTo(frame_ + n); }

  // Events recorded since the last call; all of them are kept in events_ too.
  std::vector<json> newEvents() {
    std::vector<json> fresh;
    const json answer = send(json{{"cmd", "events"}});
    for (const json& e : answer["events"]) fresh.push_back(e);
    events_.insert(events_.end(), fresh.begin(), fresh.end());
    return fresh;
  }

  void tap(const json* node, const std::string& what) {
    ASSERT_NE(node, nullptr) << what;
    const json c = centre(*node);
    send(json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}});
  }
  void touch(const std::string& phase, const json* node, const std::string& what) {
    ASSERT_NE(node, nullptr) << what;
    send(json{{"cmd", "touch"}, {"phase", phase}, {"points", json::array({centre(*node)})}});
  }

  // The centre of board cell (c, r), from the grid edges that the state reports.
  static std::pair<double, double> cellCentre(const json& s, int c, int r) {
    return {s["gridLeft"].get<double>() + kCell * c + kCell / 2,
            s["gridTop"].get<double>() - kCell * r - kCell / 2};
  }
  static void expectAt(const json* visitor, std::pair<double, double> at, const std::string& what) {
    ASSERT_NE(visitor, nullptr) << what;
    EXPECT_NEAR((*visitor)["x"].get<double>(), at.first, 1e-3) << what;
    EXPECT_NEAR((*visitor)["y"].get<double>(), at.second, 1e-3) << what;
  }
  static void expectMovement(const json* n, const std::string& movement, const std::string& what) {
    ASSERT_NE(n, nullptr) << what;
    EXPECT_EQ((*n)["movement"], movement) << what;
  }

  int frame_ = 0;
  std::vector<json> events_;
};

// All six gimmicks fed: one visitor's whole walk, its fee, its scares, its dash and its EXP,
// and the visitors after it at the spawn interval.
TEST_F(DriverLoop, AVisitPaysIsScaredBySixGimmicksAndBringsItsExp) {
  start({{"TUTORIAL", 1},
         {"MONEY", 1000},
         {"S0SIKAKE0", 1},
         {"S0SIKAKE1", 1},
         {"S0SIKAKE2", 1},
         {"S0SIKAKE3", 1},
         {"S0SIKAKE4", 1},
         {"S0SIKAKE5", 1}});
  const int f0 = kFirstVisitorFrame;
  stepTo(f0 + 1);

  double gameStart = -1;
  double t0 = -1;
  for (const json& e : newEvents()) {
    if (e["type"] == "scene" && e["name"] == "game") gameStart = e["t"];
    if (e["type"] == "http_done") {
      EXPECT_EQ(e["ok"], false) << e;
      t0 = e["t"];
    }
  }
  ASSERT_NEAR(gameStart, kGameFrame * kFrame, 1e-9);
  ASSERT_NEAR(t0, f0 * kFrame, 1e-9) << "the failed date request lets the first visitor in";

  const json s = state();
  ASSERT_EQ(s["money"], 1000);
  ASSERT_EQ(s["hyobanLevel"], 1);
  ASSERT_EQ(s["expPoint"], 0.0);
  ASSERT_EQ(s["plusExpPoint"], 10.0);
  ASSERT_EQ(s["raikyakuSpd"], 249);
  ASSERT_EQ(s["rootCnt"], 49);

  json n = nodes();
  ASSERT_EQ(visitors(n).size(), 1u);
  const json* v = visitorInSlot(n, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ((*v)["z"], 5);
  const int k = kindOf(*v);
  const std::string kind = std::to_string(k);
  expectMovement(v, "Normal_Right_" + kind, "created walking right");
  // One frame into its first cell of 1.4 s, from the start cell toward the reception.
  const auto [startX, startY] = cellCentre(s, -1, 12);
  expectAt(v, {startX + kCell / frames(1.4), startY}, "leaving the start cell");

  // 1.4 s to the reception, where it stands 1.5 s; the fee comes after 0.5 s.
  stepTo(f0 + frames(1.4) + 1);
  n = nodes();
  expectAt(visitorInSlot(n, 0), cellCentre(s, 0, 12), "waiting at the reception");
  expectMovement(visitorInSlot(n, 0), "Normal_Right_" + kind, "at the reception");
  EXPECT_EQ(state()["money"], 1000);
  stepTo(f0 + frames(1.9) + 1);
  EXPECT_EQ(state()["money"], 1100);
  EXPECT_EQ(store()["MONEY"], 1100);
  stepTo(f0 + frames(2.9) + 1);
  expectMovement(visitorInSlot(nodes(), 0), "Bibiri_Up_" + kind, "on from the reception, scared");

  // Gimmick 0 at route index 10, reached after 1.5 s + 10 x 1.4 s: startled facing up after
  // 0.15 s, then on to the right 1 s later.
  const int scare0 = f0 + frames(15.5);
  stepTo(scare0 + 1);
  n = nodes();
  expectAt(visitorInSlot(n, 0), cellCentre(s, 0, 3), "on gimmick 0's cell");
  expectMovement(byTag(n, 1000), "AnimeS00", "gimmick 0 scaring");
  stepTo(scare0 + frames(0.15) + 1);
  expectMovement(visitorInSlot(nodes(), 0), "Bikkuri_Up_" + kind, "startled");
  stepTo(scare0 + frames(1.15) + 1);
  expectMovement(visitorInSlot(nodes(), 0), "Bibiri_Right_" + kind, "walking on after the scare");

  // The next visitor: (raikyakuSpd + 1) ticks of 0.1 s after the forced one, on the tick that
  // runs from the scene's start.
  const int second = kGameFrame + frames((249 + 1) * 0.1);
  stepTo(second - 1);
  EXPECT_EQ(visitors(nodes()).size(), 1u);
  stepTo(second + 1);
  n = nodes();
  EXPECT_EQ(visitors(n).size(), 2u);
  const json* v2 = visitorInSlot(n, 1);
  ASSERT_NE(v2, nullptr) << "the second visitor takes slot 1";
  ASSERT_LT((*v2)["x"].get<double>(), cellCentre(s, 0, 12).first) << "on its first cell";
  EXPECT_EQ((*v2)["y"].get<double>(), startY);
  expectMovement(v2, "Normal_Right_" + std::to_string(kindOf(*v2)), "the second visitor");

  // Gimmick 5 stands on the dash cell at route index 39: startled, then a dash of four cells
  // in 2.8 s to index 43, facing right again.
  const int dash = f0 + frames(61.85);
  stepTo(dash + frames(1.15) + 1);
  expectMovement(visitorInSlot(nodes(), 0), "Dush_" + kind, "dashing");
  stepTo(dash + frames(3.95) + 1);
  n = nodes();
  // Landed on (9, 9) and one frame on toward (10, 9).
  const auto [landX, landY] = cellCentre(s, 9, 9);
  expectAt(visitorInSlot(n, 0), {landX + kCell / frames(1.4), landY}, "landed four cells on");
  expectMovement(visitorInSlot(n, 0), "Bibiri_Right_" + kind, "after the dash");

  // It leaves on the last cell, 72.8 s after it came, with plusExpPoint + 140 + nekoExp[k].
  const int exit = f0 + frames(72.8);
  stepTo(exit - 1);
  ASSERT_NE(visitorInSlot(nodes(), 0), nullptr);
  EXPECT_EQ(state()["hyobanLevel"], 1);
  stepTo(exit + 1);
  EXPECT_EQ(visitorInSlot(nodes(), 0), nullptr) << "removed at the exit";
  const json after = state();
  const auto [level, exp] =
      levelAfter(1, 0, 10 + 140 + s["nekoExp"][k].get<double>(), s["expTable"]);
  EXPECT_EQ(after["hyobanLevel"], level);
  EXPECT_NEAR(after["expPoint"].get<double>(), exp, 1e-3);
  const json saved = store();
  EXPECT_EQ(saved["HYOBAN"], level);
  EXPECT_EQ(saved["EXP"], static_cast<int>(exp));
  // Only the first visitor has reached the last two gimmicks so far.
  EXPECT_EQ(saved["S0KUHUKU4"], 90);
  EXPECT_EQ(saved["S0KUHUKU5"], 67);

  newEvents();
  const double t = t0;
  EXPECT_TRUE(hasSoundAt(events_, "sound/Money.ogg", t + 1.9));
  // The later visitors pay at the same interval (all before the level-up changes it).
  EXPECT_TRUE(hasSoundAt(events_, "sound/Money.ogg", gameStart + 25.0 + 1.9));
  EXPECT_TRUE(hasSoundAt(events_, "sound/Money.ogg", gameStart + 50.0 + 1.9));
  // Each scare plays its gimmick's sound on arrival and the visitor's cry 0.15 s later.
  const std::vector<std::pair<std::string, double>> scares = {
      {"sound/sikake00.ogg", 15.5},  {"sound/sikake01.ogg", 33.45}, {"sound/sikake02.ogg", 41.6},
      {"sound/sikake03.ogg", 48.35}, {"sound/sikake04.ogg", 56.5},  {"sound/sikake05.ogg", 61.85}};
  for (const auto& [path, at] : scares) {
    EXPECT_TRUE(hasSoundAt(events_, path, t + at)) << path << " at " << t + at;
    EXPECT_TRUE(hasSoundAt(events_, "sound/Kya.ogg", t + at + 0.15)) << path;
  }
  // 150 EXP and more at level 1: the level-up comes with the exit.
  EXPECT_GE(level, 2);
  EXPECT_TRUE(hasSoundAt(events_, "sound/Levelup.ogg", t + 72.8));
}

// A level-up when the visitor leaves opens its window with confetti; closing it asks for the
// interstitial.
TEST_F(DriverLoop, LevelUpWindowOpensWhenTheVisitorLeaves) {
  start({{"TUTORIAL", 1}, {"HYOBAN", 1}, {"EXP", 149}, {"S0SIKAKE0", 1}});
  const int f0 = kFirstVisitorFrame;
  stepTo(f0 + 1);
  const json s = state();
  ASSERT_EQ(s["expPoint"], 149.0);
  const json n0 = nodes();
  const json* v = visitorInSlot(n0, 0);
  ASSERT_NE(v, nullptr);
  const int k = kindOf(*v);

  // One scare without a dash: 68.7 s on the board plus 1.15 s.
  const int exit = f0 + frames(69.85);
  stepTo(exit - 1);
  EXPECT_FALSE(shown(byMember(nodes(), "levelUpAnime")));
  stepTo(exit + 1);
  json n = nodes();
  EXPECT_TRUE(shown(byMember(n, "levelUpAnime")));
  EXPECT_TRUE(shown(byMember(n, "winMask")));
  EXPECT_FALSE(shown(byHandler(n, "tapLevelUpClose"))) << "the button waits for the pop-in";
  int confetti = 0;
  for (const json& node : n) {
    const std::string a = node.value("armature", "");
    for (const char* colour : {"Blue", "Green", "Orenge", "Pink", "Purple", "Yellow"}) {
      if (a == colour) ++confetti;
    }
  }
  EXPECT_EQ(confetti, 100);

  const json up = state();
  const auto [level, exp] =
      levelAfter(1, 149, 10 + 10 + s["nekoExp"][k].get<double>(), s["expTable"]);
  EXPECT_EQ(up["hyobanLevel"], level);
  EXPECT_NEAR(up["expPoint"].get<double>(), exp, 1e-3);
  EXPECT_EQ(up["entryPrice"], level * 100);
  EXPECT_EQ(up["raikyakuSpd"], 250 - level);
  EXPECT_EQ(up["windowOpen"], true);

  stepBy(frames(0.1) + 1);
  n = nodes();
  ASSERT_TRUE(shown(byHandler(n, "tapLevelUpClose")));
  tap(byHandler(n, "tapLevelUpClose"), "the level-up close button");
  n = nodes();
  EXPECT_FALSE(shown(byMember(n, "levelUpAnime")));
  EXPECT_FALSE(shown(byHandler(n, "tapLevelUpClose")));
  EXPECT_FALSE(shown(byMember(n, "winMask")));
  EXPECT_EQ(state()["windowOpen"], false);

  bool interstitial = false;
  for (const json& e : newEvents()) {
    if (e["type"] == "native" && e["method"] == "onLaunchInterstitial") interstitial = true;
  }
  EXPECT_TRUE(interstitial);
  EXPECT_TRUE(hasSoundAt(events_, "sound/Levelup.ogg", f0 * kFrame + 69.85));
  EXPECT_EQ(soundTimes(events_, "sound/Levelup.ogg").size(), 1u);
}

// A level-up while the food window is open waits for it to close.
TEST_F(DriverLoop, LevelUpWaitsForTheFoodWindow) {
  start({{"TUTORIAL", 1}, {"HYOBAN", 1}, {"EXP", 149}, {"S0SIKAKE0", 1}});
  const int f0 = kFirstVisitorFrame;
  const int exit = f0 + frames(69.85);
  stepTo(exit - 60);
  tap(byTag(nodes(), 1000), "gimmick 0");
  stepBy(frames(0.1) + 1);
  json n = nodes();
  ASSERT_TRUE(shown(byMember(n, "esaWin")));
  ASSERT_TRUE(shown(byHandler(n, "tapEsaNO")));

  stepTo(exit + 1);
  json s = state();
  EXPECT_EQ(s["hyobanLevel"], 2);
  EXPECT_EQ(s["levelUpPending"], true);
  EXPECT_EQ(s["windowOpen"], true);
  n = nodes();
  EXPECT_FALSE(shown(byMember(n, "levelUpAnime")));
  EXPECT_TRUE(shown(byMember(n, "esaWin")));
  newEvents();
  EXPECT_TRUE(soundTimes(events_, "sound/Levelup.ogg").empty());

  tap(byHandler(n, "tapEsaNO"), "the do-not-feed button");
  s = state();
  EXPECT_EQ(s["levelUpPending"], false);
  n = nodes();
  EXPECT_FALSE(shown(byMember(n, "esaWin")));
  EXPECT_TRUE(shown(byMember(n, "levelUpAnime")));
  EXPECT_TRUE(shown(byMember(n, "winMask")));
  newEvents();
  ASSERT_EQ(soundTimes(events_, "sound/Levelup.ogg").size(), 1u);
  EXPECT_NEAR(soundTimes(events_, "sound/Levelup.ogg")[0], (exit + 1) * kFrame, 1e-6)
      << "opened by the close, between frames";

  stepBy(frames(0.1) + 1);
  tap(byHandler(nodes(), "tapLevelUpClose"), "the level-up close button");
  EXPECT_FALSE(shown(byMember(nodes(), "levelUpAnime")));
}

// The full-stomach meters while the button is held, then feeding until the food runs out.
TEST_F(DriverLoop, MetersFeedingAndTheNoFoodWindow) {
  start({{"TUTORIAL", 1}, {"S0SIKAKE0", 1}, {"S0KUHUKU0", 20}, {"ESA", 2}});
  const int f0 = kFirstVisitorFrame;
  stepTo(f0 + 60);
  json n = nodes();
  const json* button = byMember(n, "manpukuBtn");
  const json* gimmick = byTag(n, 1000);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(gimmick, nullptr);
  const json buttonNode = *button;
  const json gimmickNode = *gimmick;

  touch("began", &buttonNode, "the full-stomach button");
  n = nodes();
  const json* frame = byTag(n, 2000);
  const json* fill = byTag(n, 2100);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ((*frame)["image"], "back/Meter1.png");
  EXPECT_EQ((*fill)["image"], "back/Meter2.png");
  EXPECT_NEAR((*fill)["scale"][0].get<double>(), 0.2, 1e-6);
  EXPECT_EQ(byTag(n, 2001), nullptr) << "no meter for a gimmick not owned";
  EXPECT_EQ((*byMember(n, "manpukuBtn"))["image"], "back/ButtonManpuku_Push.png");
  EXPECT_EQ(state()["manpukuPush"], true);

  // Released over the gimmick: the meters go, and no food window opens on that touch.
  touch("ended", &gimmickNode, "gimmick 0");
  stepBy(2);
  n = nodes();
  EXPECT_EQ(byTag(n, 2000), nullptr);
  EXPECT_EQ(byTag(n, 2100), nullptr);
  EXPECT_EQ((*byMember(n, "manpukuBtn"))["image"], "back/ButtonManpuku.png");
  EXPECT_FALSE(shown(byMember(n, "esaWin")));
  json s = state();
  EXPECT_EQ(s["manpukuPush"], false);
  EXPECT_EQ(s["windowOpen"], false);

  // The first visitor's scare empties the gimmick; it turns hungry 2 s later.
  stepTo(f0 + frames(15.5 + 2) + 1);
  n = nodes();
  expectMovement(byTag(n, 1000), "AnimeK00", "hungry");
  EXPECT_EQ(store()["S0KUHUKU0"], 0);

  // Two feeds use up the food; each fills the gimmick and saves.
  for (int left = 1; left >= 0; --left) {
    tap(&gimmickNode, "gimmick 0");
    stepBy(1);
    n = nodes();
    EXPECT_TRUE(shown(byMember(n, "esaWin")));
    EXPECT_TRUE(shown(byMember(n, "winMask")));
    EXPECT_EQ(state()["windowOpen"], true);
    stepBy(frames(0.1) + 1);
    n = nodes();
    EXPECT_EQ((*byMember(n, "esaPict"))["image"], "back/Esa/Esa00.png");
    EXPECT_NEAR((*byMember(n, "esaMeter2"))["scale"][0].get<double>(), left == 1 ? 0.0 : 1.0, 1e-6);
    ASSERT_TRUE(shown(byHandler(n, "tapEsaYES")));
    tap(byHandler(n, "tapEsaYES"), "the feed button");
    stepBy(1);

    s = state();
    EXPECT_EQ(s["esaCnt"], left);
    EXPECT_EQ(s["sikakeFull"][0], 100.0);
    EXPECT_EQ(s["windowOpen"], false);
    const json saved = store();
    EXPECT_EQ(saved["ESA"], left);
    EXPECT_EQ(saved["S0KUHUKU0"], 100);
    n = nodes();
    EXPECT_FALSE(shown(byMember(n, "esaWin")));
    EXPECT_FALSE(shown(byMember(n, "winMask")));
    EXPECT_EQ((*byMember(n, "esaLabel"))["text"], std::to_string(left));
    expectMovement(byTag(n, 1000), "AnimeN00", "fed");
    newEvents();
    EXPECT_EQ(soundTimes(events_, "sound/Powerup.ogg").size(), static_cast<size_t>(2 - left));
  }

  // Without food the feed button opens the no-food window instead.
  tap(&gimmickNode, "gimmick 0");
  stepBy(frames(0.1) + 1);
  tap(byHandler(nodes(), "tapEsaYES"), "the feed button");
  stepBy(1);
  n = nodes();
  EXPECT_FALSE(shown(byMember(n, "esaWin")));
  EXPECT_TRUE(shown(byMember(n, "noEsaWin")));
  EXPECT_TRUE(shown(byMember(n, "winMask")));
  EXPECT_EQ(state()["windowOpen"], true);
  EXPECT_EQ(store()["ESA"], 0);
  stepBy(frames(0.1) + 1);
  n = nodes();
  ASSERT_TRUE(shown(byHandler(n, "tapNoEsaClose")));
  tap(byHandler(n, "tapNoEsaClose"), "the no-food close button");
  n = nodes();
  EXPECT_FALSE(shown(byMember(n, "noEsaWin")));
  EXPECT_FALSE(shown(byHandler(n, "tapNoEsaClose")));
  EXPECT_FALSE(shown(byMember(n, "winMask")));
  EXPECT_EQ(state()["windowOpen"], false);
  newEvents();
  EXPECT_EQ(soundTimes(events_, "sound/Powerup.ogg").size(), 2u) << "no feed without food";
}

}  // namespace
