#include "engine/services/events.h"

#include <cstring>
#include <utility>

#include "engine/services/context.h"

namespace engine {

namespace {

uint32_t lengthAt(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t n = 0;
  std::memcpy(&n, bytes.data() + at, sizeof n);
  return n;
}

}  // namespace

void EventRecorder::record(std::string_view type, nlohmann::json fields) {
  if (!on_) return;
  nlohmann::json ev = nlohmann::json::object();
  ev["t"] = serviceContext().now();
  ev["type"] = type;
  if (fields.is_object()) {
    for (auto& [k, v] : fields.items()) {
      if (k != "t" && k != "type") ev[k] = std::move(v);
    }
  }
  // Packed after a room for its length, which is filled in once known.
  const size_t at = bytes_.size();
  bytes_.resize(at + sizeof(uint32_t));
  nlohmann::json::to_msgpack(ev, bytes_);
  const auto n = static_cast<uint32_t>(bytes_.size() - at - sizeof(uint32_t));
  std::memcpy(bytes_.data() + at, &n, sizeof n);
  ++count_;
  if (limit_ > 0) {
    while (count_ > limit_) dropOldest();
  }
}

void EventRecorder::dropOldest() {
  if (count_ == 0) return;
  head_ += sizeof(uint32_t) + lengthAt(bytes_, head_);
  --count_;
  ++dropped_;
  // The dropped front is moved out once it is more than half the buffer.
  if (head_ > bytes_.size() / 2) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
}

void EventRecorder::setLimit(size_t events) {
  limit_ = events;
  if (limit_ > 0) {
    while (count_ > limit_) dropOldest();
  }
}

std::vector<nlohmann::json> EventRecorder::take() {
  std::vector<nlohmann::json> out;
  out.reserve(count_);
  for (size_t at = head_; at < bytes_.size();) {
    const uint32_t n = lengthAt(bytes_, at);
    at += sizeof n;
    out.push_back(
        nlohmann::json::from_msgpack(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                                     bytes_.begin() + static_cast<std::ptrdiff_t>(at + n)));
    at += n;
  }
  // The buffer's memory goes too: a long run's record is not kept for the next.
  std::vector<uint8_t>().swap(bytes_);
  head_ = 0;
  count_ = 0;
  dropped_ = 0;
  return out;
}

}  // namespace engine
