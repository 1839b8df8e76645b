// The persistent key-to-text store: what survives a save, when the disk is written, crashes between the
// temporary file and the rename, broken files, files that cannot be read, failing folders, and where the
// store lives.

#include "engine/platform/StringStore.h"

#include "PlatformTestSupport.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace {

using namespace PlatformTest;

// "store.json.broken-" followed by a time stamp, YYYYMMDD-HHMMSS.
bool isBrokenFileName(std::string_view name) {
    constexpr std::string_view prefix = "store.json.broken-";
    // substr clamps its length, so a name shorter than the prefix just compares unequal. The
    // second substr below may only run after this check, because a start past the end would throw.
    if (name.substr(0, prefix.size()) != prefix) return false;
    const std::string_view stamp = name.substr(prefix.size());
    // Eight digits, a dash and six digits make 15 characters, so a name with anything after the
    // stamp is refused too.
    if (stamp.size() != 15) return false;
    // Index 8 is the dash and the other positions must be digits. Only the shape is checked, so
    // 99999999-999999 would pass as well.
    for (std::size_t i = 0; i < stamp.size(); ++i)
        if (i == 8 ? stamp[i] != '-' : (stamp[i] < '0' || stamp[i] > '9')) return false;
    return true;
}

// A store folder that does not exist yet, a few levels below a throw-away folder.
class StoreFolder : public ::testing::Test {
protected:
    fs::path storeFile() const { return folder / "store.json"; }
    bool warningMentions(std::string_view text) const {
        for (const std::string& w : warnings(log))
            if (w.find(text) != std::string::npos) return true;
        return false;
    }

    // Must stay declared before `folder`, whose initialiser calls temp.path(): members are
    // initialised in the order of their declaration.
    TempFolder temp;
    fs::path folder = temp.path() / "home" / ".config" / "oakrun";
    // Shared by all the stores of a test. It captures lines, so tests can count warnings, and
    // those that need a count for one stage call clearLines() first.
    Log log = quietLog();
};

TEST_F(StoreFolder, KeepsAnyTextKeysAndValuesAcrossSavesAndNothingBecomesAPath) {
    // The explicit lengths 10 and 6 keep the bytes after the embedded NUL, which a plain literal
    // would lose: 3 + 1 + 6 and 3 + 1 + 2. The last value is U+10FFFF, the largest that must be
    // accepted; RefusesTextThatIsNotUtf8AndStillSavesTheRest has the sequence just past it.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"save_data", R"({"Volume": 0.8, "Name": "Tank \"One\"\n\\", "Slots": [1, 2]})"},
        {"", "an empty key"},
        {"empty value", ""},
        {"../../escape", "a key that looks like a path"},
        {"/etc/passwd", "another"},
        {"ключ 🚀", "значение\tс\nуправляющими\x01символами"},
        {std::string("nul\0inside", 10), std::string("val\0ue", 6)},
        {"highest code point", "\xf4\x8f\xbf\xbf"},
    };
    {
        // The block ends this store's life before the next one opens, so whatever `reopened`
        // returns has come from the disk.
        StringStore store(log, folder);
        for (const auto& [key, value] : entries)
            ASSERT_TRUE(store.set(key, value));
        ASSERT_TRUE(store.save());
    }
    // A single entry also shows that the temporary file of the save is gone.
    EXPECT_EQ(entryNames(folder), std::vector<std::string>{"store.json"});
    EXPECT_EQ(entryNames(temp.path()), std::vector<std::string>{"home"});

    // The constructor reads the file itself; no load() is needed before get().
    StringStore reopened(log, folder);
    for (const auto& [key, value] : entries)
        EXPECT_EQ(reopened.get(key), value) << key;

    // Changes made on top of a loaded record: one value replaced and one key removed, with a
    // second remove() showing that its result tells whether the key was there. The third store
    // then checks that the save carried both changes.
    ASSERT_TRUE(reopened.set("save_data", "{}"));
    EXPECT_TRUE(reopened.remove("../../escape"));
    EXPECT_FALSE(reopened.remove("never there"));
    ASSERT_TRUE(reopened.save());

    StringStore third(log, folder);
    EXPECT_EQ(third.get("save_data"), "{}");
    EXPECT_FALSE(third.has("../../escape"));
    EXPECT_EQ(third.get("../../escape"), std::nullopt);
    // The fallback is used for a missing key only. The empty key is a real entry, so the next line
    // gets its text and not the fallback.
    EXPECT_EQ(third.get("../../escape", "fallback"), "fallback");
    EXPECT_EQ(third.get("", "fallback"), "an empty key");
    EXPECT_TRUE(warnings(log).empty());
}

TEST_F(StoreFolder, WritesTheDiskOnlyOnSave) {
    {
        StringStore dropped(log, folder);
        ASSERT_TRUE(dropped.set("save_data", "never saved"));
    }
    // Checks the topmost folder of the path, so even creating the folders ahead of a save would
    // fail here.
    EXPECT_FALSE(fs::exists(temp.path() / "home")) << "neither set() nor the destructor may write";

    // Two stores on one folder, both opened while no file exists. Each keeps its own entries in
    // memory, so the reader can learn of the writer's changes only through the disk.
    StringStore writer(log, folder);
    StringStore reader(log, folder);
    ASSERT_TRUE(writer.set("save_data", "v1"));
    // A missing file is no failure: load() returns true and the store is simply empty.
    ASSERT_TRUE(reader.load());
    EXPECT_FALSE(reader.has("save_data"));

    ASSERT_TRUE(writer.save());
    // Put in before the load so that one call shows both halves: the saved value arrives and the
    // unsaved entry goes.
    ASSERT_TRUE(reader.set("unsaved", "x"));
    ASSERT_TRUE(reader.load());
    EXPECT_EQ(reader.get("save_data"), "v1");
    EXPECT_FALSE(reader.has("unsaved")) << "load() drops unsaved changes";
    EXPECT_TRUE(warnings(log).empty());
}

// Stands in for a crash after the temporary file is complete and before the rename.
class StoreThatDiesBeforeRename : public StringStore {
public:
    using StringStore::StringStore;
    // Both texts are taken inside the hook, because only at that moment do the finished temporary
    // file and the old store file exist side by side.
    std::string temporaryText;
    std::string storeText;

protected:
    // Called by save() once the temporary file is written. Returning false makes save() stop there
    // and return false, with the temporary file left in the folder, as the test below relies on.
    bool beforeReplace(const fs::path& temporaryFile) override {
        temporaryText = readFile(temporaryFile);
        storeText = readFile(filePath());
        return false;
    }
};

TEST_F(StoreFolder, ACrashBeforeTheRenameLeavesTheOldRecordAndTheNextSaveGoesThrough) {
    {
        StringStore first(log, folder);
        ASSERT_TRUE(first.set("save_data", "old-record"));
        ASSERT_TRUE(first.save());
    }
    // Kept as raw text, so the later comparisons show the file is unchanged byte for byte and not
    // merely equal in its entries.
    const std::string oldFile = readFile(storeFile());
    {
        StoreThatDiesBeforeRename dying(log, folder);
        ASSERT_TRUE(dying.set("save_data", "new-record"));
        EXPECT_FALSE(dying.save());
        // The new record was complete on disk before the old file was touched.
        EXPECT_NE(dying.temporaryText.find("new-record"), std::string::npos) << dying.temporaryText;
        EXPECT_EQ(dying.storeText, oldFile);
    }
    EXPECT_EQ(readFile(storeFile()), oldFile);
    // The rest of the test needs this leftover: without it, the last save would not show that an
    // old temporary file is no obstacle.
    ASSERT_TRUE(fs::exists(folder / "store.json.tmp")) << "the simulated crash leaves its temporary file";
    // Drops whatever the failed save logged, so the empty list expected below speaks for the load
    // alone.
    log.clearLines();

    StringStore after(log, folder);
    EXPECT_EQ(after.get("save_data"), "old-record") << "a newer but unfinished save is not picked up";
    EXPECT_TRUE(warnings(log).empty());

    ASSERT_TRUE(after.set("save_data", "newer-record"));
    ASSERT_TRUE(after.save());
    // The leftover store.json.tmp has gone too: the new save used the name again and renamed it
    // into place.
    EXPECT_EQ(entryNames(folder), std::vector<std::string>{"store.json"});
    EXPECT_EQ(StringStore(log, folder).get("save_data"), "newer-record");
}

TEST_F(StoreFolder, ABrokenFileIsMovedAsideWithOneWarningAndTheStoreStartsEmpty) {
    struct Broken {
        const char* title;
        std::string text;
    };
    // A record must be one JSON object whose values are all strings. One bad value condemns the
    // whole file: in "a number value" the save_data entry is fine by itself, yet the store must
    // start without it. Every text but the empty one holds secret-123, so the check on the warning
    // can tell whether contents leak into the log.
    const std::vector<Broken> cases = {
        {"not JSON", "secret-123 and more"},
        {"cut short", R"({"save_data": "secret-123)"},
        {"an empty file", ""},
        {"an array", R"(["secret-123"])"},
        {"a bare string", R"("secret-123")"},
        {"a number value", R"({"save_data": "secret-123", "Volume": 1})"},
        {"a nested object", R"({"save_data": {"Name": "secret-123"}})"},
        {"a null value", R"({"save_data": null, "other": "secret-123"})"},
        {"bad UTF-8 in a string", "{\"save_data\": \"secret-123\xff\"}"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.title);
        // A new folder for each case, so that the single name found in it can only be this case's
        // moved file.
        TempFolder root;
        const fs::path dir = root.path() / "oakrun";
        writeFile(dir / "store.json", c.text);
        log.clearLines();

        StringStore store(log, dir);
        EXPECT_FALSE(store.has("save_data"));
        const std::vector<std::string> names = entryNames(dir);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(isBrokenFileName(names[0])) << names[0];
        EXPECT_EQ(readFile(dir / names[0]), c.text);

        const std::vector<std::string> said = warnings(log);
        ASSERT_EQ(said.size(), 1u);
        // The warning must name both the original path and the path the file was moved to, so that
        // a player's record can be found again, but must not quote its contents.
        EXPECT_NE(said[0].find((dir / "store.json").string()), std::string::npos) << said[0];
        EXPECT_NE(said[0].find((dir / names[0]).string()), std::string::npos) << said[0];
        EXPECT_EQ(said[0].find("secret-123"), std::string::npos) << said[0];

        ASSERT_TRUE(store.set("save_data", "fresh"));
        ASSERT_TRUE(store.save());
        EXPECT_EQ(StringStore(log, dir).get("save_data"), "fresh");
        EXPECT_EQ(readFile(dir / names[0]), c.text) << "the moved file is kept";
    }
}

TEST_F(StoreFolder, BrokenFilesInTheSameSecondDoNotOverwriteEachOther) {
    writeFile(storeFile(), "first broken");
    // The constructor moves the first file aside; the two load() calls below do the same for the
    // others. All three usually fall within one second, where a name made of the stamp alone would
    // collide.
    StringStore store(log, folder);
    writeFile(storeFile(), "second broken");
    EXPECT_FALSE(store.load());
    writeFile(storeFile(), "third broken");
    EXPECT_FALSE(store.load());

    std::vector<std::string> texts;
    for (const std::string& name : entryNames(folder))
        texts.push_back(readFile(folder / name));
    // The order of the file names need not be the order of the writes, so the contents are sorted
    // before comparing. The names themselves are not checked, which leaves open how a clash is
    // resolved.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"first broken", "second broken", "third broken"}));
    EXPECT_EQ(warnings(log).size(), 3u);
}

// The process runs as any user (root included), so the failures come from the shape of the folder, not
// from permissions. Each obstacle is then removed to show the kept entries save once the folder works.
TEST_F(StoreFolder, AnUnusableFolderGivesWarningsAndFalseAndKeepsTheEntriesForARetry) {
    struct Obstacle {
        const char* title;
        fs::path folder;   // relative to the throw-away folder
        fs::path obstacle; // what is in the way
        std::function<void(const fs::path&)> make;
    };
    // In the first case the store folder itself is a regular file; in the second its parent is, so
    // the folder can be neither opened nor created.
    const std::vector<Obstacle> cases = {
        {"the folder is a file", "cfg", "cfg", [](const fs::path& p) { writeFile(p, "x"); }},
        {"the folder is inside a file", "file/oakrun", "file", [](const fs::path& p) { writeFile(p, "x"); }},
    };
    for (const Obstacle& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder root;
        const fs::path dir = root.path() / c.folder;
        c.make(root.path() / c.obstacle);
        log.clearLines();

        // Held by pointer so that the construction can stand inside ASSERT_NO_THROW while the
        // store lives on for the rest of the case.
        std::unique_ptr<StringStore> store;
        ASSERT_NO_THROW(store = std::make_unique<StringStore>(log, dir));
        ASSERT_EQ(warnings(log).size(), 1u);
        EXPECT_NE(warnings(log)[0].find("cannot read " + (dir / "store.json").string()), std::string::npos)
            << warnings(log)[0];
        EXPECT_FALSE(store->load());

        log.clearLines();
        ASSERT_TRUE(store->set("save_data", "secret-123"));
        // Starts as true, so the check below passes only if save() really returned false.
        bool saved = true;
        ASSERT_NO_THROW(saved = store->save());
        EXPECT_FALSE(saved);
        ASSERT_EQ(warnings(log).size(), 1u);
        EXPECT_NE(warnings(log)[0].find("cannot save " + (dir / "store.json").string()), std::string::npos)
            << warnings(log)[0];
        EXPECT_EQ(warnings(log)[0].find("secret-123"), std::string::npos);
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root.path()))
            EXPECT_NE(e.path().extension(), ".tmp") << e.path();

        // The same store saves again with no set() or load() in between: the entry outlived the
        // failed save, and an unusable folder does not block later saves the way an unreadable
        // store file does in the next test.
        fs::remove_all(root.path() / c.obstacle);
        EXPECT_TRUE(store->save());
        EXPECT_EQ(StringStore(log, dir).get("save_data"), "secret-123");
    }
}

// A store file that is there but cannot be read may hold a good record: the store starts empty, says so
// once, and no save of this run replaces the file. Reading it again (here, once it is gone) lifts that.
TEST_F(StoreFolder, AStoreFileThatCannotBeReadIsKeptAndNotSavedOver) {
    struct Unreadable {
        const char* title;
        std::function<void(const fs::path&)> make; // makes the store file
        bool asRootToo;                            // root reads past permissions
    };
    // The link's target is its own name, resolved in its own folder, so it points at itself. The
    // large file holds 2 << 20 = 2097152 letters inside otherwise valid JSON, so its size is the
    // only reason to refuse it.
    const std::vector<Unreadable> cases = {
        {"a folder in its place (reading fails)",
         [](const fs::path& p) { writeFile(p / "inner" / "kept", "secret-123"); }, true},
        {"a link that loops (opening fails)", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         true},
        {"no read permission",
         [](const fs::path& p) {
             writeFile(p, R"({"save_data": "secret-123"})");
             fs::permissions(p, fs::perms::none);
         },
         false},
        // Neither may hold the game up: the pipe would block an open for reading, the file take long.
        {"a pipe in its place", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true},
        {"a file larger than a record can be",
         [](const fs::path& p) { writeFile(p, R"({"save_data": ")" + std::string(2 << 20, 'x') + "\"}"); },
         true},
    };
    // What is at `p`, without following a link.
    auto snapshot = [](const fs::path& p) {
        const fs::file_status status = fs::symlink_status(p);
        if (fs::is_symlink(status)) return "a link to " + fs::read_symlink(p).string();
        if (fs::is_directory(status)) return "a folder holding " + readFile(p / "inner" / "kept");
        // Spelled as std::string because all returns of a lambda without a declared return type
        // must have the same type.
        if (fs::is_fifo(status)) return std::string("a pipe");
        // Size and permissions come from the file's metadata, so this works on a file that may not
        // be read.
        return "a file of " + std::to_string(fs::file_size(p)) + " bytes, permissions " +
               std::to_string(static_cast<int>(status.permissions()));
    };
    for (const Unreadable& c : cases) {
        SCOPED_TRACE(c.title);
        if (!c.asRootToo && ::geteuid() == 0) continue;
        TempFolder root;
        const fs::path dir = root.path() / "oakrun";
        const fs::path file = dir / "store.json";
        fs::create_directories(dir);
        c.make(file);
        const std::string before = snapshot(file);
        log.clearLines();

        StringStore store(log, dir);
        EXPECT_FALSE(store.has("save_data"));
        ASSERT_EQ(warnings(log).size(), 1u);
        EXPECT_NE(warnings(log)[0].find("cannot read " + file.string()), std::string::npos)
            << warnings(log)[0];
        EXPECT_NE(warnings(log)[0].find("nothing is saved over it"), std::string::npos) << warnings(log)[0];

        // set() still works in memory; only the way to the disk is closed.
        ASSERT_TRUE(store.set("save_data", "defaults"));
        EXPECT_FALSE(store.save());
        EXPECT_FALSE(store.save()) << "every save of the run";
        EXPECT_EQ(warnings(log).size(), 1u) << "one warning, at the load";
        EXPECT_EQ(snapshot(file), before);
        EXPECT_EQ(entryNames(dir), std::vector<std::string>{"store.json"}) << "not moved aside, no temporary";

        fs::remove_all(file);
        // The refusal is remembered by the store, not worked out from what is on the disk, so
        // removing the obstacle is not enough; load() has to succeed first.
        EXPECT_FALSE(store.save()) << "not before the file is read again";
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        EXPECT_TRUE(store.load());
        // Set anew because load() has dropped the unsaved "defaults".
        ASSERT_TRUE(store.set("save_data", "fresh"));
        EXPECT_TRUE(store.save());
        EXPECT_EQ(StringStore(log, dir).get("save_data"), "fresh");
    }
}

TEST_F(StoreFolder, RefusesTextThatIsNotUtf8AndStillSavesTheRest) {
    const std::vector<std::string> invalid = {
        "\xff",             // never a UTF-8 byte
        "\x80",             // a stray continuation byte
        "\xc0\xaf",         // '/' in an overlong form
        "\xe0\x80\xaf",     // the same in three bytes
        "\xed\xa0\x80",     // a surrogate half
        "\xf4\x90\x80\x80", // past U+10FFFF
        "cut \xe2\x82",     // a sequence cut short at the end
    };
    StringStore store(log, folder);
    ASSERT_TRUE(store.set("save_data", "good"));
    for (const std::string& bad : invalid) {
        SCOPED_TRACE(testing::PrintToString(bad));
        log.clearLines();
        // Each bad text is tried as a key and then inside a value, which makes the two warnings
        // counted below. The second is the one for the value, and it must not quote the text.
        EXPECT_FALSE(store.set(bad, "value"));
        EXPECT_FALSE(store.has(bad));
        EXPECT_FALSE(store.set("save_data", "secret-123 " + bad));
        // A refused set() leaves the earlier value in place instead of clearing it.
        EXPECT_EQ(store.get("save_data"), "good");
        ASSERT_EQ(warnings(log).size(), 2u);
        EXPECT_EQ(warnings(log)[1].find("secret-123"), std::string::npos);
    }
    ASSERT_TRUE(store.save());
    EXPECT_EQ(StringStore(log, folder).get("save_data"), "good");
}

TEST(StringStoreFolderChoice, FollowsOakrunConfigDirThenXdgConfigHomeThenHome) {
    struct Case {
        StoreFolderEnvironment env;
        fs::path expected;
    };
    // The first usable variable wins. OAKRUN_CONFIG_DIR is taken as it stands, while the others
    // get "oakrun" or ".config/oakrun" added. An empty value counts as unset, and a relative
    // XDG_CONFIG_HOME is passed over. With nothing left, the folder is a relative one.
    const std::vector<Case> cases = {
        {{"/tmp/t", "/x", "/home/a"}, "/tmp/t"},
        {{"", "/x", "/home/a"}, "/x/oakrun"},
        {{nullptr, "/x", nullptr}, "/x/oakrun"},
        {{nullptr, "", "/home/a"}, "/home/a/.config/oakrun"},
        {{nullptr, "relative/cfg", "/home/a"}, "/home/a/.config/oakrun"},
        {{nullptr, nullptr, "/home/a"}, "/home/a/.config/oakrun"},
        {{nullptr, nullptr, nullptr}, ".oakrun-config"},
        {{nullptr, "relative/cfg", ""}, ".oakrun-config"},
    };
    for (const Case& c : cases) {
        // Keeps an empty variable ("") apart from an unset one in the trace, since the cases use
        // both.
        auto show = [](const char* v) { return v ? "\"" + std::string(v) + "\"" : std::string("unset"); };
        SCOPED_TRACE("OAKRUN_CONFIG_DIR=" + show(c.env.oakrunConfigDir) +
                     " XDG_CONFIG_HOME=" + show(c.env.xdgConfigHome) + " HOME=" + show(c.env.home));
        EXPECT_EQ(storeFolderFor(c.env), c.expected);
    }
}

// Sets an environment variable (or unsets it, for nullopt) and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string before apply(), because changing the variable may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        apply(value);
    }
    // If the variable was unset before, old_ is still nullopt and apply() unsets it again.
    ~ScopedVariable() { apply(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void apply(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(StoreFolder, TheDefaultFolderComesFromTheEnvironment) {
    const fs::path home = temp.path() / "home";
    const fs::path xdg = temp.path() / "xdg";
    const fs::path redirected = temp.path() / "redirected";
    // Both point into the throw-away folder, so no store opened here can reach the real
    // configuration of whoever runs the tests.
    ScopedVariable homeVar("HOME", home.string());
    ScopedVariable xdgVar("XDG_CONFIG_HOME", xdg.string());
    {
        ScopedVariable dirVar("OAKRUN_CONFIG_DIR", redirected.string());
        StringStore store(log);
        EXPECT_EQ(store.folder(), redirected);
        ASSERT_TRUE(store.set("save_data", "here"));
        ASSERT_TRUE(store.save());
        EXPECT_FALSE(readFile(redirected / "store.json").empty());
    }
    // The end of the block put back the value from before the test, which may be set, so it has to
    // be unset here for XDG_CONFIG_HOME to be chosen.
    ScopedVariable dirVar("OAKRUN_CONFIG_DIR", std::nullopt);
    StringStore store(log);
    EXPECT_EQ(store.folder(), xdg / "oakrun");
    EXPECT_FALSE(store.has("save_data"));
    // With XDG_CONFIG_HOME set, nothing may be created under HOME.
    EXPECT_FALSE(fs::exists(home));
}

} // namespace
