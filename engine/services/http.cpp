#include "engine/services/http.h"

#include <mutex>

namespace engine {

struct HttpClient::Impl {
  std::vector<HttpRequest> pending;
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

void HttpClient::send(HttpRequest request) { impl_->pending.push_back(std::move(request)); }
void HttpClient::setConnectTimeout(double) {}
void HttpClient::setTimeout(double) {}
void HttpClient::setMaxBodyBytes(size_t) {}
void HttpClient::setCookieFile(const std::string&) {}

void HttpClient::deliverFinished() {
  if (hold_) return;
  std::vector<HttpRequest> done;
  done.swap(impl_->pending);
  for (auto& r : done) {
    HttpResponse resp;
    resp.url = r.url;
    resp.error = "not connected";
    if (r.onResponse) r.onResponse(*this, resp);
  }
}
size_t HttpClient::inFlight() const { return 0; }
void HttpClient::waitIdle() {}

}  // namespace engine
