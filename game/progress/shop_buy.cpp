// The buy window (a picture of the item with buy and do-not-buy buttons) and the no-money
// window. Buying spends the price, builds the item in the house at once, saves it as owned
// and returns to the shop on the same tab; without enough money the no-money window stands
// over the open shop instead.
#include <algorithm>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/log.h"
#include "game/data/assets.h"
#include "game/progress/shop_tabs.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/window_parts.h"

namespace neko {

void GameScene::makeBuyWin() {
  const float w = geometry.visibleSize.width;

  const PictureWindow window =
      addPictureWindow(*this, "back/Menu/Shop/Buy.png", {w / 2, geometry.winCenterY}, "buyWin",
                       z::kBuyWin, 20, "buyPict", z::kBuyParts);
  shop.buyWin = window.win;
  shop.buyPict = window.pict;

  const auto [yes, no] =
      addButtonPair(*this, *shop.buyWin,
                    {"back/Menu/Shop/ButtonKau.png", "back/Menu/Shop/ButtonKau_Push.png",
                     NEKO_TAP(tapBuy), "buyYesMenu"},
                    {"back/Menu/Shop/ButtonKawanai.png", "back/Menu/Shop/ButtonKawanai_Push.png",
                     NEKO_TAP(tapNotBuy), "buyNoMenu"},
                    z::kBuyParts);
  shop.buyYesMenu = yes;
  shop.buyNoMenu = no;
}

void GameScene::makeNoMoneyWin() {
  const Notice notice = addNotice(
      *this, "back/NoOkane.png", {geometry.visibleSize.width / 2, geometry.winCenterY},
      "noMoneyWin", z::kNoMoneyWin,
      {asset::kButtonClose, asset::kButtonClosePush, NEKO_TAP(tapNoMoneyClose), "noMoneyCloseMenu"},
      z::kNoMoneyClose);
  shop.noMoneyWin = notice.win;
  shop.noMoneyCloseMenu = notice.close;
}

void GameScene::openBuyWin(int kind, int index) {
  if (!shopItemOnSale(kind, index) || shop.buyWin == nullptr) {
    engine::logLine("game", "openBuyWin: nothing on sale as kind " + std::to_string(kind) +
                                ", item " + std::to_string(index));
    return;
  }
  shop.buyKind = kind;
  shop.buyIndex = index;
  shop.buyPict->setTexture("back/Menu/Shop/Buy/Item" + std::to_string(stageNo) +
                           std::to_string(kind) + std::to_string(index) + ".png");

  popInWindow(shop.buyWin, hud.winMask, [this] {
    shop.buyPict->setVisible(true);
    shop.buyYesMenu->setVisible(true);
    shop.buyNoMenu->setVisible(true);
  });
}

void GameScene::closeBuyWin() {
  if (shop.buyWin == nullptr) return;
  closeWindow(*shop.buyWin, {shop.buyPict, shop.buyYesMenu, shop.buyNoMenu});
}

void GameScene::tapBuy(engine::Node* /*sender*/) {
  if (flags.tapBlocked(kWaitAllButDouga)) return;
  if (!shopItemOnSale(shop.buyKind, shop.buyIndex)) {
    engine::logLine("game", "tapBuy: nothing on sale as kind " + std::to_string(shop.buyKind) +
                                ", item " + std::to_string(shop.buyIndex));
    return;
  }
  flags.tapLock = true;

  const ShopTab* tab = findShopTab(shop.buyKind);
  NEKO_ASSERT(tab != nullptr, "an item on sale has a tab");
  const int price = tab->price(*this, static_cast<size_t>(shop.buyIndex));

  const bool foodAtCap =
      shop.buyKind == static_cast<int>(ShopKind::Sonota) && feeding.esaCnt >= kMaxFood;
  if (foodAtCap) {
    closeBuyWin();  // nothing to give: nothing is charged
  } else if (moneyExp.money < price) {
    closeBuyWin();
    popInWindow(shop.noMoneyWin, hud.winMask, [this] { shop.noMoneyCloseMenu->setVisible(true); });
  } else {
    tab->bought(*this, shop.buyIndex);
    moneyExp.money -= price;
    ledger.spent[static_cast<size_t>(std::clamp(shop.buyKind, 0, 3))] += price;
    moneyExp.setMoney();
    if (hud.moneyLabel != nullptr) {
      makeNumAnimation(price, 1, hud.moneyLabel->getPositionX(),
                       hud.moneyLabel->getPositionY() + hud.moneyLabel->getContentSize().height / 2,
                       0);
    }
    moneyExp.setPlusExpPoint();
    sound.soundPlay(asset::kSoundMoney);
    closeBuyWin();
  }

  if (flags.tutorialFlg) {
    tour.tutorialBuyStep();
  } else {
    openShopMenu();  // after a refusal the shop lies open beneath the no-money window
  }
  sound.soundPlay(asset::kSoundButton);
  flags.tapLock = false;
}

void GameScene::tapNotBuy(engine::Node* /*sender*/) {
  if (flags.tutorialFlg || flags.tapBlocked(kWaitAllButDouga)) return;
  flags.tapLock = true;
  closeBuyWin();
  openShopMenu();
  sound.soundPlay(asset::kSoundButton);
  flags.tapLock = false;
}

void GameScene::closeNoMoneyWin() {
  if (shop.noMoneyWin == nullptr) return;
  closeWindow(*shop.noMoneyWin, {shop.noMoneyCloseMenu});
}

void GameScene::tapNoMoneyClose(engine::Node* /*sender*/) {
  if (flags.tapBlocked(kWaitAllButDouga)) return;
  flags.tapLock = true;
  closeNoMoneyWin();
  openShopMenu();
  sound.soundPlay(asset::kSoundButton);
  flags.tapLock = false;
}

}  // namespace neko
