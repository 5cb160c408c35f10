#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace ph {

// Reads a JSON file that may hold // and /* */ comments. On failure returns
// nothing and sets `error` to "file:line:column: what is wrong".
std::optional<nlohmann::json> read_json_file(const std::filesystem::path& file, std::string& error);

}  // namespace ph
