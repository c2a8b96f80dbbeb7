// The new-cat window: announces a kind the first time a visitor of it comes, with its
// picture, star backdrop and name over the "ZBack" rays. Kinds found while it shows wait in
// newNekoQueue and are shown one after another, lowest kind first.
#include "game/cats/cat_windows.h"

#include <initializer_list>
#include <string>

#include "engine/core/action.h"
#include "engine/core/armature.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/audio.h"
#include "engine/services/log.h"
#include "game/cats/cats.h"
#include "game/data/assets.h"
#include "game/online/sharing.h"
#include "game/progress/level_up_hooks.h"
#include "game/progress/sound.h"
#include "game/progress/tour.h"
#include "game/scene/draw_order.h"
#include "game/scene/geometry.h"
#include "game/scene/label_edges.h"
#include "game/scene/scene_flags.h"
#include "game/scene/window_parts.h"

namespace neko {

void CatWindows::makeNewNekoWin() {
  const float w = c_.geometry.visibleSize.width;

  auto back = engine::Armature::create("ZBack");
  back->play("ZBack");
  back->setPosition(w / 2, c_.geometry.winCenterY);
  back->setScale(2);
  back->setVisible(false);
  back->setName("newNekoBack");
  newNekoBack = c_.scene.addChild(std::move(back), z::kNewNekoBack);

  auto win = hiddenSprite(engine::Sprite::create("back/Zukan/ZWindow.png"),
                          {w / 2, c_.geometry.winCenterY}, "newNekoWin");
  newNekoWin = c_.scene.addChild(std::move(win), z::kNewNekoWin);
  const engine::Vec2 at = newNekoWin->getPosition();

  auto rare = hiddenSprite(engine::Sprite::create(), {w / 2, at.y + 20}, "newNekoRarePict");
  newNekoRarePict = c_.scene.addChild(std::move(rare), z::kNewNekoPart);

  auto pict = hiddenSprite(engine::Sprite::create(), {w / 2, at.y + 20}, "newNekoPict");
  newNekoPict = c_.scene.addChild(std::move(pict), z::kNewNekoPict);

  auto close = engine::MenuItemImage::create(asset::kButtonClose, asset::kButtonClosePush,
                                             NEKO_TAP(tapNewNekoClose));
  const std::array<engine::Vec2, 2> buttons = buttonPairAt(*newNekoWin);
  close->setPosition(buttons[0]);
  const float closeH = close->getContentSize().height;

  auto name = engine::Label::createWithTTF("", asset::kFont, 25);
  name->setTextColor(engine::Color3B::white());
  name->setOutline(edge::kText);
  name->setAnchorPoint({0.5f, 0});
  name->setPosition(w / 2, buttons[0].y + closeH / 2 + 15);
  name->setVisible(false);
  name->setName("newNekoNameLabel");
  newNekoNameLabel = c_.scene.addChild(std::move(name), z::kNewNekoPart);

  newNekoCloseMenu =
      c_.scene.addChild(oneButtonMenu(std::move(close), "newNekoCloseMenu"), z::kNewNekoPart);

  auto tweet = engine::MenuItemImage::create("back/Menu/ButtonTwitter2.png",
                                             "back/Menu/ButtonTwitter2_Push.png",
                                             NEKO_TAP_ON(c_.sharing, tapNewNekoTwitter));
  tweet->setPosition(buttons[1]);
  newNekoTwitterMenu =
      c_.scene.addChild(oneButtonMenu(std::move(tweet), "newNekoTwitterMenu"), z::kNewNekoPict);
}

void CatWindows::openNewNekoWin(int kind) {
  if (kind < 0 || kind >= kNekoKinds) {
    // Nothing to announce: the window stays as it is, and spawning must not wait for a
    // window that never shows.
    engine::logLine("game", "openNewNekoWin: no cat kind " + std::to_string(kind));
    if (!newNekoWin->isVisible()) c_.flags.newNekoWinOpen = false;
    return;
  }
  const auto k = static_cast<size_t>(kind);

  newNekoPict->setTexture("back/Zukan/Neko/Zukan_1" + std::to_string(kind) + ".png");
  newNekoPict->setScale(2);
  newNekoRarePict->setTexture(asset::kZukanRarePrefix + std::to_string(c_.cats.nekoRare[k]) +
                              ".png");
  newNekoRarePict->setScale(2);
  newNekoNameLabel->setString(c_.cats.nekoName[k]);

  // The rays behind the window stand at once, as a mask would.
  popInWindow(newNekoWin, newNekoBack, [this] {
    newNekoPict->setVisible(true);
    newNekoRarePict->setVisible(true);
    newNekoNameLabel->setVisible(true);
    newNekoTwitterMenu->setVisible(true);
    newNekoCloseMenu->setVisible(true);
  });

  // A reward video has the sound to itself.
  if (!c_.flags.dougaPlaying) {
    if (soundOn()) engine::Director::getInstance().audio().stopBackgroundMusic();
    c_.sound.soundPlay(asset::kSoundNew);
  }
}

void CatWindows::closeNewNekoWin() {
  newNekoWin->stopAllActions();  // a close during the pop-in must not show the parts again
  for (engine::Node* n : std::initializer_list<engine::Node*>{
           newNekoBack, newNekoWin, newNekoPict, newNekoRarePict, newNekoNameLabel,
           newNekoTwitterMenu, newNekoCloseMenu}) {
    n->setVisible(false);
  }
}

void CatWindows::tapNewNekoClose(engine::Node* /*sender*/) {
  if (c_.flags.tapBlocked(kWaitAllButNewNeko)) return;
  c_.flags.tapLock = true;

  int next = -1;
  for (int j = 0; j < kNekoKinds; ++j) {
    if (newNekoQueue[static_cast<size_t>(j)]) {
      next = j;
      break;
    }
  }
  if (next >= 0) {
    // The next kind found meanwhile: the window stays, newNekoWinOpen stays set.
    newNekoQueue[static_cast<size_t>(next)] = false;
    openNewNekoWin(next);
  } else {
    closeNewNekoWin();
    c_.flags.newNekoWinOpen = false;
    // A level-up that waited opens now unless another window (the menu, a food window)
    // still stands beneath; it keeps windowOpen set while it shows.
    if (!c_.flags.windowOpen && c_.flags.levelUpPending) {
      c_.levelUp.openPendingLevelUp();
    } else if (soundOn()) {
      engine::Director::getInstance().audio().playBackgroundMusic(asset::kMusic, true);
    }
  }

  if (c_.flags.tutorialFlg) {
    // The tour's first visitor has been announced: its next page opens 2 s later.
    c_.scene.runAction(engine::act::sequence(engine::act::delay(2), engine::act::call([this] {
                                               c_.tour.openTutorialWin();
                                               c_.tour.tutorialStep += 1;
                                             })));
  }
  c_.sound.soundPlay(asset::kSoundButton);
  c_.flags.tapLock = false;
}

}  // namespace neko
