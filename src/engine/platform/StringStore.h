#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Brackenfold::Engine {

class Log;

// The environment values the default store folder depends on; null means unset.
struct StoreFolderEnvironment {
    const char* oakrunConfigDir = nullptr; // OAKRUN_CONFIG_DIR
    const char* xdgConfigHome = nullptr;   // XDG_CONFIG_HOME
    const char* home = nullptr;            // HOME
};

// Where the store lives:
//   OAKRUN_CONFIG_DIR (set and not empty)   that folder itself
//   XDG_CONFIG_HOME (absolute)              $XDG_CONFIG_HOME/oakrun
//   HOME (set and not empty)                $HOME/.config/oakrun
//   otherwise                               .oakrun-config, relative to the current directory
std::filesystem::path storeFolderFor(const StoreFolderEnvironment& env);
// The same, read from this process's environment.
std::filesystem::path defaultStoreFolder();

// A persistent map of text keys to text values: the platform store the game's saved options live in.
//
// The record is one file, `store.json` in the store's folder, holding a JSON object whose values are all
// strings. Keys and values are any valid UTF-8 text; a key is only ever a member name in that object,
// never part of a path.
//
// Save policy: set() and remove() change memory only; nothing reaches the disk until save(), which writes
// the whole record once (the game calls it when the application pauses or quits). The destructor does not
// save. A save writes `store.json.tmp` in the same folder, flushes it to the disk, renames it over
// `store.json` and flushes the folder, so a crash at any point leaves either the old or the new record.
//
// Loading never fails hard: a missing file is an empty store; a file that is not such an object is moved
// aside to `store.json.broken-YYYYMMDD-HHMMSS` (local time) and the store starts empty. A file that is
// there but cannot be read (permissions, an I/O error) may hold a good record: it is kept as it is, the
// store starts empty, and no save writes over it until a later load() reads the file. Problems are logged
// as warnings that name the files, never the stored values. Not thread-safe.
class StringStore {
public:
    static constexpr std::string_view fileName = "store.json";

    // Opens the store in defaultStoreFolder() or in `folder`, and loads it.
    explicit StringStore(Log& log);
    StringStore(Log& log, std::filesystem::path folder);
    virtual ~StringStore() = default;
    StringStore(const StringStore&) = delete;
    StringStore& operator=(const StringStore&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path filePath() const;

    // Reads the file again, dropping unsaved changes. False (with a warning) when the file exists but
    // could not be read or was broken; the store is empty then.
    bool load();

    bool has(std::string_view key) const;
    std::optional<std::string> get(std::string_view key) const;
    std::string get(std::string_view key, std::string_view fallback) const;
    // False (with a warning, the entry unchanged) when the key or the value is not valid UTF-8.
    bool set(std::string_view key, std::string_view value);
    // Whether there was such an entry.
    bool remove(std::string_view key);

    // Writes the whole record, creating the folder when needed. False (with a warning) when it could not
    // be written; the file on disk is then the old one, and the entries in memory are kept for a retry.
    // False without writing or warning again while the file that load() could not read is kept.
    bool save();
    // Whether set() or remove() changed anything since the last load or successful save.
    bool hasUnsavedChanges() const { return dirty_; }

protected:
    // Called once the temporary file is complete and flushed, just before it replaces the store file.
    // Returning false ends the save right there and leaves the temporary file behind, as a crash at that
    // moment would; tests override it to show that the old record survives.
    virtual bool beforeReplace(const std::filesystem::path& temporaryFile);

private:
    void moveAside(const std::filesystem::path& file, std::string_view reason);

    Log& log_;
    std::filesystem::path folder_;
    std::map<std::string, std::string, std::less<>> entries_;
    bool dirty_ = false;
    bool unreadable_ = false;
};

} // namespace Brackenfold::Engine
