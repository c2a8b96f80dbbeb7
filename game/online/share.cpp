// Sharing: a tweet of the house picture from the menu, a tweet of a screenshot from the
// new-cat window, and the maker's home page from the other-apps button (which acknowledges
// a new app and hides its badge).
#include <string>

#include "engine/core/action.h"
#include "engine/core/capture.h"
#include "engine/core/director.h"
#include "engine/core/sprite.h"
#include "engine/services/files.h"
#include "engine/services/image.h"
#include "engine/services/log.h"
#include "engine/services/store.h"
#include "game/data/assets.h"
#include "game/data/common_item.h"
#include "game/data/save_keys.h"
#include "game/online/native_launcher.h"
#include "game/online/online.h"
#include "game/online/sharing.h"
#include "game/online/tweet_picture.h"
#include "game/progress/menu_window.h"
#include "game/progress/sound.h"
#include "game/progress/tour_hooks.h"
#include "game/scene/scene_flags.h"

namespace neko {

namespace {

constexpr const char* kHashTags = " #ズミロ #トヴァヌ";

const std::string& homeUrl() { return CommonItem::sharedCommonItem().homeUrl; }

}  // namespace

std::string copyTweetPicture(const Sound& sound, const std::string& fileName, const char* logTag) {
  const std::string path = engine::Director::getInstance().files().getWritablePath() + fileName;
  engine::Image picture;
  const bool loaded = picture.load(asset::kTweetPicture);
  sound.soundPlay(asset::kSoundButton);
  if (!loaded || !picture.saveToPNG(path, false)) {
    engine::logLine(logTag, "tweet picture not saved to " + path + "; no tweet");
    return "";
  }
  return path;
}

std::string Sharing::menuTweetText() const {
  return std::string(kHashTags) + "\n" + c_.online.tweetUrlText + "\nHP→" + homeUrl();
}

bool Sharing::takeMenuTap() {
  if (c_.flags.tutorialFlg) {
    c_.tour.mainTutorial();
    return false;
  }
  if (c_.flags.tapBlocked()) return false;
  c_.flags.tapLock = true;
  return true;
}

void Sharing::tapTwitter(engine::Node* /*sender*/) {
  if (!takeMenuTap()) return;
  const std::string path = copyTweetPicture(c_.sound, "zumiro1.png", "game");
  if (path.empty()) {
    c_.flags.tapLock = false;
    return;
  }

  // Taps stay blocked until the composer has been asked for.
  c_.scene.runAction(engine::act::sequence(engine::act::delay(1), engine::act::call([this, path] {
                                             NativeLauncher::openTweetDialog(menuTweetText(), path);
                                             c_.flags.tapLock = false;
                                           })));
}

void Sharing::tapNewNekoTwitter(engine::Node* /*sender*/) {
  // The button exists only on the new-cat window, so newNekoWinOpen is set here.
  if (c_.flags.tapBlocked(kWaitAllButNewNeko)) return;
  c_.flags.busyFlg = true;
  c_.sound.soundPlay(asset::kSoundButton);
  newNekoTweetText = std::string("新しい猫がやってきた！\n\n") + kHashTags +
                     c_.online.tweetUrlText + "\nHP→" + homeUrl();
  // The callback dies with the scene.
  engine::captureScreen(
      [this](bool succeed, const std::string& outputFile) { afterCaptured(succeed, outputFile); },
      "zumiro2.png", &c_.scene);
}

void Sharing::afterCaptured(bool succeed, const std::string& outputFile) {
  if (succeed) {
    NativeLauncher::openTweetDialog(newNekoTweetText, outputFile);
  } else {
    engine::logLine("game", "screen capture failed; no tweet");
  }
  c_.flags.busyFlg = false;
}

void Sharing::tapOtherApp(engine::Node* /*sender*/) {
  if (!takeMenuTap()) return;
  if (c_.online.newReleaseFlg) {
    // The player has now seen the maker's newest app.
    c_.online.newReleaseFlg = false;
    if (c_.menuWindow.newReleaseBadge != nullptr) c_.menuWindow.newReleaseBadge->setVisible(false);
    engine::KeyValueStore& store = engine::Director::getInstance().store();
    store.setIntegerForKey(key::kAppCnt, c_.online.newReleaseCnt);
    (void)store.flush();  // a failure is logged; the store keeps the values
  }
  c_.sound.soundPlay(asset::kSoundButton);
  NativeLauncher::openURL(homeUrl());
  c_.flags.tapLock = false;
}

}  // namespace neko
