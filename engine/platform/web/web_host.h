#pragma once
// The browser's answer to the host activity's three kinds of static method (the application
// names them in its JavaHost):
// - open a link: only http and https links with a host (links.h), in a new tab, without
//   giving that tab a way back to the game's page (noopener);
// - share: the text and picture go to the browser's sharing (the Web Share API) where it can
//   share a picture; elsewhere the web tweet composer opens in a new tab with the text and the
//   picture is offered as a download;
// - interstitial: hands over to the window session, which stands its flyer over the canvas.
// Every call is also recorded as a "native" event, as the other hosts record it.
#include <functional>
#include <memory>

#include "engine/services/java_bridge.h"

namespace engine {

std::unique_ptr<JavaBridge> makeWebHost(JavaHost host, std::function<void()> showInterstitial);

}  // namespace engine
