// The level-up window: the "LevelUP" animation, the old and new level and fee, the close
// button, and the confetti that falls when it opens.
#include <cstdint>
#include <string>

#include "engine/core/action.h"
#include "engine/core/armature.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/audio.h"
#include "engine/services/random.h"
#include "game/data/assets.h"
#include "game/online/native_launcher.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/label_edges.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr int kKamihubukiPerLevelUp = 100;

// A uniform value in [0, 1) from one 32-bit draw.
double unit(uint32_t r) { return static_cast<double>(r) / 4294967296.0; }

struct Confetti {
  const char* armature;
  const char* movement;
};
// The orange piece's armature and movement are spelled differently.
constexpr Confetti kConfetti[6] = {{"Blue", "Blue"}, {"Green", "Green"},   {"Orenge", "Orange"},
                                   {"Pink", "Pink"}, {"Purple", "Purple"}, {"Yellow", "Yellow"}};

}  // namespace

void GameScene::makeLevelUpWin() {
  const float w = geometry.visibleSize.width;

  auto anime = engine::Armature::create("LevelUP");
  anime->play("LevelUP");
  anime->setPosition(w / 2, geometry.winCenterY);
  anime->setVisible(false);
  anime->setName("levelUpAnime");
  levelUp.levelUpAnime = addChild(std::move(anime), z::kLevelUp);

  const float half = levelUp.levelUpAnime->getContentSize().height / 2;
  const float top = levelUp.levelUpAnime->getPositionY() + half;
  const float bottom = levelUp.levelUpAnime->getPositionY() - half;
  const float leftX = w / 2 - 20;
  const float rightX = leftX + 150;
  const float rowY[3] = {top - 210, top - 285, top - 360};
  for (size_t i = 0; i < levelUp.levelUpLabel.size(); ++i) {
    auto label = engine::Label::createWithTTF("", asset::kFont, 25);
    label->setTextColor(engine::Color3B::white());
    label->setOutline(edge::kText);
    label->setPosition(i % 2 == 0 ? leftX : rightX, rowY[i / 2]);
    label->setVisible(false);
    label->setName("levelUpLabel[" + std::to_string(i) + "]");
    levelUp.levelUpLabel[i] = addChild(std::move(label), z::kLevelUpParts);
  }

  levelUp.levelUpCloseMenu =
      addChild(oneButtonMenu(
                   asset::kButtonClose, asset::kButtonClosePush,
                   [this](engine::Node* sender) { tapLevelUpClose(sender); }, "tapLevelUpClose",
                   {w / 2, bottom + 75}, "levelUpCloseMenu"),
               z::kLevelUpParts);
}

void GameScene::openPendingLevelUp() {
  if (!flags.levelUpPending) return;
  flags.levelUpPending = false;
  openLevelUp();
}

void GameScene::openLevelUp() {
  if (levelUp.levelUpAnime == nullptr) return;  // the window is built with the scene
  flags.windowOpen = true;

  const std::string texts[6] = {std::to_string(moneyExp.oldHyobanLevel),
                                std::to_string(moneyExp.hyobanLevel),
                                std::to_string(moneyExp.getPrice(moneyExp.oldHyobanLevel)),
                                std::to_string(moneyExp.getPrice(moneyExp.hyobanLevel)),
                                std::to_string(moneyExp.oldHyobanLevel),
                                std::to_string(moneyExp.hyobanLevel)};
  for (size_t i = 0; i < levelUp.levelUpLabel.size(); ++i)
    levelUp.levelUpLabel[i]->setString(texts[i]);

  popInWindow(levelUp.levelUpAnime, hud.winMask, [this] {
    for (engine::Label* l : levelUp.levelUpLabel) l->setVisible(true);
    levelUp.levelUpCloseMenu->setVisible(true);
  });

  if (soundOn()) engine::Director::getInstance().audio().stopBackgroundMusic();
  sound.soundPlay(asset::kSoundLevelup);
  for (int i = 0; i < kKamihubukiPerLevelUp; ++i) createKamihubuki();
}

void GameScene::tapLevelUpClose(engine::Node* /*sender*/) {
  if (flags.tapBlocked(kWaitAllButDouga)) return;
  flags.tapLock = true;

  levelUp.levelUpAnime
      ->stopAllActions();  // a close during the pop-in must not show the parts again
  levelUp.levelUpAnime->setVisible(false);
  for (engine::Label* l : levelUp.levelUpLabel) l->setVisible(false);
  levelUp.levelUpCloseMenu->setVisible(false);
  if (hud.winMask != nullptr) hud.winMask->setVisible(false);
  flags.windowOpen = false;

  engine::AudioEngine& audio = engine::Director::getInstance().audio();
  if (soundOn() && !audio.isBackgroundMusicPlaying()) {
    audio.playBackgroundMusic(asset::kMusic, true);
  }
  sound.soundPlay(asset::kSoundButton);
  flags.tapLock = false;

  // A level reached while this window stood waits for it like for any other window, and
  // shows now rather than at some later, unrelated close.
  openPendingLevelUp();
  NativeLauncher::launchInterstitial();
}

void GameScene::createKamihubuki() {
  engine::Random& random = engine::Director::getInstance().random();
  // One draw each, in this order. The end x may lie left of the screen.
  const float startX = static_cast<float>(random.next() % 210) + 150;
  const float endX = static_cast<float>(static_cast<int>(random.next() % 1080) - 300);
  const double fallTime = 2.5 + 3 * unit(random.next());
  const double wait = 1 + 6 * unit(random.next());
  const Confetti& colour = kConfetti[random.next() % 6];

  auto piece = engine::Armature::create(colour.armature);
  piece->play(colour.movement);
  piece->setPosition(startX, geometry.visibleSize.height + 50);
  engine::Armature* p = addChild(std::move(piece), z::kKamihubuki);
  p->runAction(engine::act::sequence(engine::act::delay(wait),
                                     engine::act::moveTo(fallTime, {endX, -50}),
                                     engine::act::removeSelf()));
}

void GameScene::makeNumAnimation(int value, int minus, float x, float y, int noYen) {
  neko::makeNumAnimation(*this, value, minus, x, y, noYen);
}

}  // namespace neko
