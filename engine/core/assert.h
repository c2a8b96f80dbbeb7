#pragma once
// NEKO_ASSERT: a broken contract inside the program (an index no input can produce, a node
// added twice, a callback reaching a freed owner). In debug and sanitizer builds it prints the
// condition and where it failed, then aborts; in release builds it costs nothing.
//
// Bad data from outside (a save, a server's answer, a driver line) is never asserted on: it
// takes its failure path and logs a line.
#include <cstdio>
#include <cstdlib>

namespace engine {

[[noreturn]] inline void assertFailed(const char* condition, const char* message, const char* file,
                                      int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, condition, message);
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine

#if !defined(NDEBUG) || defined(NEKO_ASSERTS)
#define NEKO_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0)   \
               : ::engine::assertFailed(#condition, message, __FILE__, __LINE__))
#else
#define NEKO_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
