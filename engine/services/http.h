#pragma once
// HTTP GET on a worker thread (libcurl). Answers are queued and their closures run on the
// main thread at the start of a frame, in the order the requests were sent (a finished answer
// never waits for an unfinished one). Success means the transfer completed with status 200.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/owner.h"

namespace engine {

struct HttpResponse {
  std::string url;
  bool succeeded = false;
  long status = 0;         // 0 when no HTTP answer came
  std::vector<char> body;  // the bytes exactly as received
  std::string error;       // why it failed, for the log
};

// Whether `url` can be a game server's base URL: http or https with a host ("" then), or
// why not.
std::string serverUrlProblem(const std::string& url);

class HttpClient;
struct HttpRequest {
  std::string url;
  // Uses the cookie file in the writable directory.
  bool useCookies = false;
  std::function<void(HttpClient&, const HttpResponse&)> onResponse;
  // The node the closure belongs to (it may hold the node by a raw pointer): when the node
  // has been freed by the time the answer comes, the closure is dropped unrun.
  CallbackOwner owner;
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();  // requests still in flight are abandoned safely
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A URL without an http(s) scheme fails at once (no network: the answer is still delivered
  // at the next frame start).
  void send(HttpRequest request);

  void setConnectTimeout(double seconds);
  void setTimeout(double seconds);     // whole request
  void setMaxBodyBytes(size_t bytes);  // larger bodies fail; 4 MiB by default
  void setCookieFile(const std::string& path);
  // The User-Agent requests carry: the application's name ("" keeps the program's name).
  void setUserAgent(std::string name);

  // Main thread: runs the closures of the finished answers, in send order.
  void deliverFinished();
  // Keeps finished answers back (they are delivered when hold is turned off).
  void setHold(bool on) { hold_ = on; }
  bool isHeld() const { return hold_; }
  // Whether a sent request's answer is still to be delivered (and not held back): the next
  // frame delivers it, or waits for it.
  bool awaitsDelivery() const;
  // Requests sent and not yet finished.
  size_t inFlight() const;
  // Blocks until no request is in flight (each ends by completing or timing out).
  void waitIdle();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool hold_ = false;
};

}  // namespace engine
