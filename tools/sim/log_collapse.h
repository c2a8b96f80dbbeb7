#pragma once
// A player's log as the simulator keeps it: every line the first time it comes; a line that
// comes again is counted instead of written, and the counts close the file ("... came N more
// times"). A player that asks for the same missing feature every few minutes leaves a log of
// a few lines, not of megabytes.
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sim {

class CollapsedLog {
 public:
  explicit CollapsedLog(const std::string& path);
  ~CollapsedLog();
  CollapsedLog(const CollapsedLog&) = delete;
  CollapsedLog& operator=(const CollapsedLog&) = delete;

  // Bytes as the player wrote them (lines may come in pieces).
  void add(std::string_view bytes);
  // Writes what is left of a line and the counts, and closes the file.
  void close();

 private:
  void line(const std::string& text);

  // Beyond this many different lines, new ones are written as they come and not counted.
  static constexpr size_t kDistinct = 4096;
  std::FILE* file_ = nullptr;
  std::string partial_;
  std::unordered_map<std::string, long> repeats_;  // line -> times after the first
  std::vector<const std::string*> order_;          // lines in the order first seen
};

}  // namespace sim
