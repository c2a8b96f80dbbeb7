#include "engine/services/events.h"

#include <utility>

#include "engine/core/director.h"

namespace engine {

void EventRecorder::record(const std::string& type, nlohmann::json fields) {
  if (!on_) return;
  nlohmann::json ev = nlohmann::json::object();
  ev["t"] = Director::getInstance().now();
  ev["type"] = type;
  if (fields.is_object()) {
    for (auto& [k, v] : fields.items()) {
      if (k != "t" && k != "type") ev[k] = std::move(v);
    }
  }
  events_.push_back(std::move(ev));
}

std::vector<nlohmann::json> EventRecorder::take() {
  std::vector<nlohmann::json> out;
  out.swap(events_);
  return out;
}

}  // namespace engine
