#pragma once
// Screen captures waiting for the next drawn frame. The director owns one queue and runs it
// after drawing each frame: the renderer's pixels (if there is a renderer that can read them)
// are saved as a PNG file for each request, then each closure runs with (success, full path),
// in the order asked, on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;
class Renderer;

class ScreenCapture {
 public:
  using Callback = std::function<void(bool, const std::string&)>;

  // With an owner, the closure dies with it: a capture whose owner has been freed by then
  // is still written, but its closure is dropped unrun.
  void request(std::string fullPath, Callback cb, Node* owner = nullptr);
  // After a frame is drawn (renderer may be null: every capture then fails). Captures asked
  // by the closures wait for the next frame.
  void afterFrame(Renderer* renderer);
  size_t pending() const { return queue_.size(); }

 private:
  struct Request {
    std::string fullPath;
    Callback cb;
    bool owned = false;
    std::weak_ptr<const void> owner;
  };
  std::vector<Request> queue_;
};

// Captures the screen to fileName in the writable directory; cb(success, fullPath) runs on
// the main thread after the next frame is drawn. With an owner, cb is dropped unrun when
// that node has been freed by then.
void captureScreen(std::function<void(bool, const std::string&)> cb, const std::string& fileName,
                   Node* owner = nullptr);

}  // namespace engine
