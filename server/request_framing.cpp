/*
 * Decides whether a parsed request header leaves no doubt about where the body ends and what is
 * asked for. framingFault() returns the first reason it finds, or nullopt, and its last check is
 * originForm(), which also yields the path and query. The views returned point to literals or into
 * the target passed in, so the latter must outlive them.
 */
#include "server/request_framing.h"

#include <boost/beast/core/string.hpp>

namespace nekoserver {
namespace {

namespace http = boost::beast::http;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && boost::beast::iequals(s.substr(0, prefix.size()), prefix);
}

// Every Transfer-Encoding field, as one list: true when its last coding is chunked and
// chunked appears nowhere else.
bool chunkedLast(const http::request_header<>& request) {
  bool sawAny = false;
  // Carried over from one field to the next, so "chunked" in one field and "gzip" in a second
  // fails just as "chunked, gzip" does; "gzip, chunked" passes.
  bool lastChunked = false;
  const auto range = request.equal_range(http::field::transfer_encoding);
  for (auto field = range.first; field != range.second; ++field) {
    std::string_view list = field->value();
    for (;;) {
      const size_t comma = list.find(',');
      const std::string_view coding = trimmed(list.substr(0, comma));
      // Catches an empty field as well as a stray comma, as in "gzip,,chunked".
      if (coding.empty()) return false;
      if (lastChunked) return false;  // something after chunked, or chunked twice
      lastChunked = boost::beast::iequals(coding, "chunked");
      sawAny = true;
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }
  return sawAny && lastChunked;
}

}  // namespace

std::optional<std::string_view> originForm(std::string_view target) {
  if (!target.empty() && target.front() == '/') return target;
  if (target == "*") return target;
  size_t schemeEnd = 0;
  if (startsWithNoCase(target, "http://")) {
    schemeEnd = 7;
  } else if (startsWithNoCase(target, "https://")) {
    schemeEnd = 8;
  } else {
    return std::nullopt;
  }
  const std::string_view rest = target.substr(schemeEnd);
  const size_t pathAt = rest.find_first_of("/?");
  if (pathAt == 0) return std::nullopt;  // no authority
  if (pathAt == std::string_view::npos) return std::string_view("/");
  if (rest[pathAt] == '?') return std::nullopt;  // "http://h?q": no path to put the query on
  return rest.substr(pathAt);
}

std::optional<std::string_view> framingFault(const http::request_header<>& request) {
  const bool hasTransferEncoding = request.count(http::field::transfer_encoding) != 0;
  if (hasTransferEncoding) {
    if (request.version() < 11) return "Transfer-Encoding in an HTTP/1.0 request";
    if (request.count(http::field::content_length) != 0) {
      return "both Transfer-Encoding and Content-Length";
    }
    if (!chunkedLast(request)) return "Transfer-Encoding whose last coding is not chunked";
  }
  // Only from 1.1 on is exactly one Host required; a 1.0 request passes with none. The target
  // check below holds for both.
  if (request.version() >= 11) {
    const size_t hosts = request.count(http::field::host);
    if (hosts == 0) return "no Host header";
    if (hosts > 1) return "more than one Host header";
  }
  if (!originForm(request.target())) return "a request target that is not a path or a URL";
  return std::nullopt;
}

}  // namespace nekoserver
