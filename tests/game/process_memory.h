#pragma once
// The resident memory of a game process the test started, and, under AddressSanitizer, a
// small quarantine for it: freed memory waits there (256 MB by default) before reuse, which
// reads as growth, so with a small one resident memory means what it means without the
// sanitizer (the slack covers the rest).
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/types.h>

namespace driver_test {

inline long rssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr long kSanitizerSlackKb = 32 * 1024;
// Call before starting the game: it inherits the setting.
inline void boundQuarantine() {
  const char* old = std::getenv("ASAN_OPTIONS");
  const std::string v = old != nullptr ? std::string(old) + ":" : std::string();
  setenv("ASAN_OPTIONS", (v + "quarantine_size_mb=8:thread_local_quarantine_size_kb=64").c_str(),
         1);
}
#else
constexpr long kSanitizerSlackKb = 0;
inline void boundQuarantine() {}
#endif

}  // namespace driver_test
