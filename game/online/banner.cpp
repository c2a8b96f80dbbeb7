// The promotional banner: the server names an image and a link; the image becomes a sprite
// at the top of the screen, shown only while the menu is open, and a tap on it opens the
// link. The menu waits until the chain has ended, successfully or not.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/sprite.h"
#include "engine/services/http.h"
#include "engine/services/log.h"
#include "game/data/limits.h"
#include "game/online/online.h"
#include "game/online/server_request.h"
#include "game/scene/draw_order.h"
#include "game/scene/geometry.h"

namespace neko {

void Online::execGetHttpRequestGetBannerURL() {
  ask(serverRequestUrl("getBannerURL.php?osid=1&aid=12"), false, &Online::responceGetBannerURL);
}

void Online::responceGetBannerURL(engine::HttpClient& /*client*/,
                                  const engine::HttpResponse* response) {
  const std::string body = answerBody(response);
  if (noAnswer(response, body)) {
    bannerDone = true;
    return;
  }
  // A missing field is empty.
  const std::vector<std::string> fields = split(body, '|');
  bannerImgUrl = fields.size() > 0 ? fields[0] : "";
  bannerLinkUrl = fields.size() > 1 ? fields[1] : "";
  // Both go to other programs (the HTTP client, the browser): a control character in either
  // is no banner.
  if (hasControlCharacter(bannerImgUrl) || hasControlCharacter(bannerLinkUrl)) {
    engine::logLine("online", "the banner answer holds a control character; no banner");
    bannerImgUrl.clear();
    bannerLinkUrl.clear();
  }
  if (!bannerImgUrl.empty() && !bannerLinkUrl.empty()) {
    execGetHttpRequestGetBannerIMG();  // bannerDone waits for the image
  } else {
    bannerDone = true;
  }
}

// The whole URL is the one the server named.
void Online::execGetHttpRequestGetBannerIMG() {
  ask(bannerImgUrl, false, &Online::responceGetBannerIMG);
}

namespace {

// The banner stands 440 x 70 points across the top. A picture of up to 2048 x 512 pixels
// (room for a high-density screen's and more) is taken; a larger one is refused before it is
// decoded, so a few bytes claiming a huge picture cost nothing.
constexpr engine::PictureLimit kBannerLimit{2048, 2048ll * 512};

}  // namespace

void Online::responceGetBannerIMG(engine::HttpClient& /*client*/,
                                  const engine::HttpResponse* response) {
  if (response == nullptr || !response->succeeded) {
    bannerDone = true;
    return;
  }
  const std::vector<uint8_t> bytes(response->body.begin(), response->body.end());
  std::unique_ptr<engine::Sprite> banner = engine::Sprite::createWithImageData(bytes, kBannerLimit);
  if (!banner) {
    engine::logLine("online", "the banner from " + response->url +
                                  " is not a picture that can be shown; no banner");
    bannerDone = true;
    return;
  }
  // At most one banner: a newer one takes the place (and the visibility) of the older.
  bool visible = false;
  if (bannerSprite != nullptr) {
    visible = bannerSprite->isVisible();
    bannerSprite.remove();
  }
  banner->setPosition(c_.geometry.visibleSize.width / 2,
                      c_.geometry.visibleSize.height - banner->getContentSize().height / 2);
  banner->setVisible(visible);
  banner->setName("bannerSprite");
  bannerSprite = c_.scene.addChild(std::move(banner), z::kBanner, kTagBanner);
  bannerDone = true;
}

}  // namespace neko
