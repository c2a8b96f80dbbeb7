// Any bytes as the save file: opened as the game opens it (a damaged or foreign file is moved
// aside), every value read, one written and flushed, closed. A file the store takes must
// hold, reopened, what was written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/director.h"
#include "engine/services/store.h"

namespace fs = std::filesystem;

// The services log through the engine that holds them: the director, made here.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Director::getInstance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "neko_save_fuzz_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) __builtin_trap();
    return fs::path(tmpl);
  }();
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  const std::string path = (dir / "save.sqlite").string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    engine::KeyValueStore store;
    (void)store.open(path);  // a file it cannot use is moved aside or read only
    for (const auto& [key, value] : store.all()) {
      store.getIntegerForKey(key);
      store.getStringForKey(key);
    }
    store.setIntegerForKey("FUZZ", 12345);
    (void)store.flush();  // a save that cannot be written is no finding
  }
  engine::KeyValueStore again;
  if (again.open(path) && again.getIntegerForKey("FUZZ") != 12345) __builtin_trap();
  return 0;
}
