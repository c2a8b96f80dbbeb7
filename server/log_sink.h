#pragma once
// One output stream of the server's logs (stdout, stderr or a file), fed through a bounded
// queue in memory and written by a thread of its own. No caller ever writes to the stream or
// waits for it: a reader that stops reading (a full pipe) costs the lines that do not fit,
// counted, never a stalled request, accept or signal.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "server/result.h"

namespace nekoserver {

class LogSink {
 public:
  // Lines waiting in memory at most; what does not fit is dropped and counted.
  static constexpr size_t kMaxPending = 8 * 1024 * 1024;
  // At the end, what is left gets this long to be written; then it is dropped.
  static constexpr std::chrono::milliseconds kFinalWait{1000};

  // A descriptor the sink does not own (STDOUT_FILENO, STDERR_FILENO).
  explicit LogSink(int fd, size_t maxPending = kMaxPending);
  // A file, opened for appending (created with mode 0640); the reason when it cannot be.
  [[nodiscard]] static Result<std::unique_ptr<LogSink>> openFile(const std::string& path);
  ~LogSink();
  LogSink(const LogSink&) = delete;
  LogSink& operator=(const LogSink&) = delete;

  // Queues one line (its "\n" included). Never blocks on the output.
  void push(std::string_view line);
  // Wakes the writer now (lines are otherwise written a few times a second).
  void flushSoon();
  // Waits until everything queued so far is written, at most `within`; whether it was.
  bool waitWritten(std::chrono::milliseconds within);
  // A file sink opens its path again (after logrotate moved the file); on a failure (with its
  // reason) the old file is kept.
  [[nodiscard]] Result<void> reopen();
  // Lines dropped since the start.
  uint64_t dropped() const { return droppedTotal_.load(std::memory_order_relaxed); }

 private:
  LogSink(int fd, bool owned, std::string path, size_t maxPending);
  void run();
  // Writes the chunk, waiting for the output in short turns; false if it gave up (the end
  // came and the output still did not take it).
  bool write(const std::string& chunk);

  int fd_;
  bool owned_;
  bool pipeLike_ = true;  // write at most PIPE_BUF bytes per wait, so no write blocks
  const std::string path_;
  const size_t maxPending_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::string pending_;
  uint64_t queued_ = 0;  // lines ever queued (with the drop notices)
  uint64_t writtenLines_ = 0;
  uint64_t droppedSinceNotice_ = 0;
  std::atomic<uint64_t> droppedTotal_{0};
  int nextFd_ = -1;  // from reopen(), taken up by the writer between two chunks
  bool stop_ = false;
  std::chrono::steady_clock::time_point giveUpAt_{};
  std::thread writer_;
};

}  // namespace nekoserver
