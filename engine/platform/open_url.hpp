#pragma once
// Opens a web or store address in the device's browser. Only plain http and
// https addresses get through, and never through a shell: the address goes
// to the platform's own call (the window build installs it), or headless it
// is only logged.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ph {

// An http:// or https:// address with a host and no user part, at most 2048
// bytes, made only of the characters an address may hold (percent escapes
// included), and with no blanks, control characters, quotes, backslashes,
// angle brackets or semicolons.
bool is_openable_url(std::string_view url);

// Refuses (and logs) an address that is not openable; otherwise logs it and
// hands it to the hook. Returns whether it was handed over and the hook
// (if any) took it.
bool open_url(std::string_view url);

// What actually opens an address; it gets only addresses that passed the
// check. Returns false if the platform could not open it. An empty hook
// means there is nothing to open with (headless). Returns the previous hook.
using OpenUrlHook = std::function<bool(const std::string& url)>;
OpenUrlHook set_open_url_hook(OpenUrlHook hook);

// The executable file `program` in the first folder of `search_path` (a
// PATH-style list) that holds one; nothing if none does. A desktop opens
// addresses through a helper program, and asking for an address to open when
// it is missing only looks as if it worked.
std::optional<std::string> find_on_path(std::string_view program, std::string_view search_path);

}  // namespace ph
