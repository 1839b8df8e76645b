// Opening a web page: which addresses are passed on, that they arrive as one literal argument with no
// shell in between, failures to start, and that the started program does not linger as a zombie.

#include "engine/platform/WebPage.h"

#include "PlatformTestSupport.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace PlatformTest;
using namespace std::chrono_literals;

// A stand-in for xdg-open: every run writes its argument count and arguments, one a line, to a file of
// its own in `calls`.
class WebPageLauncher : public ::testing::Test {
protected:
    // Writes the recorder script afresh for each test, because the fixture and its temporary
    // folder are new each time.
    void SetUp() override {
        fs::create_directories(calls);
        // `$$`, the shell's process id, stands after the closing single quote so that it is
        // expanded and runs going on at the same time write to different files. The record is
        // built under a .part name and then renamed to .txt, so a reader looking for .txt never
        // meets a half-written one.
        writeFile(recorder, "#!/bin/sh\n"
                            "f='" +
                                calls.string() +
                                "/call-'$$\n"
                                "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } "
                                "> \"$f.part\" && mv \"$f.part\" \"$f.txt\"\n");
        fs::permissions(recorder, fs::perms::owner_all);
    }

    // The argument lists of the finished recorder runs, once there are `count` (or after a few seconds).
    std::vector<std::vector<std::string>> recordedCalls(std::size_t count) {
        // openWebPage() does not wait for the program, so records turn up after it has returned
        // and must be polled for. The list is rebuilt on each pass, or the same file would be
        // counted again. At the deadline the loop gives up, and the caller's comparison fails
        // instead of the test hanging.
        std::vector<fs::path> files;
        for (auto deadline = std::chrono::steady_clock::now() + 10s;;) {
            files.clear();
            for (const fs::directory_entry& e : fs::directory_iterator(calls))
                if (e.path().extension() == ".txt") files.push_back(e.path());
            if (files.size() >= count || std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(100ms); // time for a run that should not exist to show up
        std::vector<std::vector<std::string>> result;
        // Lists the folder again instead of using `files`, so a record that arrived during the
        // extra wait is included.
        for (const fs::directory_entry& e : fs::directory_iterator(calls)) {
            if (e.path().extension() != ".txt") continue;
            std::istringstream lines(readFile(e.path()));
            std::vector<std::string> call;
            for (std::string line; std::getline(lines, line);)
                call.push_back(line);
            result.push_back(call);
        }
        // Neither the listing nor the finishing of the runs has a fixed order, so the result is
        // sorted; callers must sort what they compare with it.
        std::sort(result.begin(), result.end());
        return result;
    }

    // Comes before `calls` and `recorder` because members are initialised in declaration order and
    // both paths are built from it.
    TempFolder temp;
    fs::path calls = temp.path() / "calls";
    fs::path recorder = temp.path() / "record-args";
    Log log = quietLog();
};

TEST_F(WebPageLauncher, PassesOnlyPlainWebAddressesAndEachAsOneLiteralArgument) {
    struct Case {
        std::string address;
        bool opens;
    };
    // The scheme may be in any letter case, but a host must follow it. Shell characters are no
    // reason to refuse; they must arrive unchanged. The zero-byte case states its length, 20 + 1 +
    // 5 = 26, because a string made from the bare literal would stop at the zero byte and be an
    // address that opens.
    const std::vector<Case> cases = {
        {"http://ok", true},
        {"HTTPS://Example.org/Path", true},
        {"hTtP://example.org:8080/a?b=c#d", true},
        {"https://example.org/?q=$(id)", true},
        {"https://example.org/?q=`id`;x|y&z>w<v'\"*", true},
        {"https://example.org/%20a%0A", true},
        {"", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org/", false},
        {"mailto:someone@example.org", false},
        {"//example.org/", false},
        {"example.org", false},
        {"http:", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"https://?q=1", false},
        {"-https://example.org/", false},
        {" https://example.org/", false},
        {"https://example.org/a b?x=1;rm -rf", false},
        {"https://example.org/\n--new-window", false},
        {"https://example.org/\t", false},
        {"https://example.org/\x7f", false},
        {std::string("https://example.org/\0.evil", 26), false},
        {"https://example.org/caf\xc3\xa9", false},
    };
    std::vector<std::vector<std::string>> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.address));
        log.clearLines();
        EXPECT_EQ(openWebPage(c.address, log, recorder.string()), c.opens);
        if (c.opens) {
            EXPECT_TRUE(warnings(log).empty());
            // The recorder's first line is its argument count, so "1" shows that the address was
            // not split.
            expected.push_back({"1", c.address});
        } else {
            const std::vector<std::string> said = warnings(log);
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find("not opening the web page"), std::string::npos) << said[0];
            for (char ch : said[0])
                EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << "raw in the log";
        }
    }
    std::sort(expected.begin(), expected.end());
    // A refused address that still started the program would show up here as an extra record.
    EXPECT_EQ(recordedCalls(expected.size()), expected);
}

TEST_F(WebPageLauncher, AProgramThatCannotStartIsAWarningAndFalse) {
    const std::string missing = (temp.path() / "no-such-launcher").string();
    writeFile(temp.path() / "not-executable", "#!/bin/sh\n");
    // Three ways to fail: a path that does not exist, a file without the execute bit, and a bare
    // name that is looked up on PATH.
    for (const std::string& program : {missing, (temp.path() / "not-executable").string(),
                                       std::string("oakrun-no-such-launcher-on-path")}) {
        SCOPED_TRACE(program);
        log.clearLines();
        EXPECT_FALSE(openWebPage("https://example.org/", log, program));
        ASSERT_EQ(warnings(log).size(), 1u);
        EXPECT_NE(warnings(log)[0].find("cannot start " + program), std::string::npos) << warnings(log)[0];
    }
}

// The process ids whose parent is this process, with their state letter ('Z' for a zombie).
std::vector<std::pair<int, char>> childProcesses() {
    std::vector<std::pair<int, char>> children;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
        const std::string stat = readFile(e.path() / "stat");
        // The program name stands in brackets and may itself contain spaces or brackets, so the
        // fields are read after the last one. From "42 (a) b) S 7" the scan gets state S and
        // parent 7.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        // Entries of /proc that are not numbers, such as self, do not have this process as their
        // parent, so std::stoi is not reached for them.
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == ::getpid())
            children.emplace_back(std::stoi(e.path().filename().string()), state);
    }
    return children;
}

TEST_F(WebPageLauncher, StartedProgramsAreReapedWithoutTheCallerWaiting) {
    const auto before = std::chrono::steady_clock::now();
    writeFile(temp.path() / "slow", "#!/bin/sh\nsleep 1\n");
    fs::permissions(temp.path() / "slow", fs::perms::owner_all);
    ASSERT_TRUE(openWebPage("https://example.org/", log, (temp.path() / "slow").string()));
    // The script sleeps for a second, so a call that waited for it could not come in under half of
    // that.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms) << "openWebPage waited for the program";
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(openWebPage("https://example.org/", log, "true")); // via PATH

    // An ended child stays in /proc as a zombie until its parent collects it, so an empty list
    // means that the children have ended and been reaped.
    std::vector<std::pair<int, char>> left = childProcesses();
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         !left.empty() && std::chrono::steady_clock::now() < deadline; left = childProcesses())
        std::this_thread::sleep_for(20ms);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(left.empty()) << left.size() << " children left, the first in state " << left.front().second;
    EXPECT_TRUE(warnings(log).empty());
}

} // namespace
