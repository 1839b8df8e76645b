/*
 * Turns an asset name into tidy text. The name is checked before it becomes part of a path, the
 * file's kind and size are checked before it is opened, and only then is it read whole and its
 * line ends made uniform. Each of these checks that fails logs one error and gives nullopt, so an
 * empty string means a file with nothing but line ends in it.
 */
#include "engine/ui/TextAsset.h"

#include "engine/core/Log.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/AssetNames.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Brackenfold::Engine {

namespace {
constexpr std::uintmax_t kMaxTextBytes = 1u << 20;
} // namespace

std::optional<std::string> readTextAsset(const AssetLibrary& assets, std::string_view name,
                                         std::string_view context) {
    std::string where(context);
    if (!where.empty()) where += ": ";
    if (!isValidAssetName(name)) {
        assets.log().error(where + "'" + std::string(name) + "' is not a valid text asset name.");
        return std::nullopt;
    }
    const std::filesystem::path file = assets.root() / "text" / (std::string(name) + ".txt");
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(file, ec);
    const std::uintmax_t bytes = regular ? std::filesystem::file_size(file, ec) : 0;
    std::ifstream in;
    if (regular && !ec && bytes <= kMaxTextBytes) in.open(file, std::ios::binary);
    if (!in.is_open() || !in) {
        std::string text = where + "text asset '" + std::string(name) + "' ('" + file.string() + "') ";
        text += !regular                ? "is missing or not a file."
                : bytes > kMaxTextBytes ? "is larger than 1 MiB."
                                        : "cannot be read.";
        assets.log().error(text);
        return std::nullopt;
    }
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out;
    out.reserve(raw.size());
    // A file shorter than three bytes just fails to match, and reading starts at 0.
    std::size_t i = raw.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (; i < raw.size(); ++i) {
        if (raw[i] == '\r') {
            out.push_back('\n');
            // "a\r\nb" gives "a\nb", and a lone '\r' also counts as a line end.
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else {
            out.push_back(raw[i]);
        }
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

} // namespace Brackenfold::Engine
