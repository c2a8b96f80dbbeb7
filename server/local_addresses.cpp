/*
 * Lists the machine's own addresses as URLs through getifaddrs and writes them to the log.
 * logNetworkUrls takes the port from the listen URL, hands it to localUrls and logs one message
 * per URL, then adds a hint when the config has no public_url. A failed listing gives an empty
 * list, so the hint can still appear alone.
 */
#include "server/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdlib>

namespace nekoserver {

bool allInterfaces(const std::string& host) { return host == "0.0.0.0" || host == "::"; }

std::vector<std::string> localUrls(unsigned short port, bool ipv6) {
  std::vector<std::string> urls;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return urls;
  for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    // An entry may carry no address, and reading sa_family through a null ifa_addr would crash.
    if (i->ifa_addr == nullptr || (i->ifa_flags & IFF_UP) == 0 ||
        (i->ifa_flags & IFF_LOOPBACK) != 0) {
      continue;
    }
    char text[INET6_ADDRSTRLEN] = {};
    if (i->ifa_addr->sa_family == AF_INET) {
      const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
      if (inet_ntop(AF_INET, &a->sin_addr, text, sizeof text) == nullptr) continue;
      urls.push_back("http://" + std::string(text) + ":" + std::to_string(port) + "/");
    } else if (ipv6 && i->ifa_addr->sa_family == AF_INET6) {
      const auto* a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
      // Link-local addresses need a zone a browser's address bar does not take.
      if (IN6_IS_ADDR_LINKLOCAL(&a->sin6_addr)) continue;
      if (inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text) == nullptr) continue;
      urls.push_back("http://[" + std::string(text) + "]:" + std::to_string(port) + "/");
    }
  }
  freeifaddrs(list);
  return urls;
}

void logNetworkUrls(AccessLog& log, const std::string& listenUrl, bool ipv6, const Config& config) {
  const size_t colon = listenUrl.rfind(':');
  const int port = colon == std::string::npos ? 0 : std::atoi(listenUrl.c_str() + colon + 1);
  for (const std::string& url : localUrls(static_cast<unsigned short>(port), ipv6)) {
    log.message("on this network: " + url);
  }
  if (config.publicUrl.empty()) {
    log.message("public_url is not set, so banner URLs name " + listenUrl +
                ", which other devices cannot open; set it to an address above");
  }
}

}  // namespace nekoserver
