#include "engine/platform/StringStore.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Brackenfold::Engine {

namespace {

constexpr std::string_view kPrefix = "string store: ";

std::string errorText(int error) {
    return std::generic_category().message(error);
}

bool isAbsolute(const char* value) {
    return value && value[0] == '/';
}
bool isSet(const char* value) {
    return value && value[0] != '\0';
}

// Strict UTF-8, as the JSON library checks it: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) return false;
        if (length == 4 && (code < 0x10000 || code > 0x10FFFF)) return false;
        i += length;
    }
    return true;
}

// Missing: there is no file (ENOENT), or there cannot be one (ENOTDIR: the folder is not a folder).
// Unreadable: the file is there, or may be (the folder cannot be searched), and could not be read.
enum class ReadResult { Read, Missing, NoFolder, Unreadable };

// The most a saved record can take; a larger file is not read (and, like any unreadable file, kept).
constexpr off_t kMaxStoreBytes = 1 << 20;

ReadResult readWholeFile(const std::filesystem::path& file, std::string& text, int& error) {
    // Non-blocking, so that a pipe put in the file's place cannot hold the game up at the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = errno;
        return errno == ENOTDIR ? ReadResult::NoFolder : ReadResult::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxStoreBytes) {
        error = !S_ISREG(info.st_mode) ? EINVAL : EFBIG; // not a plain file; too large
        ::close(fd);
        return ReadResult::Unreadable;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = errno;
            ::close(fd);
            text.clear();
            return ReadResult::Unreadable;
        }
    }
    ::close(fd);
    return ReadResult::Read;
}

bool writeAll(int fd, std::string_view text, int& error) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Fills `entries` from the file's text, or says what is wrong with it. The reason never quotes the text:
// the parser's own messages do, and the text is the stored values.
std::optional<std::string> parseRecord(const std::string& text,
                                       std::map<std::string, std::string, std::less<>>& entries) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return "not valid JSON at byte " + std::to_string(e.byte);
    } catch (const nlohmann::json::exception&) {
        return std::string("not valid JSON");
    }
    if (!doc.is_object()) return std::string("not a JSON object");
    for (auto& [key, value] : doc.items()) {
        if (!value.is_string()) return std::string("a value is not a string");
        entries.emplace(key, value.get_ref<const std::string&>());
    }
    return std::nullopt;
}

std::string localTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    char text[32] = "00000000-000000";
    if (::localtime_r(&now, &parts)) std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

} // namespace

std::filesystem::path storeFolderFor(const StoreFolderEnvironment& env) {
    if (isSet(env.oakrunConfigDir)) return env.oakrunConfigDir;
    if (isAbsolute(env.xdgConfigHome)) return std::filesystem::path(env.xdgConfigHome) / "oakrun";
    if (isSet(env.home)) return std::filesystem::path(env.home) / ".config" / "oakrun";
    return ".oakrun-config";
}

std::filesystem::path defaultStoreFolder() {
    return storeFolderFor(
        {std::getenv("OAKRUN_CONFIG_DIR"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")});
}

StringStore::StringStore(Log& log) : StringStore(log, defaultStoreFolder()) {}

StringStore::StringStore(Log& log, std::filesystem::path folder) : log_(log), folder_(std::move(folder)) {
    // Pin a relative folder to the directory we started in.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder_, ec);
    if (!ec) folder_ = std::move(absolute);
    load();
}

std::filesystem::path StringStore::filePath() const {
    return folder_ / fileName;
}

bool StringStore::load() {
    entries_.clear();
    dirty_ = false;
    unreadable_ = false;
    const std::filesystem::path file = filePath();
    std::string text;
    int error = 0;
    switch (readWholeFile(file, text, error)) {
    case ReadResult::Missing: return true;
    case ReadResult::NoFolder:
        log_.warning(std::string(kPrefix) + "cannot read " + file.string() + " (" + errorText(error) +
                     "); starting empty");
        return false;
    case ReadResult::Unreadable:
        // It may hold a good record that a later run can read: never replace it with what this run has.
        unreadable_ = true;
        log_.warning(std::string(kPrefix) + "cannot read " + file.string() + " (" + errorText(error) +
                     "); starting empty, and keeping the file: nothing is saved over it");
        return false;
    case ReadResult::Read: break;
    }
    std::map<std::string, std::string, std::less<>> read;
    if (std::optional<std::string> problem = parseRecord(text, read)) {
        moveAside(file, *problem);
        return false;
    }
    entries_ = std::move(read);
    return true;
}

void StringStore::moveAside(const std::filesystem::path& file, std::string_view reason) {
    const std::string stamp = localTimeStamp();
    std::filesystem::path aside = withSuffix(file, ".broken-" + stamp);
    std::error_code ec;
    // Never overwrite an earlier broken file, even one from the same second.
    for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n)
        aside = withSuffix(file, ".broken-" + stamp + "-" + std::to_string(n));
    std::string message = std::string(kPrefix) + file.string() + " is broken (" + std::string(reason) + "); ";
    if (::rename(file.c_str(), aside.c_str()) == 0)
        message += "moved it to " + aside.string();
    else
        message += "could not move it to " + aside.string() + " (" + errorText(errno) + ")";
    log_.warning(message + "; starting empty");
}

bool StringStore::has(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

std::optional<std::string> StringStore::get(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

std::string StringStore::get(std::string_view key, std::string_view fallback) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::string(fallback) : it->second;
}

bool StringStore::set(std::string_view key, std::string_view value) {
    if (!isValidUtf8(key) || !isValidUtf8(value)) {
        log_.warning(std::string(kPrefix) + "an entry was not set: its key or value is not valid UTF-8");
        return false;
    }
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        if (it->second == value) return true;
        it->second = value;
    } else {
        entries_.emplace(std::string(key), std::string(value));
    }
    dirty_ = true;
    return true;
}

bool StringStore::remove(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    dirty_ = true;
    return true;
}

bool StringStore::beforeReplace(const std::filesystem::path&) {
    return true;
}

bool StringStore::save() {
    if (unreadable_) return false; // load() said why, once
    const std::filesystem::path file = filePath();
    const std::filesystem::path temporary = withSuffix(file, ".tmp");
    auto fail = [&](std::string_view what, int error) {
        log_.warning(std::string(kPrefix) + "cannot save " + file.string() + ": " + std::string(what) + " (" +
                     errorText(error) + ")");
        return false;
    };

    std::string text;
    try {
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [key, value] : entries_)
            doc[key] = value;
        text = doc.dump(2) + "\n";
    } catch (const nlohmann::json::exception&) { // set() admits valid UTF-8 only, so this is not expected
        return fail("the record could not be encoded", EINVAL);
    }

    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return fail("cannot create the folder " + folder_.string(), ec.value());

    // A temporary file left by a crash is stale: start from a fresh one.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT)
        return fail("cannot remove the old " + temporary.string(), errno);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create " + temporary.string(), errno);
    int error = 0;
    bool written = writeAll(fd, text, error);
    if (written && ::fsync(fd) != 0) {
        written = false;
        error = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return fail("cannot write " + temporary.string(), error);
    }

    if (!beforeReplace(temporary)) return fail("stopped before replacing the file", ECANCELED);

    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return fail("cannot rename " + temporary.string() + " over it", error);
    }

    // The rename lives in the folder: flush that too, or a power cut may bring back the old name.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return fail("written, but the folder could not be opened to flush it", errno);
    const bool flushed = ::fsync(dir) == 0 || errno == EINVAL; // EINVAL: the file system has nothing to flush
    error = errno;
    ::close(dir);
    if (!flushed) return fail("written, but the folder could not be flushed", error);
    dirty_ = false;
    return true;
}

} // namespace Brackenfold::Engine
