#include "engine/store/settings_store.hpp"

#include <utility>

#include "engine/store/sqlite_backend.hpp"
#include "engine/store/store_file.hpp"
#include "engine/store/value_table.hpp"

namespace ph {
namespace {

// Memory holds the truth; the backend, when there is one, is told what
// changed at the end of each frame.
class Store final : public SettingsStore {
 public:
  Store(store::ValueTable values, std::unique_ptr<store::SqliteBackend> backend)
      : values_(std::move(values)), backend_(std::move(backend)) {}
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  ~Store() override {
    commit();
    checkpoint();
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
    if (backend_ && !backend_->write(values_.pending())) return;  // kept for the next frame
    values_.clear_pending();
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

 private:
  store::ValueTable values_;
  std::unique_ptr<store::SqliteBackend> backend_;
};

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::in_memory() {
  return std::make_unique<Store>(store::ValueTable(), nullptr);
}

std::unique_ptr<SettingsStore> SettingsStore::open_file(const std::string& path,
                                                        StoreSettings settings) {
  if (path == ":memory:") return in_memory();
  store::ValueTable values;
  store::Db db = store::open_store_file(path, values);
  std::unique_ptr<store::SqliteBackend> backend;
  if (db) backend = store::SqliteBackend::create(std::move(db), path, std::move(settings.lasting));
  return std::make_unique<Store>(std::move(values), std::move(backend));
}

}  // namespace ph
