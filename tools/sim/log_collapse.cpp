// A player's log with its repeated lines counted.
#include "tools/sim/log_collapse.h"

namespace sim {

// Bytes gather in partial_ until a newline completes a line; line() writes it when new and, while
// its text is in repeats_, only counts it after that. close() sends an unfinished last line the
// same way before it prints the counts. A null file_, after a failed open or an earlier close,
// turns both line() and close() into no-ops.
CollapsedLog::CollapsedLog(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {}

CollapsedLog::~CollapsedLog() { close(); }

void CollapsedLog::add(std::string_view bytes) {
  size_t from = 0;
  for (;;) {
    const size_t nl = bytes.find('\n', from);
    if (nl == std::string_view::npos) {
      partial_.append(bytes.substr(from));
      return;
    }
    partial_.append(bytes.substr(from, nl - from));
    line(partial_);
    partial_.clear();
    from = nl + 1;
  }
}

void CollapsedLog::line(const std::string& text) {
  if (file_ == nullptr) return;
  const auto found = repeats_.find(text);
  if (found != repeats_.end()) {
    ++found->second;
    return;
  }
  if (repeats_.size() < kDistinct) {
    const auto [at, added] = repeats_.emplace(text, 0);
    // An unordered_map keeps its elements in place when it grows, so this pointer to the key stays
    // valid.
    if (added) order_.push_back(&at->first);
  }
  std::fprintf(file_, "%s\n", text.c_str());
}

void CollapsedLog::close() {
  if (file_ == nullptr) return;
  if (!partial_.empty()) {
    line(partial_);
    partial_.clear();
  }
  bool header = false;
  for (const std::string* l : order_) {
    const long n = repeats_[*l];
    if (n == 0) continue;
    if (!header) {
      std::fputs("[sim] lines above that came again (each written once):\n", file_);
      header = true;
    }
    std::fprintf(file_, "[sim] %ld more times: %s\n", n, l->c_str());
  }
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace sim
