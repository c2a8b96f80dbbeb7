// The level-up window: the "LevelUP" animation, the old and new level and fee, the close
// button, and the confetti that falls when it opens.
#include "game/progress/level_up.h"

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
#include "game/progress/money_exp.h"
#include "game/progress/sound.h"
#include "game/scene/draw_order.h"
#include "game/scene/geometry.h"
#include "game/scene/hud.h"
#include "game/scene/label_edges.h"
#include "game/scene/scene_flags.h"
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

void LevelUp::makeLevelUpWin() {
  const float w = c_.geometry.visibleSize.width;

  auto anime = engine::Armature::create("LevelUP");
  anime->play("LevelUP");
  anime->setPosition(w / 2, c_.geometry.winCenterY);
  anime->setVisible(false);
  anime->setName("levelUpAnime");
  levelUpAnime = c_.scene.addChild(std::move(anime), z::kLevelUp);

  const float half = levelUpAnime->getContentSize().height / 2;
  const float top = levelUpAnime->getPositionY() + half;
  const float bottom = levelUpAnime->getPositionY() - half;
  const float leftX = w / 2 - 20;
  const float rightX = leftX + 150;
  const float rowY[3] = {top - 210, top - 285, top - 360};
  for (size_t i = 0; i < levelUpLabel.size(); ++i) {
    auto label = engine::Label::createWithTTF("", asset::kFont, 25);
    label->setTextColor(engine::Color3B::white());
    label->setOutline(edge::kText);
    label->setPosition(i % 2 == 0 ? leftX : rightX, rowY[i / 2]);
    label->setVisible(false);
    label->setName("levelUpLabel[" + std::to_string(i) + "]");
    levelUpLabel[i] = c_.scene.addChild(std::move(label), z::kLevelUpParts);
  }

  levelUpCloseMenu = c_.scene.addChild(
      oneButtonMenu(asset::kButtonClose, asset::kButtonClosePush, NEKO_TAP(tapLevelUpClose),
                    {w / 2, bottom + 75}, "levelUpCloseMenu"),
      z::kLevelUpParts);
}

void LevelUp::openPendingLevelUp() {
  if (!c_.flags.levelUpPending) return;
  c_.flags.levelUpPending = false;
  openLevelUp();
}

void LevelUp::openLevelUp() {
  if (levelUpAnime == nullptr) return;  // the window is built with the scene
  c_.flags.windowOpen = true;

  const std::string texts[6] = {std::to_string(c_.moneyExp.oldHyobanLevel),
                                std::to_string(c_.moneyExp.hyobanLevel),
                                std::to_string(c_.moneyExp.getPrice(c_.moneyExp.oldHyobanLevel)),
                                std::to_string(c_.moneyExp.getPrice(c_.moneyExp.hyobanLevel)),
                                std::to_string(c_.moneyExp.oldHyobanLevel),
                                std::to_string(c_.moneyExp.hyobanLevel)};
  for (size_t i = 0; i < levelUpLabel.size(); ++i) levelUpLabel[i]->setString(texts[i]);

  popInWindow(levelUpAnime, c_.hud.winMask, [this] {
    for (engine::Label* l : levelUpLabel) l->setVisible(true);
    levelUpCloseMenu->setVisible(true);
  });

  if (soundOn()) engine::Director::getInstance().audio().stopBackgroundMusic();
  c_.sound.soundPlay(asset::kSoundLevelup);
  for (int i = 0; i < kKamihubukiPerLevelUp; ++i) createKamihubuki();
}

void LevelUp::tapLevelUpClose(engine::Node* /*sender*/) {
  if (c_.flags.tapBlocked(kWaitAllButDouga)) return;
  c_.flags.tapLock = true;

  levelUpAnime->stopAllActions();  // a close during the pop-in must not show the parts again
  levelUpAnime->setVisible(false);
  for (engine::Label* l : levelUpLabel) l->setVisible(false);
  levelUpCloseMenu->setVisible(false);
  if (c_.hud.winMask != nullptr) c_.hud.winMask->setVisible(false);
  c_.flags.windowOpen = false;

  engine::AudioEngine& audio = engine::Director::getInstance().audio();
  if (soundOn() && !audio.isBackgroundMusicPlaying()) {
    audio.playBackgroundMusic(asset::kMusic, true);
  }
  c_.sound.soundPlay(asset::kSoundButton);
  c_.flags.tapLock = false;

  // A level reached while this window stood waits for it like for any other window, and
  // shows now rather than at some later, unrelated close.
  openPendingLevelUp();
  NativeLauncher::launchInterstitial();
}

void LevelUp::createKamihubuki() {
  engine::Random& random = engine::Director::getInstance().random();
  // One draw each, in this order. The end x may lie left of the screen.
  const float startX = static_cast<float>(random.next() % 210) + 150;
  const float endX = static_cast<float>(static_cast<int>(random.next() % 1080) - 300);
  const double fallTime = 2.5 + 3 * unit(random.next());
  const double wait = 1 + 6 * unit(random.next());
  const Confetti& colour = kConfetti[random.next() % 6];

  auto piece = engine::Armature::create(colour.armature);
  piece->play(colour.movement);
  piece->setPosition(startX, c_.geometry.visibleSize.height + 50);
  engine::Armature* p = c_.scene.addChild(std::move(piece), z::kKamihubuki);
  p->runAction(engine::act::sequence(engine::act::delay(wait),
                                     engine::act::moveTo(fallTime, {endX, -50}),
                                     engine::act::removeSelf()));
}

}  // namespace neko
