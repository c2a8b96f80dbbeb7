#pragma once
// The driver's view of a subsystem: its members listed once, each written into a JSON object
// under its own name. `NEKO_DESCRIBE(out, a, b, c)` is `out["a"] = a; out["b"] = b; ...`,
// in the order listed; `NEKO_DESCRIBE_IN(out, part, a, b)` is `out["a"] = part.a; ...`, so
// the state stays flat whichever subsystem holds the member. A member that needs a
// conversion of its own is written by hand.
#include <nlohmann/json.hpp>

// A for-each over up to 27 members: each of the 27 rescans below reaches one more.
#define NEKO_DESCRIBE_PARENS ()
#define NEKO_DESCRIBE_EXPAND(...) \
  NEKO_DESCRIBE_EXPAND3(NEKO_DESCRIBE_EXPAND3(NEKO_DESCRIBE_EXPAND3(__VA_ARGS__)))
#define NEKO_DESCRIBE_EXPAND3(...) \
  NEKO_DESCRIBE_EXPAND2(NEKO_DESCRIBE_EXPAND2(NEKO_DESCRIBE_EXPAND2(__VA_ARGS__)))
#define NEKO_DESCRIBE_EXPAND2(...) \
  NEKO_DESCRIBE_EXPAND1(NEKO_DESCRIBE_EXPAND1(NEKO_DESCRIBE_EXPAND1(__VA_ARGS__)))
#define NEKO_DESCRIBE_EXPAND1(...) __VA_ARGS__
#define NEKO_DESCRIBE_ONE(out, member, ...) \
  (out)[#member] = (member);                \
  __VA_OPT__(NEKO_DESCRIBE_AGAIN NEKO_DESCRIBE_PARENS(out, __VA_ARGS__))
#define NEKO_DESCRIBE_AGAIN() NEKO_DESCRIBE_ONE
#define NEKO_DESCRIBE_ONE_IN(out, part, member, ...) \
  (out)[#member] = (part).member;                    \
  __VA_OPT__(NEKO_DESCRIBE_AGAIN_IN NEKO_DESCRIBE_PARENS(out, part, __VA_ARGS__))
#define NEKO_DESCRIBE_AGAIN_IN() NEKO_DESCRIBE_ONE_IN

#define NEKO_DESCRIBE(out, ...) \
  __VA_OPT__(NEKO_DESCRIBE_EXPAND(NEKO_DESCRIBE_ONE(out, __VA_ARGS__)))
#define NEKO_DESCRIBE_IN(out, part, ...) \
  __VA_OPT__(NEKO_DESCRIBE_EXPAND(NEKO_DESCRIBE_ONE_IN(out, part, __VA_ARGS__)))
