#pragma once
// Every screen of the game in turn, over the real asset pack, for tests that look at what a
// player sees: the board with every item bought, the menu, the encyclopedia's pages, the new
// cat's window, the shop's tabs, the buy window for every item, the level-up, the food window,
// the reward confirmation and the away bonus. Each screen is opened the way the game opens it,
// left to pop in, handed to the visitor by name, and closed again.
#include <functional>
#include <string>

#include "engine/core/label.h"
#include "windows_fixture.h"

namespace windows_test {

class Screens : public Windows {
 protected:
  using Visit = std::function<void(const std::string& screen)>;

  // The game with everything bought, lots of money and food, and no visitors.
  GameScene* playFurnished() {
    std::map<std::string, engine::StoreValue> save = {{"MONEY", 123456789}, {"ESA", 99}};
    for (int i = 0; i < 6; ++i) {
      save["S0SIKAKE" + std::to_string(i)] = 1;
      save["S0SOUSYOKU" + std::to_string(i)] = 1;
    }
    for (int j = 0; j < 3; ++j) save["S0KANBAN" + std::to_string(j)] = 1;
    return playQuiet(save);
  }

  void visitScreens(GameScene* g, const Visit& visit) {
    visit("board");

    openMenuNow();
    visit("menu");
    g->menuWindow.closeMenu();

    g->catWindows.openZukanWin();
    run(kPopIn);
    for (int page = 1; page <= g->catWindows.zukanMaxPage; ++page) {
      g->catWindows.chgZukanDisp(page);
      visit("encyclopedia page " + std::to_string(page));
    }
    g->catWindows.closeZukanWin();

    for (int k : {0, 7, 13, 19}) {
      g->catWindows.openNewNekoWin(k);
      run(kPopIn);
      visit("new cat " + std::to_string(k));
    }
    g->catWindows.closeNewNekoWin();

    for (int tab = 0; tab < 4; ++tab) {
      g->shop.shopItemVisible(false);
      g->shop.shopTab = tab;
      g->shop.openShopMenu();
      visit("shop tab " + std::to_string(tab));
    }
    // The other items cooling down, with the longest countdowns.
    for (size_t i = 1; i < g->rewards.sonotaCover.size(); ++i) {
      g->rewards.sonotaCover[i]->setVisible(true);
      g->rewards.sonotaTimeLabel[i]->setString(neko::CommonItem::digitString(88, 2, 0) +
                                               neko::CommonItem::digitString(88, 2, 1) +
                                               neko::CommonItem::digitString(88, 2, 2));
      g->rewards.sonotaTimeLabel[i]->setVisible(true);
    }
    visit("shop tab 3 cooling down");
    g->shop.closeShopMenu();

    const int items[] = {6, 6, 3, 1};
    for (int kind = 0; kind < 4; ++kind) {
      for (int i = 0; i < items[kind]; ++i) {
        g->shop.openBuyWin(kind, i);
        run(kPopIn);
        visit("buy window " + std::to_string(kind) + std::to_string(i));
        g->shop.closeBuyWin();
      }
    }

    g->feeding.openEsaWin(0);
    run(kPopIn);
    visit("food window");
    g->flags.tapLock = false;
    g->feeding.tapEsaNO(nullptr);

    g->flags.tapLock = false;
    g->rewards.tapSonotaItem(2);
    run(kPopIn);
    visit("reward confirmation");
    g->rewards.closeDougaWin();

    g->moneyExp.oldHyobanLevel = 98;
    g->moneyExp.hyobanLevel = 99;
    g->levelUp.openLevelUp();
    run(kPopIn);
    visit("level-up");
    g->flags.tapLock = false;
    g->levelUp.tapLevelUpClose(nullptr);
  }
};

}  // namespace windows_test
