// The desktop window's answer to the host activity's calls: links in the desktop's browser,
// tweets kept in share/, the flyer stood by the window (desktop_host.h).
#include <memory>
#include <utility>

#include "engine/platform/desktop_host.h"
#include "engine/platform/sdl/window_session.h"
#include "engine/services/files.h"

namespace engine::window_impl {

std::unique_ptr<JavaBridge> WindowSession::makeHost() {
  DesktopHostOptions host;
  host.host = options_.services.javaHost;
  host.writableDir = d_.files().getWritablePath();
  host.showInterstitial = [this] { flyerAsked_ = true; };
  return makeDesktopHost(std::move(host));
}

}  // namespace engine::window_impl
