#pragma once
// A value, or the reason there is none: what the server's loaders, openers and its listen
// return, so a caller cannot take a failure for a success or drop its reason unread.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

namespace nekoserver {

// Why something failed, in words for the operator ("cannot read x: No such file").
struct Failure {
  std::string why;
};

template <class T>
class [[nodiscard]] Result {
 public:
  // Both implicit: a function returns its value, or `Failure{"why"}`.
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.why)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; asking a failure for it is a programming error and aborts.
  T& value() & { return std::get<0>(checked(true).state_); }
  const T& value() const& { return std::get<0>(checked(true).state_); }
  T&& value() && { return std::get<0>(std::move(checked(true).state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The reason; asking a success for it is a programming error and aborts.
  const std::string& error() const { return std::get<1>(checked(false).state_); }

 private:
  Result& checked(bool wantValue) {
    check(wantValue);
    return *this;
  }
  const Result& checked(bool wantValue) const {
    check(wantValue);
    return *this;
  }
  void check(bool wantValue) const {
    if (ok() == wantValue) return;
    std::fputs(wantValue ? "Result: value() of a failure\n" : "Result: error() of a success\n",
               stderr);
    std::abort();
  }

  std::variant<T, std::string> state_;
};

// Success, or the reason of a failure.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : why_(std::move(failure.why)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const {
    if (!failed_) {
      std::fputs("Result: error() of a success\n", stderr);
      std::abort();
    }
    return why_;
  }

 private:
  std::string why_;
  bool failed_ = false;
};

}  // namespace nekoserver
