// The boost indicators: the visitor speed-up and the rare-cat boost, shown while each runs,
// standing just above the bottom bar's right end.
#include "engine/core/sprite.h"
#include "game/online/online.h"
#include "game/scene/draw_order.h"
#include "game/scene/geometry.h"
#include "game/scene/hud.h"

namespace neko {

namespace {
constexpr float kGap = 8;
}  // namespace

// Both icons start hidden; applyBoosts shows each while its seconds left are above 0. The bottom
// bar has to exist before this runs, or the icons are placed from bottomMargin instead.
void Online::makeBoostIcons() {
  const float barTop = c_.hud.menuBack != nullptr ? c_.hud.menuBack->getPositionY() +
                                                        c_.hud.menuBack->getContentSize().height / 2
                                                  : c_.geometry.bottomMargin;

  auto rare = engine::Sprite::create("back/Menu/Shop/Sonota/Icon_Sonota02.png");
  const engine::Size rareSize = rare->getContentSize();
  // Taken from the rare icon's height and used for both, so their centres line up even if the
  // pictures differ in height.
  const float y = barTop + kGap + rareSize.height / 2;
  rare->setPosition(c_.geometry.visibleSize.width - 15 - rareSize.width / 2, y);
  rare->setVisible(false);
  rare->setName("rareUpIcon");
  rareUpIcon = c_.scene.addChild(std::move(rare), z::kBoostIcon);

  auto speed = engine::Sprite::create("back/Menu/Shop/Sonota/Icon_Sonota01.png");
  const engine::Size speedSize = speed->getContentSize();
  // Measured from the rare icon, which must be placed first. With both 40 wide on a width of 320,
  // the centres are 285 and 237, leaving kGap between the edges.
  speed->setPosition(rareUpIcon->getPositionX() - rareSize.width / 2 - kGap - speedSize.width / 2,
                     y);
  speed->setVisible(false);
  speed->setName("speedUpIcon");
  speedUpIcon = c_.scene.addChild(std::move(speed), z::kBoostIcon);
}

}  // namespace neko
