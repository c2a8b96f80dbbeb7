/*
 * Builds the head by appending to the caller's string, so the order of the calls is the order on
 * the wire and the empty line must come last. Names and values go out as given.
 */
#include "server/response_head.h"

#include <charconv>
#include <string_view>

#include <boost/beast/http/status.hpp>

namespace nekoserver {
namespace {

void field(std::string& out, std::string_view name, std::string_view value) {
  out.append(name);
  out.append(": ");
  out.append(value);
  out.append("\r\n");
}

void number(std::string& out, unsigned long long n) {
  // The largest 64-bit number has 20 digits, so to_chars cannot run out of room and its error code
  // needs no look.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

}  // namespace

void writeResponseHead(std::string& out, unsigned version, const Answer& answer, size_t bodyBytes,
                       bool keepAlive) {
  out.clear();
  out.append("HTTP/");
  // Version 11 splits into 1 and 1, version 10 into 1 and 0.
  number(out, version / 10);
  out.push_back('.');
  number(out, version % 10);
  out.push_back(' ');
  number(out, static_cast<unsigned>(answer.status));
  out.push_back(' ');
  out.append(
      boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(answer.status)));
  out.append("\r\n");
  // A 304 has no body and ends at the empty line, so bodyBytes is ignored for it.
  const bool notModified = answer.status == 304;
  if (!notModified) field(out, "Content-Type", answer.contentType);
  if (!answer.cacheControl.empty()) field(out, "Cache-Control", answer.cacheControl);
  if (!answer.etag.empty()) field(out, "ETag", answer.etag);
  if (answer.allowHeader) field(out, "Allow", "GET, HEAD");
  if (answer.status == 503) field(out, "Retry-After", "1");
  for (const auto& [name, value] : answer.headers) field(out, name, value);
  if (!notModified) {
    out.append("Content-Length: ");
    number(out, bodyBytes);
    out.append("\r\n");
  }
  // HTTP/1.1 keeps a connection unless told otherwise, HTTP/1.0 closes it unless told.
  if (version >= 11 && !keepAlive) field(out, "Connection", "close");
  // The other two cases, 1.1 kept open and 1.0 closed, are the defaults and write no Connection
  // field.
  if (version < 11 && keepAlive) field(out, "Connection", "keep-alive");
  out.append("\r\n");
}

}  // namespace nekoserver
