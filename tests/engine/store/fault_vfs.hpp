/*
 * Puts a thin SQLite VFS in front of the default one so tests can run out of disk space on demand.
 * The constructor copies the default VFS, replaces its open function and registers the copy as the
 * new default; opened files then get a wrapper that forwards calls to the real file. Writes,
 * truncations and growth of the log's index first settle with a byte budget. Budget and real VFS
 * live in function statics, because SQLite's callbacks are plain functions, so two FullDisk
 * objects would share them. Connections opened through the layer must be closed before the object
 * dies, since SQLite keeps a pointer to the VFS.
 */
#pragma once
// A disk that fills up, for the store tests: while a FullDisk is alive, every
// SQLite connection opened goes through a thin layer over the default VFS that
// refuses to grow files past a budget of free bytes, as a full disk would
// (SQLITE_FULL for the files, SQLITE_IOERR_SHMSIZE for the log's index).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace ph::store_test {

class FullDisk {
 public:
  explicit FullDisk(int64_t free_bytes) {
    state().free = free_bytes;
    // Must be looked up before the registration below, or the default found would be this layer
    // itself and open would call itself without end.
    real() = sqlite3_vfs_find(nullptr);
    vfs_ = *real();
    vfs_.zName = "ph-full-disk";
    // SQLite allocates szOsFile bytes per file. Asking for both sizes leaves room for the real
    // file's data right behind the wrapper.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real()->szOsFile;
    vfs_.pAppData = nullptr;
    vfs_.xOpen = &open;
    // The 1 makes this the default VFS, so connections that name no VFS use it too.
    if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK) ADD_FAILURE() << "cannot register the VFS";
  }
  ~FullDisk() {
    sqlite3_vfs_unregister(&vfs_);
    // With no budget set, take grants any growth and xTruncate stops giving bytes back.
    state().free.reset();
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  void set_free_bytes(int64_t bytes) { state().free = bytes; }
  int64_t free_bytes() const { return state().free.value_or(0); }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    // Owned by the wrapper: made in open, freed in xClose, and null for files other than a main
    // database.
    std::string* name;  // for the log's index, which SQLite names after the file
  };
  struct State {
    std::optional<int64_t> free;
  };
  static State& state() {
    static State s;
    return s;
  }
  static sqlite3_vfs*& real() {
    static sqlite3_vfs* vfs = nullptr;
    return vfs;
  }
  static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  // Takes `grow` bytes from the budget; false when they are not there.
  static bool take(int64_t grow) {
    // Overwriting inside a file or shrinking it costs nothing. Growth is all or nothing: with 100
    // bytes free, 60 leaves 40, and a further 50 is refused and still leaves 40.
    if (grow <= 0 || !state().free) return true;
    if (*state().free < grow) return false;
    *state().free -= grow;
    return true;
  }

  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    File* file = reinterpret_cast<File*>(f);
    // The real file starts one File past the wrapper, in the space that szOsFile reserved.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->name = nullptr;
    // SQLite calls xClose only when pMethods is set, so it stays null until the real open has
    // succeeded.
    file->base.pMethods = nullptr;
    const int rc = real()->xOpen(real(), name, file->real, flags, out);
    if (rc != SQLITE_OK || file->real->pMethods == nullptr) return rc;
    if (name && (flags & SQLITE_OPEN_MAIN_DB)) file->name = new std::string(name);
    file->base.pMethods = &methods();
    return rc;
  }

  static const sqlite3_io_methods& methods() {
    static const sqlite3_io_methods m = [] {
      sqlite3_io_methods io{};
      // Version 3 announces the shared-memory and fetch methods; WAL mode needs the former.
      io.iVersion = 3;
      io.xClose = [](sqlite3_file* f) {
        File* file = reinterpret_cast<File*>(f);
        delete file->name;
        file->name = nullptr;
        return file->real->pMethods->xClose(file->real);
      };
      io.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        return inner(f)->pMethods->xRead(inner(f), p, n, at);
      };
      io.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        sqlite3_int64 size = 0;
        inner(f)->pMethods->xFileSize(inner(f), &size);
        // Only bytes past the current end are charged: 4096 bytes written at offset 4096 of a
        // 4096-byte file cost 4096, the same write at offset 0 costs nothing.
        if (!take(at + n - size)) return SQLITE_FULL;
        return inner(f)->pMethods->xWrite(inner(f), p, n, at);
      };
      io.xTruncate = [](sqlite3_file* f, sqlite3_int64 to) {
        sqlite3_int64 size = 0;
        inner(f)->pMethods->xFileSize(inner(f), &size);
        // Cutting a file from 8192 to 4096 bytes returns 4096 to the budget; the take below then
        // sees a negative growth and passes.
        if (state().free && to < size) *state().free += size - to;
        if (!take(to - size)) return SQLITE_FULL;
        return inner(f)->pMethods->xTruncate(inner(f), to);
      };
      io.xSync = [](sqlite3_file* f, int flags) {
        return inner(f)->pMethods->xSync(inner(f), flags);
      };
      io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        return inner(f)->pMethods->xFileSize(inner(f), size);
      };
      io.xLock = [](sqlite3_file* f, int level) {
        return inner(f)->pMethods->xLock(inner(f), level);
      };
      io.xUnlock = [](sqlite3_file* f, int level) {
        return inner(f)->pMethods->xUnlock(inner(f), level);
      };
      io.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
      };
      io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return inner(f)->pMethods->xFileControl(inner(f), op, arg);
      };
      io.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
      io.xDeviceCharacteristics = [](sqlite3_file* f) {
        return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
      };
      io.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
        File* file = reinterpret_cast<File*>(f);
        // Without extend SQLite only asks for a region that already exists, so nothing can grow.
        if (extend && file->name && state().free) {
          struct stat info {};
          const std::string shm = *file->name + "-shm";
          const int64_t have = ::stat(shm.c_str(), &info) == 0 ? info.st_size : 0;
          // Regions count from 0, so region 1 of 32768 bytes needs a 65536-byte index; if 32768
          // are there already, 32768 are charged. A missing index counts as 0 bytes.
          if (!take(int64_t{region + 1} * size - have)) return SQLITE_IOERR_SHMSIZE;
        }
        return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, p);
      };
      io.xShmLock = [](sqlite3_file* f, int at, int n, int flags) {
        return inner(f)->pMethods->xShmLock(inner(f), at, n, flags);
      };
      io.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
      io.xShmUnmap = [](sqlite3_file* f, int remove) {
        return inner(f)->pMethods->xShmUnmap(inner(f), remove);
      };
      io.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
        return inner(f)->pMethods->xFetch(inner(f), at, n, p);
      };
      io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
        return inner(f)->pMethods->xUnfetch(inner(f), at, p);
      };
      return io;
    }();
    return m;
  }

  sqlite3_vfs vfs_{};
};

}  // namespace ph::store_test
