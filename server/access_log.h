#pragma once
// The access log and the server's own messages, one line each, on stdout. Lines are gathered
// in memory and written by a thread of their own a few times a second (or when much has
// gathered), so a busy server does not wait on its output.
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace nekoserver {

class AccessLog {
 public:
  explicit AccessLog(std::FILE* out);
  ~AccessLog();  // writes what is left
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  // One request: time (UTC), method, target, status, body bytes, microseconds.
  void request(std::string_view method, std::string_view target, int status, size_t bytes,
               long long micros);
  // A line of the server's own ("reloaded config ...", "stopping ..."), with the time first.
  void message(std::string_view text);
  // A line as it stands (no time), written at once.
  void raw(std::string_view text);
  // Writes everything gathered so far now.
  void flush();

  // Request targets are outside input: bytes outside printable ASCII become %XX, so a line
  // is always one line.
  static std::string escaped(std::string_view text);
  static std::string timestamp();

 private:
  void append(const std::string& line);
  void run();

  std::FILE* out_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string pending_;
  unsigned long long dropped_ = 0;  // lines lost while the output did not keep up
  bool stop_ = false;
  std::mutex writeMutex_;
  std::thread writer_;
};

}  // namespace nekoserver
