#include "engine/services/http.h"

#include <curl/curl.h>
#include <errno.h>  // program_invocation_short_name

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "engine/services/context.h"
#include "engine/services/cookie_jar.h"
#include "engine/services/events.h"
#include "engine/services/files.h"
#include "engine/services/log.h"

namespace engine {

namespace {

constexpr const char* kTag = "HttpClient";

bool hasHttpScheme(const std::string& url) {
  auto startsWith = [&](const char* prefix) {
    const size_t n = std::char_traits<char>::length(prefix);
    if (url.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

// The last answer's Content-Encoding header, lower-cased ("" without).
std::string contentEncoding(CURL* easy) {
  curl_header* h = nullptr;
  if (curl_easy_header(easy, "Content-Encoding", 0, CURLH_HEADER, -1, &h) != CURLHE_OK ||
      h == nullptr || h->value == nullptr) {
    return "";
  }
  std::string v = h->value;
  for (char& ch : v) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return v;
}

long toMillis(double seconds) { return static_cast<long>(std::llround(seconds * 1000.0)); }

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string serverUrlProblem(const std::string& url) {
  for (const char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return "it holds a space or a control character";
  }
  CURLU* u = curl_url();
  if (u == nullptr) return "out of memory";
  std::string why;
  char* scheme = nullptr;
  char* host = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    why = "it is not a URL (scheme://host/...)";
  } else if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || scheme == nullptr ||
             (std::string(scheme) != "http" && std::string(scheme) != "https")) {
    why = "only http:// and https:// are served";
  } else if (curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK || host == nullptr ||
             *host == '\0') {
    why = "it names no host";
  }
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(u);
  return why;
}

// The worker owns every curl handle; the main thread owns the closures. They meet only in
// the two queues below, under the mutex.
struct HttpClient::Impl {
  // What the worker needs to perform one request (copied at send time).
  struct Job {
    uint64_t seq = 0;
    std::string url;
    bool useCookies = false;
    std::string cookieFile;
    std::string userAgent;
    long connectTimeoutMs = 0;
    long timeoutMs = 0;
    size_t maxBody = 0;
  };
  // A transfer in progress, owned by the worker.
  struct Transfer {
    Job job;
    CURL* easy = nullptr;
    HttpResponse response;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::vector<std::string> notes;  // for the log, written by the main thread
  };
  struct Finished {
    uint64_t seq;
    HttpResponse response;
    std::vector<std::string> notes;
  };
  // Main thread only: the closure of each request not yet delivered.
  struct Waiting {
    std::function<void(HttpClient&, const HttpResponse&)> onResponse;
    CallbackOwner owner;
  };

  // Settings (main thread).
  double connectTimeout = 5;
  double timeout = 15;
  size_t maxBody = 4u * 1024 * 1024;
  std::string cookieFile;
  std::string userAgent = program_invocation_short_name;
  uint64_t nextSeq = 1;
  std::map<uint64_t, Waiting> waiting;

  // Shared between the threads.
  std::mutex mutex;
  std::condition_variable idle;
  std::vector<Job> incoming;
  std::vector<Finished> finished;
  size_t inFlight = 0;
  bool stopping = false;

  // The worker's.
  std::thread worker;
  CURLM* multi = nullptr;
  CURLSH* cookieShare = nullptr;
  // The cookie file the share holds (read once), and the text it has on disk, so that a
  // transfer that changed no cookie writes nothing.
  std::string jarPath;
  std::string jarText;
  bool jarReadable = false;
  // A handle of the share's that runs no transfer, for changing the jar: a handle that just
  // took a server's cookies takes no more (libcurl's bound per answer).
  CURL* jarHandle = nullptr;

  ~Impl() { stop(); }

  void start() {
    if (worker.joinable()) return;
    initCurlOnce();
    multi = curl_multi_init();
    cookieShare = curl_share_init();
    // Cookie requests share one jar; all transfers run on the worker, so no lock is needed.
    if (cookieShare) curl_share_setopt(cookieShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    worker = std::thread([this] { run(); });
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    if (multi) curl_multi_wakeup(multi);
    if (worker.joinable()) worker.join();
    if (cookieShare) curl_share_cleanup(cookieShare);
    cookieShare = nullptr;
    if (multi) curl_multi_cleanup(multi);
    multi = nullptr;
  }

  void submit(Job job) {
    start();
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++inFlight;
      incoming.push_back(std::move(job));
    }
    curl_multi_wakeup(multi);
  }

  void finish(uint64_t seq, HttpResponse response, bool counted,
              std::vector<std::string> notes = {}) {
    std::lock_guard<std::mutex> lock(mutex);
    finished.push_back({seq, std::move(response), std::move(notes)});
    if (counted && inFlight > 0 && --inFlight == 0) idle.notify_all();
  }

  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->response.body.size() + n > t->job.maxBody) {
      t->tooLarge = true;
      return 0;  // anything but n aborts the transfer
    }
    t->response.body.insert(t->response.body.end(), data, data + n);
    return n;
  }

  // Worker: turns a job into a transfer on the multi handle, or finishes it at once.
  void begin(Job job, std::vector<std::unique_ptr<Transfer>>& active) {
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    t->response.url = t->job.url;
    CURL* e = curl_easy_init();
    if (!e) {
      t->response.error = "cannot create a transfer";
      finish(t->job.seq, std::move(t->response), true);
      return;
    }
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t->job.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t->job.timeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->job.maxBody));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_USERAGENT, t->job.userAgent.c_str());
    if (t->job.useCookies) {
      if (cookieShare) curl_easy_setopt(e, CURLOPT_SHARE, cookieShare);
      // The cookie engine on, with no file of libcurl's: it would open whatever stands at
      // the path (truncating the file a link points to, blocking on a pipe). The jar is ours.
      curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
      loadJar(*t);
    }
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      t->response.error = "cannot start the transfer";
      curl_easy_cleanup(e);
      finish(t->job.seq, std::move(t->response), true);
      return;
    }
    active.push_back(std::move(t));
  }

  // Worker: the handle that changes the jar of `t`: the share's, or without one its own.
  CURL* jarOf(Transfer& t) {
    if (cookieShare == nullptr) return t.easy;
    if (jarHandle == nullptr && (jarHandle = curl_easy_init()) != nullptr) {
      curl_easy_setopt(jarHandle, CURLOPT_SHARE, cookieShare);
      curl_easy_setopt(jarHandle, CURLOPT_COOKIEFILE, "");
    }
    return jarHandle != nullptr ? jarHandle : t.easy;
  }

  // Worker: puts these cookie lines in the jar, in place of what it held.
  static void setCookies(CURL* easy, const std::vector<std::string>& lines) {
    curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
    for (const std::string& line : lines) curl_easy_setopt(easy, CURLOPT_COOKIELIST, line.c_str());
  }

  // Worker: reads the cookie file into the shared jar once (each transfer without a share).
  void loadJar(Transfer& t) {
    const std::string& path = t.job.cookieFile;
    if (cookieShare && jarPath == path) return;
    jarPath = path;
    std::vector<std::string> lines;
    const std::string why = readCookieFile(path, lines);
    jarReadable = why.empty();
    if (!why.empty()) t.notes.push_back("cannot read the cookie file " + path + " (" + why + ")");
    if (const size_t dropped = boundCookies(lines); dropped > 0) {
      t.notes.push_back("left out " + std::to_string(dropped) + " cookies of " + path +
                        " beyond the jar's limits");
    }
    setCookies(jarOf(t), lines);
    jarText = jarReadable ? cookieFileText(lines) : "";
  }

  // Worker: bounds the jar after a cookie transfer and writes it when it changed.
  void saveJar(Transfer& t) {
    curl_slist* list = nullptr;
    CURL* jar = jarOf(t);
    if (curl_easy_getinfo(jar, CURLINFO_COOKIELIST, &list) != CURLE_OK) return;
    std::vector<std::string> lines;
    for (curl_slist* p = list; p != nullptr; p = p->next) lines.emplace_back(p->data);
    curl_slist_free_all(list);
    if (const size_t dropped = boundCookies(lines); dropped > 0) {
      t.notes.push_back("dropped " + std::to_string(dropped) +
                        " cookies beyond the jar's limits (the oldest)");
      setCookies(jar, lines);
    }
    const std::string text = cookieFileText(lines);
    if (text == jarText) return;
    const std::string path = t.job.cookieFile;
    if (const std::string why = writeWholeFile(path, text.data(), text.size()); !why.empty()) {
      t.notes.push_back("cannot write the cookie file " + path + " (" + why +
                        "); cookies are kept for this run only");
      jarText = text;  // said once, not at every request
      return;
    }
    jarText = text;
  }

  // Worker: a transfer ended; hand its answer over.
  void complete(Transfer& t, CURLcode result) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = status;
    if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      t.response.error = "the body is larger than " + std::to_string(t.job.maxBody) + " bytes";
      t.response.body.clear();
    } else if (result != CURLE_OK) {
      t.response.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
    } else if (status != 200) {
      t.response.error = "status " + std::to_string(status);
    }
    // No encoding is asked for, so an encoded body (gzip, say) is not the answer's bytes:
    // handing it over would give the reader a compressed stream, and inflating it could
    // give anything up to gigabytes.
    const std::string encoding = contentEncoding(t.easy);
    const bool encoded = !encoding.empty() && encoding != "identity";
    if (encoded && result == CURLE_OK && !t.tooLarge) {
      t.response.error = "the body is encoded (" + encoding + "), which was not asked for";
      t.response.body.clear();
    }
    t.response.succeeded = result == CURLE_OK && !t.tooLarge && status == 200 && !encoded;
    // Out of the multi handle first: the transfer's end must not meet the jar's changes.
    curl_multi_remove_handle(multi, t.easy);
    if (t.job.useCookies) saveJar(t);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    finish(t.job.seq, std::move(t.response), true, std::move(t.notes));
  }

  void run() {
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
      std::vector<Job> jobs;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) break;
        jobs.swap(incoming);
      }
      for (Job& j : jobs) begin(std::move(j), active);

      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        const CURLcode result = msg->data.result;
        auto it =
            std::find_if(active.begin(), active.end(), [&](const auto& p) { return p.get() == t; });
        if (it == active.end()) continue;
        complete(**it, result);
        active.erase(it);
      }
      // Sleeps until a socket is ready, a timeout is due or send()/stop() wakes us.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shutting down: abandon what is still running; nobody will read the answers.
    for (auto& t : active) {
      curl_multi_remove_handle(multi, t->easy);
      curl_easy_cleanup(t->easy);
    }
    if (jarHandle != nullptr) curl_easy_cleanup(jarHandle);
    jarHandle = nullptr;
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::send(HttpRequest request) {
  Impl& im = *impl_;
  const uint64_t seq = im.nextSeq++;
  EventRecorder& rec = serviceContext().recorder();
  if (rec.enabled()) rec.record("http", {{"url", request.url}, {"cookies", request.useCookies}});
  Impl::Waiting& waiting = im.waiting[seq];
  waiting.onResponse = std::move(request.onResponse);
  waiting.owner = request.owner;

  if (!hasHttpScheme(request.url)) {
    HttpResponse r;
    r.url = request.url;
    r.error = "not an http or https URL";
    im.finish(seq, std::move(r), false);
    return;
  }
  Impl::Job job;
  job.seq = seq;
  job.url = std::move(request.url);
  job.useCookies = request.useCookies;
  job.userAgent = im.userAgent;
  if (job.useCookies) {
    job.cookieFile = im.cookieFile.empty()
                         ? serviceContext().files().getWritablePath() + "cookies.txt"
                         : im.cookieFile;
  }
  job.connectTimeoutMs = std::max(1L, toMillis(im.connectTimeout));
  job.timeoutMs = std::max(1L, toMillis(im.timeout));
  job.maxBody = im.maxBody;
  im.submit(std::move(job));
}

namespace {

bool validSeconds(double s, const char* what) {
  if (std::isfinite(s) && s > 0 && s < 24 * 3600) return true;
  logLine(kTag, std::string("ignored the ") + what + " setting " + std::to_string(s) +
                    " (needs a positive number of seconds)");
  return false;
}

}  // namespace

void HttpClient::setConnectTimeout(double seconds) {
  if (validSeconds(seconds, "connect timeout")) impl_->connectTimeout = seconds;
}

void HttpClient::setTimeout(double seconds) {
  if (validSeconds(seconds, "timeout")) impl_->timeout = seconds;
}

void HttpClient::setMaxBodyBytes(size_t bytes) { impl_->maxBody = bytes; }

void HttpClient::setCookieFile(const std::string& path) { impl_->cookieFile = path; }

void HttpClient::setUserAgent(std::string name) {
  if (!name.empty()) impl_->userAgent = std::move(name);
}

void HttpClient::deliverFinished() {
  if (hold_) return;
  Impl& im = *impl_;
  // Every request waits here until delivered: with none waiting nothing can have finished,
  // and a frame takes no lock.
  if (im.waiting.empty()) return;
  std::vector<Impl::Finished> done;
  {
    std::lock_guard<std::mutex> lock(im.mutex);
    done.swap(im.finished);
  }
  if (done.empty()) return;
  std::sort(done.begin(), done.end(),
            [](const Impl::Finished& a, const Impl::Finished& b) { return a.seq < b.seq; });
  EventRecorder& rec = serviceContext().recorder();
  for (Impl::Finished& f : done) {
    auto it = im.waiting.find(f.seq);
    if (it == im.waiting.end()) continue;
    auto onResponse = std::move(it->second.onResponse);
    const bool ownerGone = it->second.owner.gone();
    im.waiting.erase(it);
    const HttpResponse& r = f.response;
    for (const std::string& note : f.notes) logLine(kTag, note);
    if (!r.succeeded) logLine(kTag, "GET " + r.url + " failed: " + r.error);
    if (rec.enabled())
      rec.record("http_done", {{"url", r.url}, {"ok", r.succeeded}, {"status", r.status}});
    if (ownerGone) {
      logLine(kTag, "GET " + r.url + ": the node that asked is gone; its answer is dropped");
      continue;
    }
    // The closure may send new requests; they are answered at a later frame.
    if (onResponse) onResponse(*this, r);
  }
}

bool HttpClient::awaitsDelivery() const { return !hold_ && !impl_->waiting.empty(); }

size_t HttpClient::inFlight() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->inFlight;
}

void HttpClient::waitIdle() {
  if (impl_->waiting.empty()) return;  // nothing sent that is not delivered: none in flight
  std::unique_lock<std::mutex> lock(impl_->mutex);
  impl_->idle.wait(lock, [this] { return impl_->inFlight == 0; });
}

}  // namespace engine
