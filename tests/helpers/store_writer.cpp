// Helper for the store's crash test: opens the store file named on the command
// line and commits frames until it is killed. Each frame moves 7 from "coins"
// to "stars" (their sum never changes) and sets "seq" to the frame number, so
// any frame's values can be told from any other's.
//
// Talks back on stdout in native int32s: first the seq found on opening, then
// the seq of every frame whose commit returned.
//
// --split is a broken writer for tools/kill-loop to catch: it commits the
// debit and its credit in two transactions.
//
// Usage: ph_store_writer STORE_FILE [CHECKPOINT_EVERY_N_FRAMES] [--split]
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/settings_store.hpp"

namespace {

void report(int32_t seq) {
  const auto* bytes = reinterpret_cast<const char*>(&seq);
  size_t left = sizeof seq;
  while (left > 0) {
    const ssize_t written = write(STDOUT_FILENO, bytes, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      std::_Exit(4);  // nobody is listening any more
    }
    bytes += written;
    left -= static_cast<size_t>(written);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  bool split = false;
  std::erase_if(args, [&](std::string_view arg) { return arg == "--split" && (split = true); });
  if (args.empty()) {
    std::fprintf(stderr, "usage: %s STORE_FILE [CHECKPOINT_EVERY_N_FRAMES] [--split]\n", argv[0]);
    return 2;
  }
  const long checkpoint_every =
      args.size() > 1 ? std::strtol(std::string(args[1]).c_str(), nullptr, 10) : 0;
  // Every frame touches a lasting key, as a stage's frames often do.
  auto lasting = [](std::string_view key) { return key == "coins" || key == "stars"; };
  auto store = ph::SettingsStore::open_file(std::string(args[0]), {.lasting = lasting});
  if (store->file_path().empty()) return 3;  // fell back to memory: nothing to test

  int32_t seq = store->get_int("seq");
  report(seq);
  while (seq < std::numeric_limits<int32_t>::max()) {
    ++seq;
    store->set_int("seq", seq);
    store->add_int("coins", -7);
    if (split) store->commit();  // the fault: the debit lasts without its credit
    store->add_int("stars", 7);
    store->set_int("board.frame", seq);
    store->set_string("board.note", "frame " + std::to_string(seq));
    store->commit();
    if (store->has_pending()) continue;  // not saved; the next frame carries it
    report(seq);
    // Mimics scene loads.
    if (checkpoint_every > 0 && seq % checkpoint_every == 0) store->checkpoint();
  }
  return 0;
}
