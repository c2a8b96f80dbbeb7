#pragma once
// What the engine did, for the driver: sounds, music, HTTP, native calls, logs, captures,
// scene changes. Each event carries the moment on the continuous game clock. Recording is off
// unless enabled.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class EventRecorder {
 public:
  void enable(bool on) { on_ = on; }
  bool enabled() const { return on_; }
  // fields: the event's own members (path, url, ...). "t" and "type" are added.
  void record(const std::string& type, nlohmann::json fields);
  // Everything since the last take, in order.
  std::vector<nlohmann::json> take();

 private:
  bool on_ = false;
  std::vector<nlohmann::json> events_;
};

}  // namespace engine
