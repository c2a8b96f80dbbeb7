#pragma once
// Checks of a request's framing that the HTTP parser leaves to us. Where a request ends must
// be decided the same way by this server and by anything in front of it (a proxy, a balancer):
// a message whose end two readers could see differently is refused, not guessed at.
#include <optional>
#include <string_view>

#include <boost/beast/http/message.hpp>

namespace nekoserver {

// Why the request cannot be served as it is framed (answered 400 and the connection closed),
// or nullopt:
// - Transfer-Encoding whose last coding is not chunked (the body's end would be unknown),
//   chunked given twice or not last, an empty coding, Transfer-Encoding beside
//   Content-Length, or Transfer-Encoding in an HTTP/1.0 request;
// - an HTTP/1.1 request without a Host header or with more than one;
// - a target that is neither origin-form ("/path?query"), absolute-form
//   ("http://host/path?query") nor "*".
std::optional<std::string_view> framingFault(const boost::beast::http::request_header<>& request);

// The path and query the request names: the target itself in origin-form, the part after the
// authority in absolute-form (HTTP/1.1 servers must accept both; "http://h" names "/"), "*"
// as it is; nullopt for anything else.
std::optional<std::string_view> originForm(std::string_view target);

}  // namespace nekoserver
