#pragma once
// Numbers to and from text exactly as std::from_chars and std::to_chars do (the C locale,
// the whole text, shortest round trip), also where the C++ library has them for integers
// only (the browser build's).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// A decimal number that is the whole of `text` (no sign but '-', no spaces, no hex).
inline bool parseDoubleText(std::string_view text, double& out) {
  if (text.empty()) return false;
#if defined(__EMSCRIPTEN__)
  for (const char ch : text) {
    const bool ok =
        (ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == 'e' || ch == 'E' || ch == '+';
    if (!ok) return false;
  }
  if (text.front() == '+') return false;
  const std::string copy(text);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size();
#else
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
#endif
}

// `value` as the double its shortest round-trip decimal text reads as (0.1f gives 0.1).
inline double shortestFloat(float value) {
  if (!std::isfinite(value)) return value;
#if defined(__EMSCRIPTEN__)
  char buf[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buf, nullptr) == value) return std::strtod(buf, nullptr);
  }
  return value;
#else
  char buf[32];
  const auto written = std::to_chars(buf, buf + sizeof buf, value);
  double d = value;
  if (written.ec == std::errc()) std::from_chars(buf, written.ptr, d);
  return d;
#endif
}

}  // namespace engine
