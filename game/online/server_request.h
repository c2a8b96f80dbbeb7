#pragma once
// What the game's server requests share: the URL (the server's base URL followed by the
// path), the sending with the answer bound to the scene, and the reading of an answer.
#include <functional>
#include <string>

#include "engine/core/node_fwd.h"

namespace engine {
class HttpClient;
struct HttpResponse;
}  // namespace engine

namespace neko {

// Sends a GET of `url` whose answer goes to `answer`, and only while `owner` exists (an
// answer that comes after the scene is gone is dropped unrun). `answer` may only reach what
// lives as long as `owner`: the scene's subsystems, which are the scene's members.
void sendServerRequest(
    engine::Node& owner, std::string url, bool cookies,
    std::function<void(engine::HttpClient&, const engine::HttpResponse*)> answer);
// The server's base URL followed by `path`.
std::string serverRequestUrl(const std::string& path);
// The body exactly as received ("" without a response).
std::string answerBody(const engine::HttpResponse* response);
// No response, a failed one, or a body "error" or empty: the server had no answer.
bool noAnswer(const engine::HttpResponse* response, const std::string& body);
// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF).
bool validUtf8(const std::string& text);
// Whether UTF-8 `text` holds a control character: C0 (U+0000..U+001F), DEL (U+007F) or C1
// (U+0080..U+009F). A link with one would carry a line break, an escape or a cut into the
// text another program is given (a tweet composer, a browser).
bool hasControlCharacter(const std::string& text);
// The leading decimal digits of `text` (none gives 0), saturating at the largest int.
int leadingNumber(const std::string& text);

}  // namespace neko
