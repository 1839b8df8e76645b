#pragma once

// JSON reading for the data loaders only; keep this header out of widely included ones.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Brackenfold::Engine {

// Parses a file; on failure returns nullopt and a message naming the file and the problem.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::string& error);
std::optional<nlohmann::json> parseJson(std::string_view text, std::string_view label, std::string& error);

} // namespace Brackenfold::Engine
