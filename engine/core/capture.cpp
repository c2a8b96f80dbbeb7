/*
 * Turns a file name into a full path and queues it until a frame has been drawn. The pixels are
 * then read once, and that one image serves the whole batch. A failed read or save still reaches
 * the closure, as false.
 */
#include "engine/core/capture.h"

#include <utility>

#include "engine/core/callback_scope.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/renderer.h"
#include "engine/services/events.h"
#include "engine/services/files.h"
#include "engine/services/image.h"
#include "engine/services/log.h"

namespace engine {

void ScreenCapture::request(std::string fullPath, Callback cb, Node* owner) {
  Request r{std::move(fullPath), std::move(cb), owner != nullptr, {}};
  if (owner != nullptr) r.owner = owner->lifetime();
  queue_.push_back(std::move(r));
}

void ScreenCapture::afterFrame(Renderer* renderer) {
  if (queue_.empty()) return;
  std::vector<Request> now;
  // Closures may queue new captures, so the batch is detached first; growing the vector being
  // looped over would invalidate the loop.
  now.swap(queue_);

  Image frame;
  const bool havePixels =
      renderer != nullptr && renderer->readPixels(frame) && frame.width() > 0 && frame.height() > 0;
  if (!havePixels) logLine("ScreenCapture", "no drawn frame to capture");

  Director& d = Director::getInstance();
  for (Request& r : now) {
    bool ok = false;
    if (havePixels && !r.fullPath.empty()) ok = frame.saveToPNG(r.fullPath, false).ok();
    if (d.recorder().enabled()) d.recorder().record("capture", {{"path", r.fullPath}, {"ok", ok}});
    if (!r.cb) continue;
    // The flag matters because an empty weak_ptr also counts as expired. Checked per request,
    // since an earlier closure's scope may have freed this owner as it ended.
    if (r.owned && r.owner.expired()) {
      logLine("ScreenCapture", "the node that asked for " + r.fullPath + " is gone");
      continue;
    }
    // A scene replacement asked by the closure waits until the closures are done.
    const CallbackScope callbacks;
    r.cb(ok, r.fullPath);
  }
}

void captureScreen(std::function<void(bool, const std::string&)> cb, const std::string& fileName,
                   Node* owner) {
  Director& d = Director::getInstance();
  std::string full;
  if (fileName.empty()) {
    logLine("Image", "a screen capture without a file name fails");
  } else {
    full = fileName.front() == '/' ? fileName : d.files().getWritablePath() + fileName;
  }
  // An empty path is queued too, so its closure gets false after a frame, not inside this call.
  d.captures().request(std::move(full), std::move(cb), owner);
}

}  // namespace engine
