#pragma once
// A failing disk for the save's tests: an SQLite file system that passes every call to the
// real one until told to fail. While a FaultyDisk lives it is SQLite's default, so a store
// opened then writes through it. Faults: writes fail once a byte budget is spent (a full
// disk: SQLITE_FULL) or at once (a read-only file system: SQLITE_IOERR_WRITE). Reads never
// fail, so a file written before the fault stays readable.
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace faulty_disk {

struct Faults {
  // Bytes that may still be written before writes fail (-1: no limit).
  std::atomic<long long> writeBudget{-1};
  // The error a write past the budget gives.
  std::atomic<int> writeError{SQLITE_FULL};
  std::atomic<long long> writes{0};  // write calls seen

  void heal() { writeBudget = -1; }
};

inline Faults& faults() {
  static Faults f;
  return f;
}

namespace detail {

struct File {
  sqlite3_file base;
  sqlite3_file* real;  // the real file, right behind this struct
};

inline sqlite3_vfs*& realVfs() {
  static sqlite3_vfs* v = nullptr;
  return v;
}

inline sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline int xClose(sqlite3_file* f) {
  sqlite3_file* r = real(f);
  const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
  f->pMethods = nullptr;
  return rc;
}
inline int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
  return real(f)->pMethods->xRead(real(f), b, n, o);
}
inline int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  Faults& fs = faults();
  ++fs.writes;
  long long budget = fs.writeBudget.load();
  if (budget >= 0) {
    if (budget < n) {
      // A full disk takes what fits, then fails.
      if (budget > 0) real(f)->pMethods->xWrite(real(f), b, static_cast<int>(budget), o);
      fs.writeBudget = 0;
      return fs.writeError.load();
    }
    fs.writeBudget = budget - n;
  }
  return real(f)->pMethods->xWrite(real(f), b, n, o);
}
inline int xTruncate(sqlite3_file* f, sqlite3_int64 s) {
  return real(f)->pMethods->xTruncate(real(f), s);
}
inline int xSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
inline int xFileSize(sqlite3_file* f, sqlite3_int64* s) {
  return real(f)->pMethods->xFileSize(real(f), s);
}
inline int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
inline int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
inline int xCheckReservedLock(sqlite3_file* f, int* o) {
  return real(f)->pMethods->xCheckReservedLock(real(f), o);
}
inline int xFileControl(sqlite3_file* f, int op, void* a) {
  return real(f)->pMethods->xFileControl(real(f), op, a);
}
inline int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
inline int xDeviceCharacteristics(sqlite3_file* f) {
  return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
inline int xShmMap(sqlite3_file* f, int i, int sz, int e, void volatile** p) {
  return real(f)->pMethods->xShmMap(real(f), i, sz, e, p);
}
inline int xShmLock(sqlite3_file* f, int o, int n, int fl) {
  return real(f)->pMethods->xShmLock(real(f), o, n, fl);
}
inline void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
inline int xShmUnmap(sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
inline int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
  return real(f)->pMethods->xFetch(real(f), o, n, p);
}
inline int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
  return real(f)->pMethods->xUnfetch(real(f), o, p);
}

inline const sqlite3_io_methods* methods() {
  static const sqlite3_io_methods m = {3,
                                       xClose,
                                       xRead,
                                       xWrite,
                                       xTruncate,
                                       xSync,
                                       xFileSize,
                                       xLock,
                                       xUnlock,
                                       xCheckReservedLock,
                                       xFileControl,
                                       xSectorSize,
                                       xDeviceCharacteristics,
                                       xShmMap,
                                       xShmLock,
                                       xShmBarrier,
                                       xShmUnmap,
                                       xFetch,
                                       xUnfetch};
  return &m;
}

inline int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = reinterpret_cast<File*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  std::memset(file->real, 0, static_cast<size_t>(realVfs()->szOsFile));
  const int rc = realVfs()->xOpen(realVfs(), name, file->real, flags, outFlags);
  f->pMethods = file->real->pMethods ? methods() : nullptr;
  return rc;
}
inline int xDelete(sqlite3_vfs*, const char* n, int s) {
  return realVfs()->xDelete(realVfs(), n, s);
}
inline int xAccess(sqlite3_vfs*, const char* n, int fl, int* o) {
  return realVfs()->xAccess(realVfs(), n, fl, o);
}
inline int xFullPathname(sqlite3_vfs*, const char* n, int sz, char* o) {
  return realVfs()->xFullPathname(realVfs(), n, sz, o);
}
inline void* xDlOpen(sqlite3_vfs*, const char* n) { return realVfs()->xDlOpen(realVfs(), n); }
inline void xDlError(sqlite3_vfs*, int n, char* m) { realVfs()->xDlError(realVfs(), n, m); }
inline void (*xDlSym(sqlite3_vfs*, void* h, const char* s))(void) {
  return realVfs()->xDlSym(realVfs(), h, s);
}
inline void xDlClose(sqlite3_vfs*, void* h) { realVfs()->xDlClose(realVfs(), h); }
inline int xRandomness(sqlite3_vfs*, int n, char* o) {
  return realVfs()->xRandomness(realVfs(), n, o);
}
inline int xSleep(sqlite3_vfs*, int us) { return realVfs()->xSleep(realVfs(), us); }
inline int xCurrentTime(sqlite3_vfs*, double* t) { return realVfs()->xCurrentTime(realVfs(), t); }
inline int xGetLastError(sqlite3_vfs*, int n, char* m) {
  return realVfs()->xGetLastError(realVfs(), n, m);
}
inline int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) {
  return realVfs()->xCurrentTimeInt64(realVfs(), t);
}

}  // namespace detail

// Registers the failing disk as SQLite's default for its life; every fault starts healed.
class FaultyDisk {
 public:
  FaultyDisk() {
    detail::realVfs() = sqlite3_vfs_find("unix");
    faults().heal();
    faults().writeError = SQLITE_FULL;
    std::memset(&vfs_, 0, sizeof vfs_);
    vfs_.iVersion = 2;
    vfs_.szOsFile = static_cast<int>(sizeof(detail::File)) + detail::realVfs()->szOsFile;
    vfs_.mxPathname = detail::realVfs()->mxPathname;
    vfs_.zName = "faulty";
    vfs_.xOpen = detail::xOpen;
    vfs_.xDelete = detail::xDelete;
    vfs_.xAccess = detail::xAccess;
    vfs_.xFullPathname = detail::xFullPathname;
    vfs_.xDlOpen = detail::xDlOpen;
    vfs_.xDlError = detail::xDlError;
    vfs_.xDlSym = detail::xDlSym;
    vfs_.xDlClose = detail::xDlClose;
    vfs_.xRandomness = detail::xRandomness;
    vfs_.xSleep = detail::xSleep;
    vfs_.xCurrentTime = detail::xCurrentTime;
    vfs_.xGetLastError = detail::xGetLastError;
    vfs_.xCurrentTimeInt64 = detail::xCurrentTimeInt64;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultyDisk() {
    faults().heal();
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(detail::realVfs(), 1);
  }
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  // A full disk from now on (after `bytes` more bytes), or a read-only one.
  void fillUpAfter(long long bytes) {
    faults().writeError = SQLITE_FULL;
    faults().writeBudget = bytes;
  }
  void makeReadOnly() {
    faults().writeError = SQLITE_IOERR_WRITE;
    faults().writeBudget = 0;
  }
  void heal() { faults().heal(); }

 private:
  sqlite3_vfs vfs_;
};

}  // namespace faulty_disk
