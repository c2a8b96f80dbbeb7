#pragma once
// The lines the server writes: one per request (the access log: stdout, a file or off, with an
// optional sampling rate) and the server's own messages (start, reloads, refusals, stop; on
// stderr). Both go through a LogSink's bounded queue: writing a line never waits for the output.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/log_sink.h"

namespace nekoserver {

class AccessLog {
 public:
  // `requests`: where request lines go, nullptr for none; `messages`: the server's own lines.
  // `sampleEvery` N > 1 writes one in N successful requests (2xx, 3xx); every 4xx and 5xx is
  // written. The sinks must outlive the log.
  AccessLog(LogSink* requests, LogSink& messages, unsigned sampleEvery = 1);

  // One request: time (UTC), method, target, status, body bytes, microseconds.
  void request(std::string_view method, std::string_view target, int status, size_t bytes,
               long long micros);
  // A line of the server's own ("config reloaded ...", "stopping ..."), with the time first.
  void message(std::string_view text);

  // Request lines dropped because their output did not keep up.
  uint64_t droppedRequests() const { return requests_ != nullptr ? requests_->dropped() : 0; }

  // Request targets are outside input: bytes outside printable ASCII become %XX, so a line
  // is always one line.
  static std::string escaped(std::string_view text);
  static std::string timestamp();

 private:
  LogSink* requests_;
  LogSink& messages_;
  const unsigned sampleEvery_;
  std::atomic<uint64_t> seen_{0};
};

}  // namespace nekoserver
