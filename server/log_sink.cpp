/*
 * Moves log lines from the calling threads to a descriptor through one string buffer and one
 * writer thread. push() appends to pending_ under the mutex; run() swaps the whole buffer out,
 * writes it with the mutex released, then adds its lines to writtenLines_, which waitWritten()
 * compares with queued_. While the writer runs, only it uses fd_: reopen() leaves a new descriptor
 * in nextFd_ and the writer changes over between two chunks. The destructor sets stop_ and a
 * deadline, joins the writer and only then closes descriptors.
 */
#include "server/log_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "server/access_log.h"

namespace nekoserver {
namespace {

constexpr auto kFlushEvery = std::chrono::milliseconds(100);
constexpr size_t kFlushAt = 64 * 1024;
constexpr int kPollTurnMs = 50;

Result<int> openForAppend(const std::string& path) {
  // O_NONBLOCK: a FIFO without a reader is refused at once instead of blocking the opener.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0640);
  if (fd < 0) return Failure{"cannot open " + path + " for writing: " + std::strerror(errno)};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Failure{path + " is not a file"};
  }
  return fd;
}

size_t linesIn(std::string_view text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

LogSink::LogSink(int fd, size_t maxPending) : LogSink(fd, false, std::string(), maxPending) {}

LogSink::LogSink(int fd, bool owned, std::string path, size_t maxPending)
    : fd_(fd), owned_(owned), path_(std::move(path)), maxPending_(maxPending) {
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) pipeLike_ = false;
  // Started last, once pipeLike_ is settled: the writer reads it without the mutex.
  writer_ = std::thread([this] { run(); });
}

Result<std::unique_ptr<LogSink>> LogSink::openFile(const std::string& path) {
  const Result<int> fd = openForAppend(path);
  if (!fd) return Failure{fd.error()};
  return std::unique_ptr<LogSink>(new LogSink(fd.value(), true, path, kMaxPending));
}

LogSink::~LogSink() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    giveUpAt_ = std::chrono::steady_clock::now() + kFinalWait;
  }
  wake_.notify_one();
  writer_.join();
  if (owned_ && fd_ >= 0) ::close(fd_);
  if (nextFd_ >= 0) ::close(nextFd_);
}

void LogSink::push(std::string_view line) {
  bool big = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_.size() + line.size() > maxPending_) {
      ++droppedSinceNotice_;
      droppedTotal_.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    if (droppedSinceNotice_ != 0) {
      pending_ += AccessLog::timestamp() + " log: " + std::to_string(droppedSinceNotice_) +
                  " lines dropped (the output did not keep up)\n";
      droppedSinceNotice_ = 0;
      // The notice ends in a newline of its own, which linesIn() will count in the chunk; left out
      // here, writtenLines_ would run ahead of queued_ and waitWritten() could return too early.
      ++queued_;
    }
    pending_ += line;
    queued_ += linesIn(line);
    big = pending_.size() >= kFlushAt;
  }
  if (big) wake_.notify_one();
}

void LogSink::flushSoon() { wake_.notify_one(); }

bool LogSink::waitWritten(std::chrono::milliseconds within) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Fixed at the call, so lines pushed later by other threads do not lengthen the wait.
  const uint64_t target = queued_;
  wake_.notify_one();
  return written_.wait_for(lock, within, [&] { return writtenLines_ >= target; });
}

Result<void> LogSink::reopen() {
  if (!owned_ || path_.empty()) return {};  // stdout and stderr are the caller's
  const Result<int> fd = openForAppend(path_);
  if (!fd) return Failure{fd.error()};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second reopen before the writer took up the first: the unused descriptor would leak if it
    // were not closed here.
    if (nextFd_ >= 0) ::close(nextFd_);
    nextFd_ = fd.value();
  }
  wake_.notify_one();
  return {};
}

bool LogSink::write(const std::string& chunk) {
  size_t done = 0;
  while (done < chunk.size()) {
    pollfd p{fd_, POLLOUT, 0};
    const int ready = ::poll(&p, 1, kPollTurnMs);
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0) {
      if ((p.revents & (POLLERR | POLLNVAL)) != 0) return false;
      // On a pipe, POLLOUT promises room for PIPE_BUF bytes: no larger write, so a blocking
      // descriptor never blocks here.
      const size_t n =
          pipeLike_ ? std::min<size_t>(PIPE_BUF, chunk.size() - done) : chunk.size() - done;
      // With a PIPE_BUF of 4096, a chunk of 10000 bytes goes to a pipe as 4096, 4096 and 1808
      // bytes, with a poll before each.
      const ssize_t w = ::write(fd_, chunk.data() + done, n);
      if (w > 0) {
        done += static_cast<size_t>(w);
        continue;
      }
      if (w < 0 && errno != EINTR && errno != EAGAIN) return false;  // a closed reader
    }
    // Reached after a turn that wrote nothing. The deadline counts only once stop_ is set; until
    // then a slow reader is waited for without limit, while push() fills the buffer and drops the
    // rest.
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ && std::chrono::steady_clock::now() >= giveUpAt_) return false;
  }
  return true;
}

void LogSink::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, kFlushEvery,
                   [this] { return stop_ || nextFd_ >= 0 || pending_.size() >= kFlushAt; });
    if (nextFd_ >= 0) {
      if (owned_) ::close(fd_);
      fd_ = nextFd_;
      nextFd_ = -1;
    }
    std::string chunk;
    chunk.swap(pending_);
    const bool last = stop_;
    // Released for the slow part, so push() needs the mutex only for short moments however long
    // the output takes.
    lock.unlock();
    const size_t lines = linesIn(chunk);
    bool ok = chunk.empty() || write(chunk);
    lock.lock();
    writtenLines_ += lines;  // written, or given up on: either way no longer waited for
    if (!ok) {
      droppedTotal_.fetch_add(lines, std::memory_order_relaxed);
      if (!last) droppedSinceNotice_ += lines;
    }
    written_.notify_all();
    // Lines pushed during the last write get another turn, as long as the deadline has not passed.
    if (last && (pending_.empty() || std::chrono::steady_clock::now() >= giveUpAt_)) {
      if (!pending_.empty()) droppedTotal_.fetch_add(linesIn(pending_), std::memory_order_relaxed);
      return;
    }
  }
}

}  // namespace nekoserver
