#pragma once
// The game's settings, in one place: the game server, the store page, the home page and the
// host activity. Defaults are below; the command line's --server overrides the server.
#include <string>

namespace neko {

struct Settings {
  // Base URL of the game server; request names are appended ("getDate.php"). Empty means
  // no server: every request fails at once and the online features stay off.
  std::string serverUrl;
  // The store's address for app-details pages (scheme and host, no trailing slash).
  std::string storeDetailsAddress;
  // The app's package identifier in the store.
  std::string packageId;
  // The maker's home page.
  std::string homeUrl;
  // The host activity's Java class, slash-separated.
  std::string hostActivityClass;
};

// The built-in defaults.
Settings defaultSettings();

// A server base URL as the game uses it: request names are appended directly, so a URL
// given without its trailing "/" gets one. Empty stays empty (no server).
std::string serverBaseUrl(std::string url);

// The store's details page for the app: address + "/store/apps/details?id=" + package id,
// then the literal "&amp;hl=ja" the host's web view expects.
std::string makeStoreUrl(const Settings& s);

}  // namespace neko
