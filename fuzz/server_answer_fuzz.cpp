// Any answer to the game's other server requests (the app count, the banner's URLs, the banner
// image, the tweet links, the review flag and the reward's date), handed to the running game
// scene's handler as the HTTP client would, then a frame.
//   byte 0: which answer (its value modulo 6, in the order above);
//   byte 1: bit 0 the transfer succeeded, bit 1 no response came at all, bits 2-3 the reward
//           the date answer is for (0 speed-up, 1 rare-up, 2 EXP flyer, 3 food tweet);
//   bytes 2-3: the status; the rest: the body.
// Each answer finds the scene as its request would have left it (the banner chain started,
// the tweet links emptied, the reward flow waiting) and the checks after it are the rules
// every answer must keep, whatever the server sent.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/callback_scope.h"
#include "engine/core/director.h"
#include "engine/core/sprite.h"
#include "engine/services/http.h"
#include "fuzz/fuzz_game.h"
#include "game/online/server_request.h"

namespace {

// The banner-URL answer names a URL that the game then fetches. No fetch may leave the
// machine or reach another program: every request goes through a "proxy" at a loopback port
// this process holds bound and never listens on, so each one is refused at once.
void refuseEveryFetch() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = 0;
  socklen_t len = sizeof at;
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&at), &len) != 0) {
    std::abort();
  }
  const std::string proxy = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port));
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    setenv(name, proxy.c_str(), 1);
  }
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  // `s` stays bound for the life of the process.
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The scene holds at most one banner, the one bannerSprite names.
int bannersInScene(const neko::GameScene& game) {
  int n = 0;
  for (const engine::Node* child : game.getChildren())
    if (child->getTag() == neko::kTagBanner) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  refuseEveryFetch();
  fuzz::launchGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  neko::GameScene* game = neko::runningGameScene();
  if (game == nullptr || size < 4) return 0;
  const int which = data[0] % 6;
  const bool none = (data[1] & 2) != 0;
  const int rewardKind = (data[1] >> 2) & 3;
  engine::HttpResponse response;
  response.succeeded = (data[1] & 1) != 0;
  response.status = (static_cast<long>(data[2]) << 8) | data[3];
  response.body.assign(data + 4, data + size);
  const engine::HttpResponse* given = none ? nullptr : &response;
  const std::string body(response.body.begin(), response.body.end());
  const bool answered = !neko::noAnswer(given, body);

  engine::Director& d = engine::Director::getInstance();
  engine::HttpClient& http = d.http();
  {
    const engine::CallbackScope callbacks;
    switch (which) {
      case 0:
        response.url = "getNewRelease.php?osid=1&aid=12";
        game->online.newReleaseCnt = 0;
        game->online.responceGetNewRelease(http, given);
        check(game->online.newReleaseCnt >= 0);
        break;
      case 1:
        response.url = "getBannerURL.php?osid=1&aid=12";
        game->online.bannerDone = false;
        game->online.responceGetBannerURL(http, given);
        // The chain ends at once unless both URLs came; then it waits for the image.
        check(game->online.bannerDone == !(answered && !game->online.bannerImgUrl.empty() &&
                                           !game->online.bannerLinkUrl.empty()));
        break;
      case 2:
        response.url = game->online.bannerImgUrl;
        game->online.bannerDone = false;
        game->online.responceGetBannerIMG(http, given);
        check(game->online.bannerDone);
        check(bannersInScene(*game) == (game->online.bannerSprite != nullptr ? 1 : 0));
        break;
      case 3:
        response.url = "getTweetURL.php?osid=1&aid=12";
        game->online.tweetUrlText.clear();
        game->online.responceGetTweetURL(http, given);
        check(neko::validUtf8(game->online.tweetUrlText));
        break;
      case 4:
        response.url = "getRevFlg.php?aid=12";
        game->online.onHttpRequestCompletedGetRevFlg(http, given);
        check(game->online.reviewDone ==
              ((given != nullptr && response.succeeded && body == "1") ? 0 : 1));
        break;
      default: {
        // The reward flow as Yes leaves it: the confirmation window open, the flow waiting.
        response.url = "getDate.php";
        if (game->shop.shopWin != nullptr && game->shop.shopWin->isVisible())
          game->shop.closeShopMenu();
        game->rewards.sonotaKind = rewardKind;
        game->rewards.openDougaWin();
        game->flags.dougaPlaying = true;
        game->rewards.responceGetDate2(http, given);
        break;
      }
    }
  }
  d.mainLoop(1.0 / 60);

  if (which == 5) {
    // The flow ends: the failure picture is closed, or the food tweet's reward comes a
    // second later.
    if (game->rewards.noDataWin->isVisible()) {
      const engine::CallbackScope callbacks;
      game->rewards.tapNoDataWin(nullptr);
    }
    d.mainLoop(1.1);
    check(!game->flags.dougaPlaying);
    check(game->feeding.esaCnt >= 0 && game->feeding.esaCnt <= 99);
    check(game->moneyExp.money >= 0 && game->moneyExp.money <= 999999999);
  }
  if (which == 1 && !game->online.bannerDone) {
    // The image fetch the answer started is refused; its answer ends the chain.
    http.waitIdle();
    d.mainLoop(1.0 / 60);
    check(game->online.bannerDone);
  }
  return 0;
}
