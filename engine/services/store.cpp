#include "engine/services/store.h"

namespace engine {

struct KeyValueStore::Db {};

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::open(const std::string& filePath) {
  path_ = filePath;
  return true;
}
void KeyValueStore::close() {}
bool KeyValueStore::isOpen() const { return false; }

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<int>(it->second)) return defaultValue;
  return std::get<int>(it->second);
}
double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<double>(it->second)) return defaultValue;
  return std::get<double>(it->second);
}
std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return defaultValue;
  return std::get<std::string>(it->second);
}
void KeyValueStore::setIntegerForKey(const std::string& key, int value) { values_[key] = value; }
void KeyValueStore::setDoubleForKey(const std::string& key, double value) { values_[key] = value; }
void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
  values_[key] = value;
}
void KeyValueStore::flush() {}

}  // namespace engine
