#pragma once
// One run of the JSON-lines driver: reads a command, acts on the director and the
// application, and gives the answer. Keeps what only the driver knows: whether the
// application is in the background, and which scene it last saw running.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Application;
class DriverHost;
}  // namespace engine

namespace engine::headless {

// Bounds on one input line, checked before it is parsed: a line longer than this is read no
// further (the rest of it is skipped) and one nested deeper is not parsed; each answers
// {"ok":false} with the reason, and the driver goes on.
inline constexpr size_t kMaxLineBytes = 16u * 1024 * 1024;
inline constexpr int kMaxLineDepth = 64;

class DriverSession {
 public:
  DriverSession(Application& app, DriverHost& host);

  // Answers one input line. A bad line or command answers {"ok":false,"error":...}.
  nlohmann::ordered_json handleLine(const std::string& line);
  // The answer to a line that was longer than kMaxLineBytes (not kept).
  static nlohmann::ordered_json lineTooLong();
  // Answers one parsed command.
  nlohmann::ordered_json handle(const nlohmann::json& command);
  // Set once "quit" has been answered.
  bool quitRequested() const { return quit_; }
  // Records a "scene" event when the running scene is another one than last seen.
  void noteScene();

 private:
  nlohmann::ordered_json step(const nlohmann::json& c);
  nlohmann::ordered_json httpHold(const nlohmann::json& c);
  nlohmann::ordered_json touch(const nlohmann::json& c);
  nlohmann::ordered_json tap(const nlohmann::json& c);
  nlohmann::ordered_json background();
  nlohmann::ordered_json foreground();
  nlohmann::ordered_json state();
  nlohmann::ordered_json nodes();
  nlohmann::ordered_json store();
  nlohmann::ordered_json events();
  nlohmann::ordered_json setClock(const nlohmann::json& c);
  nlohmann::ordered_json storeSet(const nlohmann::json& c);
  nlohmann::ordered_json screenshot(const nlohmann::json& c);
  nlohmann::ordered_json key(const nlohmann::json& c);
  nlohmann::ordered_json quit();

  Application& app_;
  DriverHost& host_;
  bool background_ = false;
  bool quit_ = false;
  uint64_t sceneId_ = 0;  // node id of the scene last seen running (ids are never reused)
};

}  // namespace engine::headless
