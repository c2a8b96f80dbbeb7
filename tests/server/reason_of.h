#pragma once
// The reason a Result failed, or "" for a success: one expression that both checks a refusal's
// words and fails (showing nothing) when the call wrongly succeeded.
#include <string>

#include "server/result.h"

namespace server_test {

template <class T>
std::string reasonOf(const nekoserver::Result<T>& result) {
  return result ? std::string() : result.error();
}

}  // namespace server_test
