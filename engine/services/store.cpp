#include "engine/services/store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/services/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kTag = "KeyValueStore";
// Marks the file as ours, so a database of anything else is recognised as foreign.
constexpr int kApplicationId = 0x4E454B4F;  // "NEKO"
// How long opening waits for a lock another program (or a second copy) holds, and how long
// one save does; closing waits as long as opening.
constexpr int kOpenWaitMs = 2000;
constexpr int kWriteWaitMs = 250;

const char* typeName(const StoreValue& v) {
  switch (v.index()) {
    case 0: return "int";
    case 1: return "double";
    default: return "string";
  }
}

// Why opening failed: the file is not a store of ours (move it aside), or the failure has
// nothing to do with the file's content (permissions, locks, a full disk): keep it.
enum class OpenResult { ok, damaged, failed };

// What reading a save gave: its values, or why not.
struct Loaded {
  OpenResult result = OpenResult::failed;
  std::string why;       // the reason, when not ok
  int code = SQLITE_OK;  // SQLite's primary result code of a failure, when there was one
  std::map<std::string, StoreValue> values;
};

bool isDamageCode(int rc) {
  rc &= 0xFF;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT;
}

// Anything at all at the path, a dangling link too. lstat, not std::filesystem: every flush asks
// (for the log beside the save), and a path object would allocate in the frame that saves.
bool fileExists(const std::string& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

// What stands at a path: nothing, a regular file (or a symbolic link to one), or anything
// else (a folder, a pipe, a device, a dangling link), which no database open may touch: a
// pipe would block the open for ever.
enum class Standing { nothing, regular, other };
Standing standingAt(const std::string& p) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(p, ec))) return Standing::nothing;
  return fs::is_regular_file(fs::status(p, ec)) ? Standing::regular : Standing::other;
}

// A path as an SQLite URI ("file:" and every byte but the plain ones escaped).
std::string fileUri(const std::string& path, const char* query) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri + "?" + query;
}

long long fileSize(const std::string& p) {
  std::error_code ec;
  const auto n = fs::file_size(p, ec);
  return ec ? -1 : static_cast<long long>(n);
}

}  // namespace

struct KeyValueStore::Db {
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* upsert = nullptr;
  bool inTransaction = false;
  // Writes wait this long for a lock another program holds; after a write found the lock
  // held they do not wait at all until one succeeds, so a held lock never stalls the game
  // at every save.
  int busyMs = kWriteWaitMs;
  // A write or commit failed: the file may lack some values the memory holds. The next
  // flush writes every value again.
  bool rewriteAll = false;
  // The file is in WAL mode: its log beside it exists as long as the connection is open.
  bool wal = false;

  ~Db() {
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_finalize(upsert);
    if (db) sqlite3_close_v2(db);
  }

  // Reads the values of an existing file without changing anything on disk.
  static Loaded load(const std::string& path);
  // One read through a URI of the file (read-only, or immutable as well).
  static Loaded read(const std::string& uri);
  // Opens the file (made when missing) for writing; never reads values or moves anything.
  static Result<std::unique_ptr<Db>> openForWriting(const std::string& path);

  void setBusyWait(int ms) {
    if (ms == busyMs) return;
    busyMs = ms;
    sqlite3_busy_timeout(db, ms);
  }
  bool lockHeldElsewhere() const {
    const int rc = sqlite3_extended_errcode(db) & 0xFF;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
  }

  std::string error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // Runs SQL that returns no rows needed; returns the SQLite result code.
  int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  // Runs a statement that yields one integer (a pragma); returns the result code.
  int queryInt(const char* sql, long long& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(st, 0);
        rc = SQLITE_OK;
      } else if (rc == SQLITE_DONE) {
        rc = SQLITE_ERROR;
      }
    }
    sqlite3_finalize(st);
    return rc;
  }

  // Writes one value into the open transaction (starting it if needed).
  bool write(const std::string& key, const StoreValue& value) {
    if (inTransaction && sqlite3_get_autocommit(db)) {
      // SQLite rolled the transaction back after a failed write (a full disk): the values
      // written into it are gone, and one more write would commit on its own.
      inTransaction = false;
      return false;
    }
    if (!inTransaction) {
      // IMMEDIATE takes the write lock now, so the commit cannot fail for want of it.
      int rc = sqlite3_step(begin);
      sqlite3_reset(begin);
      if (rc != SQLITE_DONE) {
        if (lockHeldElsewhere()) setBusyWait(0);
        logLine(kTag, "cannot begin a transaction: " + error());
        return false;
      }
      inTransaction = true;
    }
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, typeName(value), -1, SQLITE_STATIC);
    switch (value.index()) {
      case 0: sqlite3_bind_int(upsert, 3, std::get<int>(value)); break;
      case 1: sqlite3_bind_double(upsert, 3, std::get<double>(value)); break;
      default: {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
    }
    const int rc = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    if (rc != SQLITE_DONE) {
      logLine(kTag, "cannot write \"" + key + "\": " + error());
      if (sqlite3_get_autocommit(db)) inTransaction = false;
      return false;
    }
    return true;
  }
};

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() { close(); }

namespace {

// Reads the rows of the store's table into `out` (a row that cannot be read is skipped,
// logged). Returns SQLite's code: SQLITE_DONE when every row was read.
int readRows(sqlite3_stmt* st, std::map<std::string, StoreValue>& out) {
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const int klen = sqlite3_column_bytes(st, 0);
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    if (!k || !t) continue;
    std::string key(k, static_cast<size_t>(klen));
    const std::string type = t;
    const int col = sqlite3_column_type(st, 2);
    if (type == "int" && col == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(st, 2);
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        out[std::move(key)] = static_cast<int>(v);
        continue;
      }
    } else if (type == "double" && (col == SQLITE_FLOAT || col == SQLITE_INTEGER)) {
      out[std::move(key)] = sqlite3_column_double(st, 2);
      continue;
    } else if (type == "double" && col == SQLITE_NULL) {
      // SQLite keeps a NaN as NULL.
      out[std::move(key)] = std::numeric_limits<double>::quiet_NaN();
      continue;
    } else if (type == "string" && (col == SQLITE_TEXT || col == SQLITE_NULL)) {
      const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      const int n = sqlite3_column_bytes(st, 2);
      out[std::move(key)] = v ? std::string(v, static_cast<size_t>(n)) : std::string();
      continue;
    }
    logLine(kTag, "skipped the unreadable value of \"" + key + "\" (" + type + ")");
  }
  return rc;
}

}  // namespace

// One read of the file through `uri`, read-only: its header and schema, a structural check,
// then the values.
Loaded KeyValueStore::Db::read(const std::string& uri) {
  Loaded loaded;
  Db d;
  int rc = sqlite3_open_v2(uri.c_str(), &d.db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  auto fail = [&](int code, const std::string& what) {
    loaded.code = code & 0xFF;
    loaded.why = what + ": " + d.error();
    loaded.result = isDamageCode(code) ? OpenResult::damaged : OpenResult::failed;
    return loaded;
  };
  auto damaged = [&](std::string why) {
    loaded.why = std::move(why);
    loaded.result = OpenResult::damaged;
    return loaded;
  };
  if (rc != SQLITE_OK) return fail(rc, "cannot open");
  sqlite3_extended_result_codes(d.db, 1);
  sqlite3_busy_timeout(d.db, kOpenWaitMs);

  // The header is read here first: a file that is not a database fails at this point.
  long long appId = 0;
  rc = d.queryInt("PRAGMA application_id", appId);
  if (rc != SQLITE_OK) return fail(rc, "cannot read the header");
  long long tables = 0;
  rc = d.queryInt("SELECT count(*) FROM sqlite_schema", tables);
  if (rc != SQLITE_OK) return fail(rc, "cannot read the schema");
  loaded.result = OpenResult::ok;
  if (tables == 0) return loaded;  // an empty database: ours to fill
  if (appId != kApplicationId) return damaged("the file is a database of something else");
  // A quick structural check catches damaged pages that loading would not touch.
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(d.db, "PRAGMA quick_check(1)", -1, &st, nullptr);
  std::string verdict;
  if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    verdict = t ? reinterpret_cast<const char*>(t) : "";
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_OK) return fail(rc, "cannot check the file");
  if (verdict != "ok") return damaged("the file is damaged: " + verdict);

  st = nullptr;
  rc = sqlite3_prepare_v2(d.db, "SELECT key, type, value FROM kv", -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(st);
    if ((rc & 0xFF) != SQLITE_ERROR) return fail(rc, "cannot read the values");
    // Our header but no table of ours: treat it like any foreign file.
    return damaged("the file has no store table: " + d.error());
  }
  rc = readRows(st, loaded.values);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail(rc, "cannot read the values");
  return loaded;
}

// Reads an existing file through a read-only connection, which changes nothing on disk (a
// read-write connection would switch the header to WAL, and replay and then delete a -wal
// file we may want to keep): a file found damaged here is moved aside exactly as it was.
Loaded KeyValueStore::Db::load(const std::string& path) {
  // A reader of a WAL file needs its shared-memory file, which it makes when missing: in a
  // folder we cannot write it cannot, and beside a file we cannot write it would make one
  // as read-only as the file, which would keep the save read-only after the file is made
  // writable again. With no log of commits beside it the file alone is the whole save: such a
  // file is read as unchangeable (no shared memory, no locks).
  const bool noLog = fileSize(path + "-wal") <= 0;
  if (noLog && ::access(path.c_str(), W_OK) != 0) {
    return read(fileUri(path, "mode=ro&immutable=1"));
  }
  Loaded loaded = read(fileUri(path, "mode=ro"));
  if (loaded.result == OpenResult::failed && noLog &&
      (loaded.code == SQLITE_READONLY || loaded.code == SQLITE_CANTOPEN)) {
    Loaded again = read(fileUri(path, "mode=ro&immutable=1"));
    if (again.result == OpenResult::failed) again.why = loaded.why;
    return again;
  }
  return loaded;
}

Result<std::unique_ptr<KeyValueStore::Db>> KeyValueStore::Db::openForWriting(
    const std::string& path) {
  if (standingAt(path) == Standing::other) {
    return Failure{"something that is not a regular file stands there"};
  }
  auto d = std::make_unique<Db>();
  int rc =
      sqlite3_open_v2(path.c_str(), &d->db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto fail = [&](const std::string& what) { return Failure{what + ": " + d->error()}; };
  if (rc != SQLITE_OK) return fail("cannot open for writing");
  sqlite3_extended_result_codes(d->db, 1);
  // Another process may hold the write lock for a moment.
  sqlite3_busy_timeout(d->db, kOpenWaitMs);
  if (sqlite3_db_readonly(d->db, "main") == 1) {
    return Failure{"the file is read-only"};
  }

  // WAL: a commit appends to the log and never rewrites the database in place, so a process
  // killed at any moment leaves the last committed state readable.
  //
  // synchronous=NORMAL: a commit is written to the log (the OS's page cache) before
  // COMMIT returns, so a process killed right after flush() loses nothing; only an OS crash or
  // power loss could roll back the latest commits, and even then the file stays consistent.
  // FULL would add an fsync to every flush (milliseconds on phones' flash) for that rarer
  // case; the game saves after every change, so we choose NORMAL.
  rc = d->exec("PRAGMA journal_mode=WAL");
  if (rc != SQLITE_OK) return fail("cannot switch to WAL");
  {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(d->db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* mode = sqlite3_column_text(st, 0);
      d->wal = mode != nullptr && std::string(reinterpret_cast<const char*>(mode)) == "wal";
    }
    sqlite3_finalize(st);
  }
  rc = d->exec("PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) return fail("cannot set the sync level");

  long long tables = 0;
  rc = d->queryInt("SELECT count(*) FROM sqlite_schema", tables);
  if (rc != SQLITE_OK) return fail("cannot read the schema");
  if (tables == 0) {
    rc = d->exec(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
        "PRAGMA application_id=1313164111;"
        "COMMIT;");
    if (rc != SQLITE_OK) {
      Failure failure{"cannot create the table: " + d->error()};
      d->exec("ROLLBACK");
      return failure;
    }
  }
  static_assert(kApplicationId == 1313164111);

  rc = sqlite3_prepare_v3(d->db, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &d->begin,
                          nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(d->db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &d->commit, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(d->db, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)",
                            -1, SQLITE_PREPARE_PERSISTENT, &d->upsert, nullptr);
  if (rc != SQLITE_OK) return fail("cannot prepare the statements");
  sqlite3_busy_timeout(d->db, kWriteWaitMs);
  return d;
}

namespace {

// Moves the file and its -wal and -shm companions to "<path>.damaged-<n>" (the first n that
// is free). Returns the new name, or "" when the file could not be moved.
std::string moveAside(const std::string& path) {
  for (int n = 1; n < 10000; ++n) {
    const std::string base = path + ".damaged-" + std::to_string(n);
    if (fileExists(base) || fileExists(base + "-wal") || fileExists(base + "-shm")) continue;
    std::error_code ec;
    fs::rename(path, base, ec);
    if (ec && fileExists(path)) {
      logLine(kTag, "cannot move " + path + " aside: " + ec.message());
      return "";
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      if (!fileExists(path + suffix)) continue;
      fs::rename(path + suffix, base + suffix, ec);
      if (ec) logLine(kTag, "cannot move " + path + suffix + " aside: " + ec.message());
    }
    return base;
  }
  return "";
}

}  // namespace

bool KeyValueStore::open(const std::string& filePath) {
  close();
  values_.clear();
  path_ = filePath;
  walPath_ = filePath + "-wal";
  mode_ = Mode::memoryOnly;
  warned_ = false;
  lastError_.clear();
  if (filePath.empty()) {
    lastError_ = "no save file";
    logLine(kTag, "no store file given; keeping values in memory only");
    return false;
  }
  std::error_code ec;
  const fs::path parent = fs::path(filePath).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  const Standing standing = standingAt(filePath);
  Loaded loaded;
  loaded.result = OpenResult::ok;
  if (standing == Standing::other) {
    loaded.result = OpenResult::damaged;
    loaded.why = "it is not a regular file";
  } else if (standing == Standing::regular) {
    loaded = Db::load(filePath);
  }
  const OpenResult r = loaded.result;
  const std::string& why = loaded.why;
  if (r == OpenResult::ok) values_ = std::move(loaded.values);
  if (r == OpenResult::damaged) {
    values_.clear();
    const std::string aside = moveAside(filePath);
    if (aside.empty()) {
      lastError_ = "the save is unusable and could not be moved aside";
      logLine(kTag, filePath + " is unusable (" + why +
                        ") and could not be moved aside; keeping values in memory only: "
                        "progress will not be saved");
      return false;
    }
    logLine(kTag, filePath + " is unusable (" + why + "); kept it as " + aside +
                      " and started from defaults");
  } else if (r == OpenResult::failed) {
    // The save is there but cannot be read (another program holds it locked): it is never
    // written over with a new player's state.
    values_.clear();
    lastError_ = "the save could not be read (" + why + ")";
    logLine(kTag, "cannot read " + filePath + " (" + why +
                      "); the file is left as it is and progress will not be saved");
    return false;
  }

  const Status writing = openForWriting();
  if (writing) return true;
  mode_ = Mode::readOnly;
  lastError_ = "the save cannot be written (" + writing.why() + ")";
  warned_ = true;
  logLine(kTag, "cannot write " + filePath + " (" + writing.why() +
                    "): progress will not be saved until it can be; trying again at every save");
  return false;
}

Status KeyValueStore::openForWriting() {
  Result<std::unique_ptr<Db>> d = Db::openForWriting(path_);
  if (!d) return d.status();
  db_ = std::move(d).value();
  mode_ = Mode::writable;
  return {};
}

void KeyValueStore::close() {
  // A save that could not be written so far is tried once more, as every flush does.
  if (db_ || mode_ == Mode::readOnly) {
    if (db_) db_->setBusyWait(kOpenWaitMs);  // an orderly close waits for a lock as an open
    const int depth = batchDepth_;
    batchDepth_ = 0;
    (void)flush();  // keeps even the writes nobody flushed; a failure is logged
    batchDepth_ = depth;
  }
  db_.reset();
  mode_ = Mode::memoryOnly;
}

void KeyValueStore::endBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0 || !batchFlushDue_) return;
  batchFlushDue_ = false;
  (void)flush();  // a failure is logged and the next flush writes everything
}

bool KeyValueStore::isSaving() const { return mode_ == Mode::writable; }

std::string KeyValueStore::keepCopy(const std::string& label) {
  if (standingAt(path_) != Standing::regular) return "";
  (void)flush();  // what could not be written is not in the copy either; the failure is logged
  for (int n = 1; n < 10000; ++n) {
    const std::string name = path_ + "." + label + "-" + std::to_string(n);
    if (fileExists(name) || fileExists(name + "-wal") || fileExists(name + "-shm")) continue;
    // A consistent copy of everything committed, in one file of its own.
    Db d;
    int rc = sqlite3_open_v2(fileUri(path_, "mode=ro").c_str(), &d.db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(d.db, kOpenWaitMs);
      sqlite3_stmt* st = nullptr;
      rc = sqlite3_prepare_v2(d.db, "VACUUM INTO ?1", -1, &st, nullptr);
      if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
      }
      sqlite3_finalize(st);
    }
    if (rc != SQLITE_OK) {
      logLine(kTag, "cannot copy " + path_ + " to " + name + ": " + d.error());
      std::error_code ec;
      fs::remove(name, ec);
      return "";
    }
    logLine(kTag, "kept a copy of the save as " + name);
    return name;
  }
  return "";
}

bool KeyValueStore::isOpen() const { return db_ != nullptr; }

namespace {

template <typename T>
const T* lookup(const std::map<std::string, StoreValue>& values, const std::string& key,
                const char* wanted) {
  auto it = values.find(key);
  if (it == values.end()) return nullptr;
  if (const T* v = std::get_if<T>(&it->second)) return v;
  logLine(kTag, "\"" + key + "\" holds " + typeName(it->second) + ", read as " + wanted +
                    "; using the default");
  return nullptr;
}

}  // namespace

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
  const int* v = lookup<int>(values_, key, "int");
  return v ? *v : defaultValue;
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) {
  const double* v = lookup<double>(values_, key, "double");
  return v ? *v : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) {
  const std::string* v = lookup<std::string>(values_, key, "string");
  return v ? *v : defaultValue;
}

namespace {

bool sameValue(const StoreValue& a, const StoreValue& b) {
  if (a.index() != b.index()) return false;
  if (a.index() == 1) {
    // Compare bits, so NaN equals itself and 0.0 differs from -0.0.
    const double x = std::get<double>(a), y = std::get<double>(b);
    return std::signbit(x) == std::signbit(y) && (x == y || (std::isnan(x) && std::isnan(y)));
  }
  return a == b;
}

}  // namespace

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
  setValue(key, StoreValue(value));
}

void KeyValueStore::setDoubleForKey(const std::string& key, double value) {
  setValue(key, StoreValue(value));
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
  setValue(key, StoreValue(value));
}

void KeyValueStore::setValue(const std::string& key, StoreValue value) {
  auto it = values_.find(key);
  if (it != values_.end() && sameValue(it->second, value)) return;  // nothing to write
  StoreValue& slot = values_[key];
  slot = std::move(value);
  if (db_ && !db_->rewriteAll && !db_->write(key, slot)) db_->rewriteAll = true;
}

// The save removed or renamed under the game, or its log of commits: made again, with every
// value written at this flush.
Status KeyValueStore::remakeIfRemoved() {
  int moved = 0;
  const bool saveMoved =
      sqlite3_file_control(db_->db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved;
  // The log of commits removed under the game: the commits it held since the last checkpoint
  // (acknowledged ones among them) would live only in a file no one can find after a kill,
  // and every later commit with them. Made again as a removed save is.
  const bool logRemoved = !saveMoved && db_->wal && !fileExists(walPath_);
  if (saveMoved || logRemoved) {
    // Removed or renamed under the game: every later write would go with it. Make it again
    // (anything unusable that stands there now is moved aside first).
    logLine(kTag, path_ + (saveMoved ? " was removed or moved" : "-wal (its log) was removed") +
                      " while the game ran; saving everything again");
    db_.reset();  // rolls back what its open transaction held
    mode_ = Mode::readOnly;
    if (standingAt(path_) != Standing::nothing) {
      if (standingAt(path_) == Standing::other || Db::load(path_).result == OpenResult::damaged) {
        moveAside(path_);
      }
    }
    if (const Status writing = openForWriting(); !writing) {
      return Failure{"the save cannot be made again: " + writing.why()};
    }
    db_->rewriteAll = true;
  }
  return {};
}

bool KeyValueStore::flush() {
  if (batchDepth_ > 0) {
    batchFlushDue_ = true;
    return isSaving() && lastError_.empty();
  }
  auto failed = [&](const std::string& why) {
    if (!warned_) {
      logLine(kTag, "cannot save (" + why +
                        "); the values stay in memory and are written at the next save that "
                        "succeeds");
      warned_ = true;
    }
    lastError_ = why;
    return false;
  };
  if (mode_ == Mode::memoryOnly) {
    if (lastError_.empty()) lastError_ = "no save file";
    return false;
  }
  if (mode_ == Mode::readOnly) {
    if (const Status writing = openForWriting(); !writing) {
      lastError_ = "the save cannot be written (" + writing.why() + ")";
      return false;
    }
    logLine(kTag, path_ + " can be written again; saving everything");
    db_->rewriteAll = true;
  }
  if (const Status there = remakeIfRemoved(); !there) return failed(there.why());
  Db& d = *db_;
  if (d.rewriteAll) {
    // An earlier write or commit failed: write everything again in this transaction.
    for (const auto& [key, value] : values_) {
      if (!d.write(key, value)) {
        const std::string error = d.error();
        if (d.inTransaction) d.exec("ROLLBACK");
        d.inTransaction = false;
        return failed(error);
      }
    }
    d.rewriteAll = false;
  }
  if (d.inTransaction) {
    const int rc = sqlite3_step(d.commit);
    sqlite3_reset(d.commit);
    if (rc != SQLITE_DONE) {
      const std::string error = d.error();
      if (d.lockHeldElsewhere()) d.setBusyWait(0);
      if (!sqlite3_get_autocommit(d.db)) d.exec("ROLLBACK");  // else SQLite rolled it back
      d.inTransaction = false;
      d.rewriteAll = true;
      return failed("commit failed: " + error);
    }
    d.inTransaction = false;
    ++commits_;
  }
  if (warned_) logLine(kTag, "saved again: everything is in " + path_);
  warned_ = false;
  lastError_.clear();
  d.setBusyWait(kWriteWaitMs);
  return true;
}

}  // namespace engine
