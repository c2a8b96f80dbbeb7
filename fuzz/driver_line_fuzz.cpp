// Any bytes as one driver command line, answered by the real game's driver session. Lines
// that would only take long (a step of more than two seconds of frames) or write files where
// they say (a screenshot) are left out; everything else is answered as the driver would.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/driver/driver_session.h"
#include "fuzz/fuzz_game.h"
#include "game/app/game_driver_host.h"

namespace {

bool leftOut(const std::string& line) {
  const nlohmann::json c = nlohmann::json::parse(line, nullptr, false);
  if (!c.is_object()) return false;
  const auto cmd = c.find("cmd");
  if (cmd == c.end() || !cmd->is_string()) return false;
  if (*cmd == "screenshot") return true;
  if (*cmd != "step") return false;
  for (const char* key : {"frames", "seconds"}) {
    const auto v = c.find(key);
    if (v == c.end() || !v->is_number()) continue;
    const double n = v->get<double>();
    if (!(n <= (key[0] == 'f' ? 120 : 2))) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::launchGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static neko::GameDriverHost host;
  static engine::headless::DriverSession session(fuzz::launchGame(), host);
  const std::string line(reinterpret_cast<const char*>(data), size);
  if (leftOut(line)) return 0;
  const nlohmann::ordered_json answer = session.handleLine(line);
  // Every answer is one JSON object with "ok", written as the driver writes it.
  if (!answer.is_object() || !answer.contains("ok")) __builtin_trap();
  answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return 0;
}
