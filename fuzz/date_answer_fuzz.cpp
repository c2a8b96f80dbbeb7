// Any answer to the date request, handed to the running game scene's handler as the HTTP
// client would: the first byte's bit 0 says whether the transfer succeeded and bit 1 that no
// response came at all; the next two bytes are the status; the rest is the body. A frame runs
// after each answer.
#include <cstddef>
#include <cstdint>

#include "engine/core/callback_scope.h"
#include "engine/core/director.h"
#include "engine/services/http.h"
#include "fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::launchGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  neko::GameScene* game = neko::runningGameScene();
  if (game == nullptr || size < 3) return 0;
  engine::HttpResponse response;
  response.url = "getDate.php";
  response.succeeded = (data[0] & 1) != 0;
  response.status = (static_cast<long>(data[1]) << 8) | data[2];
  response.body.assign(data + 3, data + size);
  engine::Director& d = engine::Director::getInstance();
  {
    const engine::CallbackScope callbacks;
    game->online.responceGetDate(d.http(), (data[0] & 2) != 0 ? nullptr : &response);
  }
  d.mainLoop(1.0 / 60);
  return 0;
}
