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
#include "game/online/tweet_picture.h"
#include "game/scene/game_scene.h"

namespace neko {

namespace {

constexpr const char* kHashTags = " #ズミロ #トヴァヌ";

const std::string& homeUrl() { return CommonItem::sharedCommonItem().homeUrl; }

}  // namespace

std::string copyTweetPicture(GameScene& scene, const std::string& fileName, const char* logTag) {
  const std::string path = engine::Director::getInstance().files().getWritablePath() + fileName;
  engine::Image picture;
  const bool loaded = picture.load(asset::kTweetPicture);
  scene.sound.soundPlay(asset::kSoundButton);
  if (!loaded || !picture.saveToPNG(path, false)) {
    engine::logLine(logTag, "tweet picture not saved to " + path + "; no tweet");
    return "";
  }
  return path;
}

std::string GameScene::menuTweetText() const {
  return std::string(kHashTags) + "\n" + online.tweetUrlText + "\nHP→" + homeUrl();
}

void GameScene::tapTwitter(engine::Node* /*sender*/) {
  if (flags.tutorialFlg) {
    tour.mainTutorial();
    return;
  }
  if (flags.tapBlocked()) return;
  flags.tapLock = true;

  const std::string path = copyTweetPicture(*this, "zumiro1.png", "game");
  if (path.empty()) {
    flags.tapLock = false;
    return;
  }

  // Taps stay blocked until the composer has been asked for.
  runAction(engine::act::sequence(engine::act::delay(1), engine::act::call([this, path] {
                                    NativeLauncher::openTweetDialog(menuTweetText(), path);
                                    flags.tapLock = false;
                                  })));
}

void GameScene::tapNewNekoTwitter(engine::Node* /*sender*/) {
  // The button exists only on the new-cat window, so newNekoWinOpen is set here.
  if (flags.tapBlocked(kWaitAllButNewNeko)) return;
  flags.busyFlg = true;
  sound.soundPlay(asset::kSoundButton);
  online.newNekoTweetText = std::string("新しい猫がやってきた！\n\n") + kHashTags +
                            online.tweetUrlText + "\nHP→" + homeUrl();
  // The callback dies with the scene.
  engine::captureScreen(
      [this](bool succeed, const std::string& outputFile) { afterCaptured(succeed, outputFile); },
      "zumiro2.png", this);
}

void GameScene::afterCaptured(bool succeed, const std::string& outputFile) {
  if (succeed) {
    NativeLauncher::openTweetDialog(online.newNekoTweetText, outputFile);
  } else {
    engine::logLine("game", "screen capture failed; no tweet");
  }
  flags.busyFlg = false;
}

void GameScene::tapOtherApp(engine::Node* /*sender*/) {
  if (flags.tutorialFlg) {
    tour.mainTutorial();
    return;
  }
  if (flags.tapBlocked()) return;
  flags.tapLock = true;
  if (online.newReleaseFlg) {
    // The player has now seen the maker's newest app.
    online.newReleaseFlg = false;
    if (menuWindow.newReleaseBadge != nullptr) menuWindow.newReleaseBadge->setVisible(false);
    engine::KeyValueStore& store = engine::Director::getInstance().store();
    store.setIntegerForKey(key::kAppCnt, online.newReleaseCnt);
    (void)store.flush();  // a failure is logged; the store keeps the values
  }
  sound.soundPlay(asset::kSoundButton);
  NativeLauncher::openURL(homeUrl());
  flags.tapLock = false;
}

}  // namespace neko
