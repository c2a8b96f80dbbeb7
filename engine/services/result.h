#pragma once
// Errors as values. A call that can fail for a reason worth telling returns `Status` (success,
// or a reason) or `Result<T>` (a value, or a reason) instead of filling an out-parameter. The
// reason is plain words for a log line or an answer ("no such file or directory").
//
//   Result<int> parseCount(const std::string& text) {
//     if (text.empty()) return Failure{"empty"};
//     return 42;
//   }
//   const auto n = parseCount(text);
//   if (!n) logLine("Tag", "bad count: " + n.why());
//   else use(*n);
//
// Both types are [[nodiscard]]: a caller handles the failure, or discards it with a `(void)`
// cast and a comment saying why nothing is lost. Reading the value of a failure, or the reason
// of a success, is a broken contract (NEKO_ASSERT).
#include <string>
#include <utility>
#include <variant>

#include "engine/core/assert.h"

namespace engine {

// The reason of a failure; converts to a failed `Status` or `Result<T>` of any T.
struct Failure {
  std::string why;
};

class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  // Implicit, so that `return Failure{"why"};` reads as the failure it is.
  Status(Failure failure) : why_(std::move(failure.why)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& why() const {
    NEKO_ASSERT(failed_, "the reason of a success");
    return why_;
  }

 private:
  std::string why_;
  bool failed_ = false;
};

template <class T>
class [[nodiscard]] Result {
 public:
  // Both implicit: `return value;` and `return Failure{"why"};`.
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : v_(std::in_place_index<1>, std::move(failure.why)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    NEKO_ASSERT(ok(), "the value of a failure");
    return std::get<0>(v_);
  }
  const T& value() const& {
    NEKO_ASSERT(ok(), "the value of a failure");
    return std::get<0>(v_);
  }
  T&& value() && {
    NEKO_ASSERT(ok(), "the value of a failure");
    return std::get<0>(std::move(v_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& why() const {
    NEKO_ASSERT(!ok(), "the reason of a success");
    return std::get<1>(v_);
  }
  // Success, or the same reason, without the value.
  Status status() const { return ok() ? Status() : Status(Failure{why()}); }

 private:
  std::variant<T, std::string> v_;
};

}  // namespace engine
