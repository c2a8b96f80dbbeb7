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
#include "game/cats/cats.h"
#include "game/data/assets.h"
#include "game/data/balance.h"
#include "game/data/common_item.h"
#include "game/data/save_keys.h"
#include "game/items/feeding.h"
#include "game/items/items.h"
#include "game/online/online.h"
#include "game/online/rewards.h"
#include "game/progress/ledger.h"
#include "game/progress/level_up.h"
#include "game/progress/level_up_hooks.h"
#include "game/progress/menu_window.h"
#include "game/progress/money_exp.h"
#include "game/progress/shop.h"
#include "game/progress/sound.h"
#include "game/scene/draw_order.h"
#include "game/scene/geometry.h"
#include "game/scene/hud.h"
#include "game/scene/label_edges.h"
#include "game/scene/scene_flags.h"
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

void Online::makeForeMWin() {
  const float w = c_.geometry.visibleSize.width;
  const float c = c_.geometry.winCenterY;

  auto win = hiddenSprite(engine::Sprite::create("back/NWindow.png"), {w / 2, c}, "foreMWin");
  foreMWin = c_.scene.addChild(std::move(win), z::kForeMWin);

  foreMCntLabel =
      c_.scene.addChild(bonusLabel("foreMCntLabel", w / 2 - 105, c + 95), z::kForeMParts);
  foreMMoneyLabel =
      c_.scene.addChild(bonusLabel("foreMMoneyLabel", w / 2 + 100, c - 36), z::kForeMParts);

  const float bottom = foreMWin->getPositionY() - foreMWin->getContentSize().height / 2;
  foreMCloseBtn = c_.scene.addChild(
      oneButtonMenu(asset::kButtonClose, asset::kButtonClosePush, NEKO_TAP(tapForeMGetClose),
                    {w / 2, bottom + 75}, "foreMCloseBtn"),
      z::kForeMParts);
}

void Online::payAwayBonus() {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  const double left = store.getDoubleForKey(key::kBeforeForeground, 0);
  const double away = CommonItem::getSec() - left;
  // During the tour nothing is paid and the moment is kept for later.
  if (!(away >= kPeriod && left >= 1.0) || c_.flags.tutorialFlg) return;

  // One absence pays once.
  store.setDoubleForKey(key::kBeforeForeground, 0);
  (void)store.flush();  // a failure is logged; the store keeps the values
  const int n = static_cast<int>(
      std::min<double>(std::floor(away / kPeriod), balanceTables().awayMaxPeriods));
  foreMCntLabel->setString(std::to_string(n));
  const int amount = c_.moneyExp.entryPrice * n;
  if (const engine::Sprite* reception = c_.items.uketukeSprite) {
    const engine::Size size = reception->getContentSize();
    makeNumAnimation(c_.scene, amount, 0, reception->getPositionX() + size.width / 2,
                     reception->getPositionY() + size.height, 0);
  }
  c_.ledger.moneyAway += amount;
  c_.moneyExp.addMoney(amount);
  foreMMoneyLabel->setString(std::to_string(amount));
  c_.sound.soundPlay(asset::kSoundMoney);

  // Over another window (the shop, the menu, a level-up) that window keeps the mask and
  // windowOpen when this one closes. A second bonus while the window stands only refreshes it.
  if (!foreMWin->isVisible()) foreMOverWindow = c_.flags.windowOpen;
  c_.flags.windowOpen = true;
  popInWindow(foreMWin, c_.hud.winMask, [this] {
    foreMCntLabel->setVisible(true);
    foreMMoneyLabel->setVisible(true);
    foreMCloseBtn->setVisible(true);
  });
}

bool Online::windowUnderForeM() const {
  const engine::Node* windows[] = {c_.levelUpWindow.levelUpAnime,
                                   c_.menuWindow.menuWin,
                                   c_.shop.shopWin,
                                   c_.shop.buyWin,
                                   c_.shop.noMoneyWin,
                                   c_.feeding.esaWin,
                                   c_.feeding.noEsaWin,
                                   c_.rewards.dougaWin,
                                   c_.rewards.noDataWin,
                                   c_.cats.zukanWin};
  for (const engine::Node* w : windows) {
    if (w != nullptr && w->isVisible()) return true;
  }
  return false;
}

void Online::tapForeMGetClose(engine::Node* /*sender*/) {
  if (c_.flags.tapBlocked()) return;
  c_.flags.tapLock = true;
  foreMWin->stopAllActions();
  foreMWin->setVisible(false);
  foreMCntLabel->setVisible(false);
  foreMMoneyLabel->setVisible(false);
  foreMCloseBtn->setVisible(false);
  // The window it opened over may have been closed meanwhile (a level-up's close button
  // stands beside this one): then nothing is left to keep the mask and windowOpen for.
  if (!foreMOverWindow || !windowUnderForeM()) {
    if (c_.hud.winMask != nullptr) c_.hud.winMask->setVisible(false);
    // windowOpen clears before a waiting level-up opens, so the level-up window keeps the
    // board blocked until its own close.
    c_.flags.windowOpen = false;
    c_.levelUp.openPendingLevelUp();
  }
  foreMOverWindow = false;
  c_.flags.tapLock = false;
}

}  // namespace neko
