#pragma once
// The status line and header fields of an answer, written straight into a buffer the
// connection keeps (no header map, no allocation once the buffer has grown to fit).
#include <cstddef>
#include <string>

#include "server/answers.h"

namespace nekoserver {

// Replaces `out` with the head of `answer` (up to and including the empty line) for a request
// of HTTP `version` (11 for 1.1): Content-Type (not on a 304), Cache-Control, ETag, Allow,
// Retry-After on a 503, the answer's further headers, Content-Length `bodyBytes` (not on a 304)
// and the Connection field that `keepAlive` needs at that version.
void writeResponseHead(std::string& out, unsigned version, const Answer& answer, size_t bodyBytes,
                       bool keepAlive);

}  // namespace nekoserver
