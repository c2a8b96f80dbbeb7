#pragma once
// A command line's switches (the options that take no value) as one table: each switch's
// name and what it sets. The game's command line and the balance simulator's read theirs
// through it.
#include <span>
#include <string_view>

namespace engine {

template <class Target>
struct Switch {
  std::string_view name;
  void (*set)(Target&);
};

// Sets what `arg` switches on in `target`; false when `arg` is no switch of the table.
template <class Target>
bool applySwitch(std::span<const Switch<Target>> table, std::string_view arg, Target& target) {
  for (const Switch<Target>& s : table) {
    if (s.name == arg) {
      s.set(target);
      return true;
    }
  }
  return false;
}

}  // namespace engine
