// The first start played through the built binary in driver mode, as a QA script plays it:
// a fresh data directory, and a player who follows the tour by what is on screen only (the
// button of the window on show, else where the arrow points, else the page), tapping every
// tenth of a second. The tour must lead it to the end with the first-run figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_run.h"

namespace {

using driver_test::byMember;
using driver_test::centre;
using nlohmann::json;

const json* shownButton(const json& nodes, const std::string& handler) {
  for (const json& n : nodes) {
    if (n.value("handler", "") == handler && n.value("shown", false)) return &n;
  }
  return nullptr;
}

using TourDriver = driver_test::DriverRun;

TEST_F(TourDriver, AFreshDataDirectoryStartsTheTourAndAScriptFollowingItReachesTheEnd) {
  std::unique_ptr<driver_test::DriverSession> game = session();
  auto send = [&](const json& line) { return game->send(line.dump()); };

  std::vector<int> steps;
  std::vector<std::string> pages;
  bool pageWasShown = false;
  bool pressing = false;
  json pressAt;
  bool started = false;
  int iterations = 0;
  // About three minutes of game time at most; the tour takes well under one.
  for (; iterations < 1800; ++iterations) {
    const json s = send(json{{"cmd", "state"}})["state"];
    if (s.is_null()) break;
    if (s.contains("tutorialFlg")) {
      if (s["tutorialFlg"] == true) started = true;
      if (started && s["tutorialFlg"] == false) break;
      const int step = s["tutorialStep"];
      if (steps.empty() || steps.back() != step) steps.push_back(step);
    }
    const json n = send(json{{"cmd", "nodes"}})["nodes"];
    const json* win = byMember(n, "tutorialWin");
    const json* arrow = byMember(n, "tutorialYajirusi");
    const bool pageShown = win != nullptr && (*win)["shown"] == true;
    if (pageShown && !pageWasShown) pages.push_back((*win)["image"]);
    pageWasShown = pageShown;

    if (pressing) {
      send(json{{"cmd", "touch"}, {"phase", "ended"}, {"points", json::array({pressAt})}});
      pressing = false;
    } else {
      const json* button = nullptr;
      for (const char* h : {"tapNewNekoClose", "tapZukanClose", "tapBuy", "tapEsaYES"}) {
        if (button == nullptr) button = shownButton(n, h);
      }
      if (button != nullptr) {
        const json c = centre(*button);
        send(json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}});
      } else if (arrow != nullptr && (*arrow)["shown"] == true) {
        // Just beyond the arrow's tip, on the side it points to.
        const double reach = (*arrow)["size"][1].get<double>() / 2 + 20;
        const bool up = (*arrow)["movement"] == "Yajirusi_Up";
        pressAt = json::array(
            {(*arrow)["x"].get<double>(), (*arrow)["y"].get<double>() + (up ? reach : -reach)});
        send(json{{"cmd", "touch"}, {"phase", "began"}, {"points", json::array({pressAt})}});
        pressing = true;
      } else if (pageShown) {
        const json c = centre(*win);
        send(json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}});
      }
    }
    send(json{{"cmd", "step"}, {"frames", 6}});
  }
  ASSERT_TRUE(started) << "a fresh data directory starts the tour";
  ASSERT_LT(iterations, 1800) << "the script did not reach the end; steps " << json(steps).dump();

  std::vector<int> all;
  for (int i = 0; i <= 29; ++i) all.push_back(i);
  EXPECT_EQ(steps, all);
  std::vector<std::string> expected;
  for (int p = 0; p < 20; ++p)
    expected.push_back("back/Tutorial/Tutorial" + std::to_string(p) + ".png");
  EXPECT_EQ(pages, expected);

  const json s = send(json{{"cmd", "state"}})["state"];
  EXPECT_EQ(s["hyobanLevel"], 1);
  EXPECT_EQ(s["money"], 250);
  EXPECT_EQ(s["sikakeFlg"][0], 1);
  EXPECT_EQ(s["sikakeFull"][0], 100.0);
  EXPECT_EQ(s["esaCnt"], 4);
  const json store = send(json{{"cmd", "store"}})["store"];
  EXPECT_EQ(store["TUTORIAL"], 1);
  EXPECT_EQ(store["MONEY"], 250);
  EXPECT_EQ(store["ESA"], 4);
  EXPECT_EQ(game->finish(), 0);
}

}  // namespace
