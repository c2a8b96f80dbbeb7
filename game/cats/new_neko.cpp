// The new-cat window: announces a kind the first time a visitor of it comes, with its
// picture, star backdrop and name over the "ZBack" rays. Kinds found while it shows wait in
// cats.newNekoQueue and are shown one after another, lowest kind first.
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
#include "game/data/assets.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/label_edges.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {}  // namespace

void GameScene::makeNewNekoWin() {
  const float w = geometry.visibleSize.width;

  auto back = engine::Armature::create("ZBack");
  back->play("ZBack");
  back->setPosition(w / 2, geometry.winCenterY);
  back->setScale(2);
  back->setVisible(false);
  back->setName("newNekoBack");
  cats.newNekoBack = addChild(std::move(back), z::kNewNekoBack);

  auto win = hiddenSprite(engine::Sprite::create("back/Zukan/ZWindow.png"),
                          {w / 2, geometry.winCenterY}, "newNekoWin");
  cats.newNekoWin = addChild(std::move(win), z::kNewNekoWin);
  const engine::Vec2 at = cats.newNekoWin->getPosition();

  auto rare = hiddenSprite(engine::Sprite::create(), {w / 2, at.y + 20}, "newNekoRarePict");
  cats.newNekoRarePict = addChild(std::move(rare), z::kNewNekoPart);

  auto pict = hiddenSprite(engine::Sprite::create(), {w / 2, at.y + 20}, "newNekoPict");
  cats.newNekoPict = addChild(std::move(pict), z::kNewNekoPict);

  auto close = engine::MenuItemImage::create(asset::kButtonClose, asset::kButtonClosePush,
                                             NEKO_TAP(tapNewNekoClose));
  const std::array<engine::Vec2, 2> buttons = buttonPairAt(*cats.newNekoWin);
  close->setPosition(buttons[0]);
  const float closeH = close->getContentSize().height;

  auto name = engine::Label::createWithTTF("", asset::kFont, 25);
  name->setTextColor(engine::Color3B::white());
  name->setOutline(edge::kText);
  name->setAnchorPoint({0.5f, 0});
  name->setPosition(w / 2, buttons[0].y + closeH / 2 + 15);
  name->setVisible(false);
  name->setName("newNekoNameLabel");
  cats.newNekoNameLabel = addChild(std::move(name), z::kNewNekoPart);

  cats.newNekoCloseMenu =
      addChild(oneButtonMenu(std::move(close), "newNekoCloseMenu"), z::kNewNekoPart);

  auto tweet = engine::MenuItemImage::create("back/Menu/ButtonTwitter2.png",
                                             "back/Menu/ButtonTwitter2_Push.png",
                                             NEKO_TAP_ON(sharing, tapNewNekoTwitter));
  tweet->setPosition(buttons[1]);
  cats.newNekoTwitterMenu =
      addChild(oneButtonMenu(std::move(tweet), "newNekoTwitterMenu"), z::kNewNekoPict);
}

void GameScene::openNewNekoWin(int kind) {
  if (kind < 0 || kind >= kNekoKinds) {
    // Nothing to announce: the window stays as it is, and spawning must not wait for a
    // window that never shows.
    engine::logLine("game", "openNewNekoWin: no cat kind " + std::to_string(kind));
    if (!cats.newNekoWin->isVisible()) flags.newNekoWinOpen = false;
    return;
  }
  const auto k = static_cast<size_t>(kind);

  cats.newNekoPict->setTexture("back/Zukan/Neko/Zukan_1" + std::to_string(kind) + ".png");
  cats.newNekoPict->setScale(2);
  cats.newNekoRarePict->setTexture(asset::kZukanRarePrefix + std::to_string(cats.nekoRare[k]) +
                                   ".png");
  cats.newNekoRarePict->setScale(2);
  cats.newNekoNameLabel->setString(cats.nekoName[k]);

  // The rays behind the window stand at once, as a mask would.
  popInWindow(cats.newNekoWin, cats.newNekoBack, [this] {
    cats.newNekoPict->setVisible(true);
    cats.newNekoRarePict->setVisible(true);
    cats.newNekoNameLabel->setVisible(true);
    cats.newNekoTwitterMenu->setVisible(true);
    cats.newNekoCloseMenu->setVisible(true);
  });

  // A reward video has the sound to itself.
  if (!flags.dougaPlaying) {
    if (soundOn()) engine::Director::getInstance().audio().stopBackgroundMusic();
    sound.soundPlay(asset::kSoundNew);
  }
}

void GameScene::closeNewNekoWin() {
  cats.newNekoWin->stopAllActions();  // a close during the pop-in must not show the parts again
  for (engine::Node* n : std::initializer_list<engine::Node*>{
           cats.newNekoBack, cats.newNekoWin, cats.newNekoPict, cats.newNekoRarePict,
           cats.newNekoNameLabel, cats.newNekoTwitterMenu, cats.newNekoCloseMenu}) {
    n->setVisible(false);
  }
}

void GameScene::tapNewNekoClose(engine::Node* /*sender*/) {
  if (flags.tapBlocked(kWaitAllButNewNeko)) return;
  flags.tapLock = true;

  int next = -1;
  for (int j = 0; j < kNekoKinds; ++j) {
    if (cats.newNekoQueue[static_cast<size_t>(j)]) {
      next = j;
      break;
    }
  }
  if (next >= 0) {
    // The next kind found meanwhile: the window stays, newNekoWinOpen stays set.
    cats.newNekoQueue[static_cast<size_t>(next)] = false;
    openNewNekoWin(next);
  } else {
    closeNewNekoWin();
    flags.newNekoWinOpen = false;
    // A level-up that waited opens now unless another window (the menu, a food window)
    // still stands beneath; it keeps windowOpen set while it shows.
    if (!flags.windowOpen && flags.levelUpPending) {
      levelUp.openPendingLevelUp();
    } else if (soundOn()) {
      engine::Director::getInstance().audio().playBackgroundMusic(asset::kMusic, true);
    }
  }

  if (flags.tutorialFlg) {
    // The tour's first visitor has been announced: its next page opens 2 s later.
    runAction(engine::act::sequence(engine::act::delay(2), engine::act::call([this] {
                                      tour.openTutorialWin();
                                      tour.tutorialStep += 1;
                                    })));
  }
  sound.soundPlay(asset::kSoundButton);
  flags.tapLock = false;
}

}  // namespace neko
