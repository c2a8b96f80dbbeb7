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
  const float w = visibleSize.width;

  auto win =
      hiddenSprite(engine::Sprite::create("back/Menu/Shop/Buy.png"), {w / 2, winCenterY}, "buyWin");
  buyWin = addChild(std::move(win), z::kBuyWin);

  auto pict =
      hiddenSprite(engine::Sprite::create(), {w / 2, buyWin->getPositionY() + 20}, "buyPict");
  buyPict = addChild(std::move(pict), z::kBuyParts);

  const std::array<engine::Vec2, 2> at = buttonPairAt(*buyWin);
  buyYesMenu = addChild(oneButtonMenu(
                            "back/Menu/Shop/ButtonKau.png", "back/Menu/Shop/ButtonKau_Push.png",
                            [this](engine::Node* s) { tapBuy(s); }, "tapBuy", at[0], "buyYesMenu"),
                        z::kBuyParts);
  buyNoMenu =
      addChild(oneButtonMenu(
                   "back/Menu/Shop/ButtonKawanai.png", "back/Menu/Shop/ButtonKawanai_Push.png",
                   [this](engine::Node* s) { tapNotBuy(s); }, "tapNotBuy", at[1], "buyNoMenu"),
               z::kBuyParts);
}

void GameScene::makeNoMoneyWin() {
  const float w = visibleSize.width;

  auto win =
      hiddenSprite(engine::Sprite::create("back/NoOkane.png"), {w / 2, winCenterY}, "noMoneyWin");
  noMoneyWin = addChild(std::move(win), z::kNoMoneyWin);

  const float buttonY = noMoneyWin->getPositionY() - noMoneyWin->getContentSize().height / 2 + 75;
  noMoneyCloseMenu = addChild(oneButtonMenu(
                                  asset::kButtonClose, asset::kButtonClosePush,
                                  [this](engine::Node* s) { tapNoMoneyClose(s); },
                                  "tapNoMoneyClose", {w / 2, buttonY}, "noMoneyCloseMenu"),
                              z::kNoMoneyClose);
}

void GameScene::openBuyWin(int kind, int index) {
  if (!shopItemOnSale(kind, index) || buyWin == nullptr) {
    engine::logLine("game", "openBuyWin: nothing on sale as kind " + std::to_string(kind) +
                                ", item " + std::to_string(index));
    return;
  }
  buyKind = kind;
  buyIndex = index;
  buyPict->setTexture("back/Menu/Shop/Buy/Item" + std::to_string(stageNo) + std::to_string(kind) +
                      std::to_string(index) + ".png");

  popInWindow(buyWin, winMask, [this] {
    buyPict->setVisible(true);
    buyYesMenu->setVisible(true);
    buyNoMenu->setVisible(true);
  });
}

void GameScene::closeBuyWin() {
  if (buyWin == nullptr) return;
  buyWin->stopAllActions();  // a close during the pop-in must not show the parts afterwards
  buyWin->setVisible(false);
  buyPict->setVisible(false);
  buyYesMenu->setVisible(false);
  buyNoMenu->setVisible(false);
}

void GameScene::tapBuy(engine::Node* /*sender*/) {
  if (tapBlocked(kWaitAllButDouga)) return;
  if (!shopItemOnSale(buyKind, buyIndex)) {
    engine::logLine("game", "tapBuy: nothing on sale as kind " + std::to_string(buyKind) +
                                ", item " + std::to_string(buyIndex));
    return;
  }
  tapLock = true;

  const ShopTab* tab = findShopTab(buyKind);
  NEKO_ASSERT(tab != nullptr, "an item on sale has a tab");
  const int price = tab->price(*this, static_cast<size_t>(buyIndex));

  const bool foodAtCap = buyKind == static_cast<int>(ShopKind::Sonota) && esaCnt >= kMaxFood;
  if (foodAtCap) {
    closeBuyWin();  // nothing to give: nothing is charged
  } else if (money < price) {
    closeBuyWin();
    popInWindow(noMoneyWin, winMask, [this] { noMoneyCloseMenu->setVisible(true); });
  } else {
    tab->bought(*this, buyIndex);
    money -= price;
    ledger.spent[static_cast<size_t>(std::clamp(buyKind, 0, 3))] += price;
    setMoney();
    if (moneyLabel != nullptr) {
      makeNumAnimation(price, 1, moneyLabel->getPositionX(),
                       moneyLabel->getPositionY() + moneyLabel->getContentSize().height / 2, 0);
    }
    setPlusExpPoint();
    soundPlay(asset::kSoundMoney);
    closeBuyWin();
  }

  if (tutorialFlg) {
    tutorialBuyStep();
  } else {
    openShopMenu();  // after a refusal the shop lies open beneath the no-money window
  }
  soundPlay(asset::kSoundButton);
  tapLock = false;
}

void GameScene::tapNotBuy(engine::Node* /*sender*/) {
  if (tutorialFlg || tapBlocked(kWaitAllButDouga)) return;
  tapLock = true;
  closeBuyWin();
  openShopMenu();
  soundPlay(asset::kSoundButton);
  tapLock = false;
}

void GameScene::closeNoMoneyWin() {
  if (noMoneyWin == nullptr) return;
  noMoneyWin->stopAllActions();
  noMoneyWin->setVisible(false);
  noMoneyCloseMenu->setVisible(false);
}

void GameScene::tapNoMoneyClose(engine::Node* /*sender*/) {
  if (tapBlocked(kWaitAllButDouga)) return;
  tapLock = true;
  closeNoMoneyWin();
  openShopMenu();
  soundPlay(asset::kSoundButton);
  tapLock = false;
}

}  // namespace neko
