#pragma once
// This machine's network addresses, for telling an operator where another device on the same
// network (a phone) reaches a server that listens on every interface.
#include <string>
#include <vector>

#include "server/access_log.h"
#include "server/config.h"

namespace nekoserver {

// Whether the host ("0.0.0.0", "::") stands for every interface.
bool allInterfaces(const std::string& host);

// "http://ADDRESS:PORT/" for each interface that is up and not loopback: IPv4 ones, and with
// `ipv6` also global IPv6 ones (in brackets). Empty when there are none or they cannot be read.
std::vector<std::string> localUrls(unsigned short port, bool ipv6);

// For a server listening on every interface at `listenUrl`: logs where other devices find it
// and, when the config has no public_url, that the banner's URLs would name an address they
// cannot open.
void logNetworkUrls(AccessLog& log, const std::string& listenUrl, bool ipv6, const Config& config);

}  // namespace nekoserver
