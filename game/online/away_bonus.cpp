// The away bonus: after a break of ten minutes or more the house has earned one entry fee
// per whole ten minutes away (at most 30), paid by the date answer and shown in its window.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/armature.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/store.h"
#include "game/data/assets.h"
#include "game/data/balance.h"
#include "game/data/common_item.h"
#include "game/data/save_keys.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/label_edges.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr double kPeriod = 600;  // ten minutes
constexpr engine::Vec2 kMiddleRight{1, 0.5f};

std::unique_ptr<engine::Label> bonusLabel(const std::string& name, float x, float y) {
  auto label = engine::Label::createWithTTF("", asset::kFont, 25);
  label->setTextColor(engine::Color3B::white());
  label->setOutline(edge::kText);
  label->setAnchorPoint(kMiddleRight);
  label->setPosition(x, y);
  label->setVisible(false);
  label->setName(name);
  return label;
}

}  // namespace

void GameScene::makeForeMWin() {
  const float w = geometry.visibleSize.width;
  const float c = geometry.winCenterY;

  auto win = hiddenSprite(engine::Sprite::create("back/NWindow.png"), {w / 2, c}, "foreMWin");
  online.foreMWin = addChild(std::move(win), z::kForeMWin);

  online.foreMCntLabel = addChild(bonusLabel("foreMCntLabel", w / 2 - 105, c + 95), z::kForeMParts);
  online.foreMMoneyLabel =
      addChild(bonusLabel("foreMMoneyLabel", w / 2 + 100, c - 36), z::kForeMParts);

  const float bottom =
      online.foreMWin->getPositionY() - online.foreMWin->getContentSize().height / 2;
  online.foreMCloseBtn =
      addChild(oneButtonMenu(asset::kButtonClose, asset::kButtonClosePush,
                             NEKO_TAP(tapForeMGetClose), {w / 2, bottom + 75}, "foreMCloseBtn"),
               z::kForeMParts);
}

void GameScene::payAwayBonus() {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  const double left = store.getDoubleForKey(key::kBeforeForeground, 0);
  const double away = CommonItem::getSec() - left;
  // During the tour nothing is paid and the moment is kept for later.
  if (!(away >= kPeriod && left >= 1.0) || flags.tutorialFlg) return;

  // One absence pays once.
  store.setDoubleForKey(key::kBeforeForeground, 0);
  (void)store.flush();  // a failure is logged; the store keeps the values
  const int n = static_cast<int>(
      std::min<double>(std::floor(away / kPeriod), balanceTables().awayMaxPeriods));
  online.foreMCntLabel->setString(std::to_string(n));
  const int amount = moneyExp.entryPrice * n;
  if (items.uketukeSprite != nullptr) {
    const engine::Size size = items.uketukeSprite->getContentSize();
    makeNumAnimation(amount, 0, items.uketukeSprite->getPositionX() + size.width / 2,
                     items.uketukeSprite->getPositionY() + size.height, 0);
  }
  ledger.moneyAway += amount;
  moneyExp.addMoney(amount);
  online.foreMMoneyLabel->setString(std::to_string(amount));
  sound.soundPlay(asset::kSoundMoney);

  // Over another window (the shop, the menu, a level-up) that window keeps the mask and
  // windowOpen when this one closes. A second bonus while the window stands only refreshes it.
  if (!online.foreMWin->isVisible()) online.foreMOverWindow = flags.windowOpen;
  flags.windowOpen = true;
  popInWindow(online.foreMWin, hud.winMask, [this] {
    online.foreMCntLabel->setVisible(true);
    online.foreMMoneyLabel->setVisible(true);
    online.foreMCloseBtn->setVisible(true);
  });
}

bool GameScene::windowUnderForeM() const {
  const engine::Node* windows[] = {
      levelUp.levelUpAnime, menuWindow.menuWin, shop.shopWin,    shop.buyWin,      shop.noMoneyWin,
      feeding.esaWin,       feeding.noEsaWin,   online.dougaWin, online.noDataWin, cats.zukanWin};
  for (const engine::Node* w : windows) {
    if (w != nullptr && w->isVisible()) return true;
  }
  return false;
}

void GameScene::tapForeMGetClose(engine::Node* /*sender*/) {
  if (flags.tapBlocked()) return;
  flags.tapLock = true;
  online.foreMWin->stopAllActions();
  online.foreMWin->setVisible(false);
  online.foreMCntLabel->setVisible(false);
  online.foreMMoneyLabel->setVisible(false);
  online.foreMCloseBtn->setVisible(false);
  // The window it opened over may have been closed meanwhile (a level-up's close button
  // stands beside this one): then nothing is left to keep the mask and windowOpen for.
  if (!online.foreMOverWindow || !windowUnderForeM()) {
    if (hud.winMask != nullptr) hud.winMask->setVisible(false);
    // windowOpen clears before a waiting level-up opens, so the level-up window keeps the
    // board blocked until its own close.
    flags.windowOpen = false;
    levelUp.openPendingLevelUp();
  }
  online.foreMOverWindow = false;
  flags.tapLock = false;
}

}  // namespace neko
