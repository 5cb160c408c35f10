#include "engine/store/settings_store.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"

#include "engine/store/sqlite_backend.hpp"
#include "engine/store/store_file.hpp"
#include "engine/store/value_table.hpp"

namespace ph {
namespace {

// Memory holds the truth; the backend, when there is one, is told what
// changed at the end of each frame.
class Store final : public SettingsStore {
 public:
  Store(store::ValueTable values, std::unique_ptr<store::SqliteBackend> backend, std::string path,
        store::Opened opened, StoreSettings settings)
      : values_(std::move(values)),
        backend_(std::move(backend)),
        path_(std::move(path)),
        opened_(opened),
        settings_(std::move(settings)) {}
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  ~Store() override {
    commit();
    // Reported, never dropped in silence; a newer version's file was never
    // going to take them.
    if (has_pending() && !path_.empty()) {
      if (opened_ == store::Opened::newer)
        log_info("settings store: quitting with ", unsaved_summary());
      else
        log_error("settings store: quitting with ", unsaved_summary());
    }
    if (backend_) backend_->fold_all();
  }

  int32_t get_int(std::string_view key) const override { return values_.get_int(key); }
  const std::string& get_string(std::string_view key) const override {
    return values_.get_string(key);
  }
  void set_int(std::string_view key, int32_t value) override { values_.set_int(key, value); }
  void set_string(std::string_view key, std::string_view value) override {
    values_.set_string(key, value);
  }
  int32_t add_int(std::string_view key, int32_t delta) override {
    return values_.add_int(key, delta);
  }

  void commit() override {
    if (!values_.has_pending()) return;
    if (path_.empty()) {
      values_.clear_pending();  // memory only, by choice
      return;
    }
    if (!backend_ && !reopen()) return;  // kept for later
    if (backend_->write(values_.pending())) {
      values_.clear_pending();
      return;
    }
    save_lasting_part();
  }
  void checkpoint() override {
    if (backend_) backend_->checkpoint();
  }
  bool has_pending() const override { return values_.has_pending(); }
  Snapshot snapshot() const override {
    Snapshot out;
    values_.for_each([&](const std::string& key, const store::Value& v) {
      if (v.is_text)
        out.emplace(key, v.text);
      else
        out.emplace(key, v.number);
    });
    return out;
  }
  std::string file_path() const override { return backend_ ? backend_->path() : std::string(); }

  SavingState saving_state() const override {
    if (opened_ == store::Opened::newer) return SavingState::newer_store;
    if (path_.empty() || (backend_ && !backend_->failing())) return SavingState::saving;
    return SavingState::not_saving;
  }

  std::string unsaved_summary() const override {
    const auto pending = values_.pending();
    if (pending.empty() || path_.empty()) return {};
    constexpr size_t kNamed = 8;
    std::string keys;
    for (size_t i = 0; i < pending.size() && i < kNamed; ++i)
      keys += cat(i == 0 ? "'" : ", '", pending[i]->first, "'");
    if (pending.size() > kNamed) keys += cat(" and ", pending.size() - kNamed, " more");
    std::string why;
    if (opened_ == store::Opened::newer)
      why = "the file belongs to a newer version of the game";
    else if (backend_)
      why = backend_->last_error();
    else
      why = why_;
    return cat(pending.size(), pending.size() == 1 ? " change" : " changes", " not saved to '",
               path_, "' (", keys, "): ", why.empty() ? std::string("cannot write") : why);
  }

 private:
  // A file that could not be written at the start may be writable now.
  bool reopen() {
    if (opened_ == store::Opened::newer) return false;
    // The first try comes at once, so its reason is known before quitting.
    if (tried_ && ++commits_waiting_ < std::max(settings_.retry_every, 1u)) return false;
    tried_ = true;
    commits_waiting_ = 0;
    store::Db db = store::reopen_for_writing(path_, why_);
    if (db) backend_ = store::SqliteBackend::create(std::move(db), path_, settings_.lasting);
    if (!backend_) return false;
    log_info("settings store: '", path_, "' can be written now; saving again");
    return true;
  }

  // A nearly full disk may still take a smaller commit: the frame's lasting
  // keys, together, so a debit and its credit still go as one.
  void save_lasting_part() {
    if (!settings_.lasting) return;
    std::vector<const store::ValueTable::Entry*> lasting;
    for (const auto* entry : values_.pending())
      if (settings_.lasting(entry->first)) lasting.push_back(entry);
    if (lasting.empty() || lasting.size() == values_.pending().size()) return;
    if (backend_->write(lasting, true)) values_.clear_pending_of(lasting);
  }

  store::ValueTable values_;
  std::unique_ptr<store::SqliteBackend> backend_;
  std::string path_;  // empty: memory only, by choice
  store::Opened opened_;
  StoreSettings settings_;
  std::string why_;  // why the file could not be reopened
  unsigned commits_waiting_ = 0;
  bool tried_ = false;
};

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::in_memory() {
  return std::make_unique<Store>(store::ValueTable(), nullptr, std::string(),
                                 store::Opened::memory_only, StoreSettings{});
}

std::unique_ptr<SettingsStore> SettingsStore::open_file(const std::string& path,
                                                        StoreSettings settings) {
  if (path == ":memory:") return in_memory();
  store::ValueTable values;
  store::Opened opened = store::Opened::memory_only;
  store::Db db = store::open_store_file(path, values, &opened);
  std::unique_ptr<store::SqliteBackend> backend;
  if (db) backend = store::SqliteBackend::create(std::move(db), path, settings.lasting);
  return std::make_unique<Store>(std::move(values), std::move(backend), path, opened,
                                 std::move(settings));
}

}  // namespace ph
