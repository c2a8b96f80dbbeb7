/*
 * Builds the settings with their built-in values, and provides helpers that complete a server base
 * URL and assemble the store page's address.
 */
#include "game/app/settings.h"

namespace neko {

Settings defaultSettings() {
  Settings s;
  // The reference server, run locally.
  s.serverUrl = "http://127.0.0.1:8765/";
  s.storeDetailsAddress = "https://play.google.com";
  s.packageId = "jp.nekoyashiki.game";
  s.homeUrl = "https://nekoyashiki.example/";
  s.hostActivityClass = "jp/nekoyashiki/game/AppActivity";
  return s;
}

std::string serverBaseUrl(std::string url) {
  // The empty test comes first because back() on an empty string is undefined; a URL already
  // ending in "/" is returned unchanged.
  if (!url.empty() && url.back() != '/') url += '/';
  return url;
}

std::string makeStoreUrl(const Settings& s) {
  return s.storeDetailsAddress + "/store/apps/details?id=" + s.packageId + "&amp;hl=ja";
}

}  // namespace neko
