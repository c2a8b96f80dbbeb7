#pragma once
// The online features under test: the windows' fixture (prepared save, tour done, no
// visitors), a game server on loopback that a test programs (test_server.h), and answers
// made by hand for the handlers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/director.h"
#include "engine/services/http.h"
#include "game/data/common_item.h"
#include "game/scene/game_scene.h"
#include "test_server.h"
#include "windows_fixture.h"

namespace online_test {

using neko::GameScene;
using Json = nlohmann::json;
using progress_test::kPopIn;
using windows_test::ofType;
using windows_test::soundPaths;

// An answer as the HTTP client hands it over: a completed transfer with status 200 and
// this body, or (ok false) a failed one.
inline engine::HttpResponse answer(const std::string& body, bool ok = true) {
  engine::HttpResponse r;
  r.succeeded = ok;
  r.status = ok ? 200 : 0;
  r.body.assign(body.begin(), body.end());
  return r;
}

inline engine::HttpClient& http() { return engine::Director::getInstance().http(); }

class Online : public windows_test::Windows {
 protected:
  void SetUp() override {
    Windows::SetUp();
    // A hanging server must not hold a test for the default 15 s.
    options_.httpTimeout = 2;
  }

  // The game plays against `server` (its base URL in the settings).
  static void useServer(const server_test::TestServer& server) {
    neko::CommonItem::sharedCommonItem().settings.serverUrl = server.url();
  }
  static std::string base() { return neko::CommonItem::sharedCommonItem().settings.serverUrl; }

  // The requests sent since the last take: [url, cookies].
  std::vector<std::pair<std::string, bool>> requests() {
    std::vector<std::pair<std::string, bool>> out;
    for (const Json& e : events("http")) {
      out.emplace_back(e.value("url", ""), e.value("cookies", false));
    }
    return out;
  }

  // The date answer with the device clock `awaySeconds` after the saved leave moment.
  void dateAnswerAfter(double awaySeconds, const std::string& body = "20240501|120000") {
    store().setDoubleForKey("BEFOREFOREGROUND", neko::CommonItem::getSec() - awaySeconds);
    EXPECT_TRUE(store().flush());
    const engine::HttpResponse r = answer(body);
    game_->online.responceGetDate(http(), &r);
  }
};

}  // namespace online_test
