/*
 * Turns JSON text or a whole file into a parsed value, reporting failure through an empty optional
 * and a message rather than an exception.
 */
#include "engine/data/JsonFile.h"

#include <fstream>
#include <sstream>

namespace Brackenfold::Engine {

std::optional<nlohmann::json> parseJson(std::string_view text, std::string_view label, std::string& error) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) { // parse errors, and numbers too large (out_of_range)
        error = std::string(label) + ": not valid JSON (" + e.what() + ")";
        return std::nullopt;
    }
}

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The path doubles as the label, so a syntax error names the file it came from.
    return parseJson(text.str(), file.string(), error);
}

} // namespace Brackenfold::Engine
