// The shop played through the built binary in driver mode: a prepared save, the menu, the
// shop and each tab, one purchase of each kind at the places the game's nodes report, the
// no-money window and the way back to the menu, checked with nodes, state and store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_run.h"
#include "test_server.h"

namespace {

using driver_test::byHandler;
using driver_test::byMember;
using driver_test::findNode;
using driver_test::shown;
using nlohmann::json;

// The logo hands over after 2 s; the failed date request ends the wait a frame later.
constexpr int kGameFrame = 120;

class DriverShop : public driver_test::DriverGame {
 protected:
  static int countImage(const json& nodes, const std::string& image) {
    int k = 0;
    for (const json& n : nodes) k += n.value("image", "") == image ? 1 : 0;
    return k;
  }
};

TEST_F(DriverShop, MenuShopEveryTabEveryKindAndTheNoMoneyWindow) {
  // Exactly enough for gimmick 2, decoration 1, signboard 1 and a food pack.
  const int money = 4500 + 300 + 55000 + 500;
  std::vector<std::pair<std::string, int>> save = {{"TUTORIAL", 1}, {"MONEY", money}};
  for (int k = 0; k < 20; ++k) save.push_back({"NEKOON" + std::to_string(k), 1});
  start(save);
  step(kGameFrame + 5);

  const json s = state();
  const double w = s["visibleSize"][0];
  const double c = s["winCenterY"];
  ASSERT_EQ(s["money"], money);

  json n = nodes();
  for (const char* hidden : {"shopWin", "buyWin", "noMoneyWin", "sonotaItem[0]"}) {
    ASSERT_NE(byMember(n, hidden), nullptr) << hidden;
    EXPECT_FALSE((*byMember(n, hidden))["visible"].get<bool>()) << hidden;
  }
  EXPECT_EQ((*findNode(n, [](const json& x) { return x.value("tag", -1) == 5000; }))["image"],
            "Sousyoku/Kanban00.png");

  // The menu, then the shop on its gimmick tab.
  press("tapMenu");
  press("tapShop");
  n = nodes();
  const json* win = byMember(n, "shopWin");
  ASSERT_TRUE(shown(win));
  EXPECT_EQ((*win)["x"], w / 2);
  EXPECT_EQ((*win)["y"], c - 25);
  EXPECT_EQ((*win)["z"], 24);
  EXPECT_EQ((*byMember(n, "shopTabMenu[0]"))["z"], 25);
  EXPECT_EQ((*byMember(n, "shopTabMenu[3]"))["z"], 23);
  EXPECT_TRUE(shown(byHandler(n, "tapSikake6")));
  EXPECT_FALSE(shown(byHandler(n, "tapKazari1")));
  EXPECT_FALSE(shown(byHandler(n, "tapShop"))) << "the menu made way";

  // A gimmick: the buy window at the centre, then the figure on the board at once.
  press("tapSikake2");
  n = nodes();
  const json* buy = byMember(n, "buyWin");
  ASSERT_TRUE(shown(buy));
  EXPECT_EQ((*buy)["x"], w / 2);
  EXPECT_EQ((*buy)["y"], c);
  EXPECT_EQ((*byMember(n, "buyPict"))["image"], "back/Menu/Shop/Buy/Item001.png");
  EXPECT_FALSE(shown(byMember(n, "shopWin")));
  press("tapBuy");
  n = nodes();
  EXPECT_NE(findNode(n, [](const json& x) { return x.value("tag", -1) == 1001; }), nullptr);
  EXPECT_TRUE(shown(byMember(n, "sikakeSumi[1]")));
  EXPECT_TRUE(shown(byMember(n, "shopWin")));

  // A decoration: seven pieces on the board.
  press("tapKazari");
  EXPECT_EQ((*byMember(nodes(), "shopTabMenu[1]"))["z"], 25);
  press("tapKazari1");
  press("tapBuy");
  n = nodes();
  EXPECT_EQ(countImage(n, "Sousyoku/Sousyoku00.png"), 7);
  EXPECT_TRUE(shown(byMember(n, "sousyokuSumi[0]")));

  // A signboard: the plain board gives way.
  press("tapKanban");
  press("tapKanban1");
  press("tapBuy");
  n = nodes();
  EXPECT_EQ((*findNode(n, [](const json& x) { return x.value("tag", -1) == 5000; }))["image"],
            "Sousyoku/Kanban01.png");
  EXPECT_EQ(countImage(n, "Sousyoku/Kanban00.png"), 0);

  // The food pack from the other-items tab, whose rewards show as unavailable (no server).
  press("tapSonota");
  n = nodes();
  EXPECT_TRUE(shown(byMember(n, "sonotaItem[0]")));
  EXPECT_TRUE(shown(byMember(n, "sonotaNg[1]")));
  EXPECT_FALSE(shown(byMember(n, "sonotaItem[1]")));
  press("tapSonota1");
  EXPECT_EQ((*byMember(nodes(), "buyPict"))["image"], "back/Menu/Shop/Buy/Item030.png");
  press("tapBuy");

  json st = store();
  EXPECT_EQ(st["MONEY"], 0);
  EXPECT_EQ(st["ESA"], 10);
  EXPECT_EQ(st["S0SIKAKE1"], 1);
  EXPECT_EQ(st["S0SOUSYOKU0"], 1);
  EXPECT_EQ(st["S0KANBAN0"], 1);
  EXPECT_EQ(state()["plusExpPoint"], 5.0 + 50.0);

  // Nothing left for the first gimmick: the no-money window over the shop, then back to
  // the same tab.
  press("tapSikake");
  press("tapSikake1");
  press("tapBuy");
  n = nodes();
  const json* notice = byMember(n, "noMoneyWin");
  ASSERT_TRUE(shown(notice));
  EXPECT_EQ((*notice)["x"], w / 2);
  EXPECT_EQ((*notice)["y"], c);
  EXPECT_EQ((*notice)["z"], 36);
  EXPECT_TRUE(shown(byMember(n, "shopWin")));
  EXPECT_EQ(store()["S0SIKAKE0"], nullptr);
  press("tapNoMoneyClose");
  n = nodes();
  EXPECT_FALSE(shown(byMember(n, "noMoneyWin")));
  EXPECT_TRUE(shown(byHandler(n, "tapSikake1")));
  EXPECT_EQ(state()["shopTab"], 0);

  // The close button leads back to the menu.
  press("tapShopClose");
  n = nodes();
  EXPECT_FALSE(shown(byMember(n, "shopWin")));
  EXPECT_TRUE(shown(byHandler(n, "tapShop")));
}

TEST_F(DriverShop, TheReviewOfferOpensTheStorePageAndLeavesTheTab) {
  server_test::TestServer server;
  server.answer("/getRevFlg.php", "1");
  std::vector<std::pair<std::string, int>> save = {{"TUTORIAL", 1}};
  for (int k = 0; k < 20; ++k) save.push_back({"NEKOON" + std::to_string(k), 1});
  start(save, {"--server", server.url()});
  step(kGameFrame + 5);
  press("tapMenu");
  press("tapShop");
  press("tapSonota");
  ASSERT_TRUE(shown(byMember(nodes(), "sonotaItem[5]")));
  send(json{{"cmd", "events"}});

  press("tapSonota6");

  // The store page goes to the host, both flags are on disk, and the board is back.
  bool opened = false;
  const json events = send(json{{"cmd", "events"}})["events"];
  for (const json& e : events) {
    if (e.value("type", "") == "native" && e.value("method", "") == "onOpenURL") opened = true;
  }
  EXPECT_TRUE(opened);
  const json st = store();
  EXPECT_EQ(st["REVIEW"], 1);
  EXPECT_EQ(st["PRESENT"], 1);
  json n = nodes();
  EXPECT_FALSE(shown(byMember(n, "shopWin")));
  EXPECT_FALSE(shown(byHandler(n, "tapShop")));
  EXPECT_FALSE(state()["windowOpen"]);

  // Reviewed once: the offer no longer shows in the tab.
  press("tapMenu");
  press("tapShop");
  press("tapSonota");
  n = nodes();
  EXPECT_TRUE(shown(byMember(n, "sonotaItem[0]")));
  EXPECT_FALSE(shown(byMember(n, "sonotaItem[5]")));
}

}  // namespace
