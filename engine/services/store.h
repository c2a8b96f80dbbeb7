#pragma once
// The key-value store (the game's saved settings), backed by SQLite in the writable
// directory (WAL). Reads come from memory; set writes go into an open transaction and
// flush commits it, so a process killed at any moment loses nothing a flush returned true for.
// A damaged or foreign file (or anything at the path that is not a regular file) is moved
// aside byte for byte (never deleted), logged, and the store starts empty.
// A save that can be read but not written (a read-only folder or file) is loaded, and every
// flush tries again to open it for writing; until one does, progress is kept in memory only.
// A save that cannot be read at all (another program holds it locked) is never written: the
// store then works in memory only for the process's life. A flush that fails (a full or
// read-only disk, a lock held by another program) keeps every value in memory and writes
// them all at the next flush that succeeds; a save removed under the game is made again.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/services/result.h"

namespace engine {

using StoreValue = std::variant<int, double, std::string>;

class KeyValueStore {
 public:
  KeyValueStore();
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Opens (or creates) the store file. Returns whether values are being saved; when not, the
  // store still works in memory (and, for a save it could read, goes on trying to write it).
  [[nodiscard]] bool open(const std::string& filePath);
  void close();
  bool isOpen() const;
  const std::string& path() const { return path_; }

  // A read of a key that holds another type returns the default, with a log line.
  int getIntegerForKey(const std::string& key, int defaultValue = 0);
  double getDoubleForKey(const std::string& key, double defaultValue = 0);
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
  void setIntegerForKey(const std::string& key, int value);
  void setDoubleForKey(const std::string& key, double value);
  void setStringForKey(const std::string& key, const std::string& value);
  // Commits every write since the last flush. Returns true when every value is in the file,
  // false when it is not (the reason in lastError(); the values stay in memory). Inside a
  // batch the commit waits for the batch's end and the answer is whether the store saves.
  [[nodiscard]] bool flush();
  // The writes of one action in one commit: while a batch is open a flush only notes that a
  // commit is due, and the end of the outermost batch commits once, so a process killed
  // between two of an action's flushes keeps none of it rather than half. Batches nest.
  void beginBatch() { ++batchDepth_; }
  void endBatch();
  // Commits that reached the file since the store was made.
  uint64_t commits() const { return commits_; }
  // Whether values reach the file now (false: read-only, memory only, or never opened).
  bool isSaving() const;
  // Why the last flush did not save ("" after one that did).
  const std::string& lastError() const { return lastError_; }
  // Writes a consistent copy of the save as "<path>.<label>-<n>" (the first n that is free),
  // kept and never deleted. Returns its name, or "" when there is no file or no copy could
  // be made (logged).
  std::string keepCopy(const std::string& label);

  // Every saved key with its typed value.
  const std::map<std::string, StoreValue>& all() const { return values_; }

 private:
  struct Db;
  // What happens to the file: values written to it; loaded from it but not writable now
  // (each flush tries again); or never touched (no file, or one that could not be read).
  enum class Mode { memoryOnly, readOnly, writable };
  void setValue(const std::string& key, StoreValue value);
  Status openForWriting();
  Status remakeIfRemoved();
  Mode mode_ = Mode::memoryOnly;
  bool warned_ = false;  // the current failure to save has been logged
  std::string lastError_;
  std::unique_ptr<Db> db_;
  std::string path_;
  std::string walPath_;  // path_ + "-wal", made once: every flush looks for it
  std::map<std::string, StoreValue> values_;
  int batchDepth_ = 0;
  bool batchFlushDue_ = false;
  uint64_t commits_ = 0;
};

}  // namespace engine
