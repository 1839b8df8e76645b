/*
 * Plays a timed list of input events into the InputSource state. load checks and reads the file,
 * parse turns each line into an InputEvent, and the constructor puts the events in time order.
 * After that, poll applies those that have come due on the unscaled clock, through the same press,
 * finger and axis calls that live input would use. A script with a broken line is refused as a
 * whole.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace Brackenfold::Engine {

namespace {

// A single lower-case letter becomes the Key with its character code, so "w" gives 119, which is
// Key::W, and "q" gives a value without a named enumerator. Upper-case letters are refused.
std::optional<Key> keyByName(const std::string& name) {
    static const std::pair<const char*, Key> named[] = {
        {"escape", Key::Escape}, {"space", Key::Space}, {"left", Key::Left},
        {"right", Key::Right},   {"up", Key::Up},       {"down", Key::Down},
    };
    for (const auto& [n, k] : named)
        if (name == n) return k;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return static_cast<Key>(name[0]);
    return std::nullopt;
}

// Reads one line's event; an empty string when it is fine, else what is wrong.
std::string readEvent(const nlohmann::json& j, InputEvent& e) {
    if (!j.is_object()) return "not a JSON object";
    if (!j.contains("t") || !j["t"].is_number() || j["t"].get<double>() < 0) return "'t' must be a time >= 0";
    e.time = j["t"].get<double>();
    // A number that a float holds as a finite value.
    auto number = [&](const char* key, float& out) {
        if (!j.contains(key) || !j[key].is_number()) return false;
        const double v = j[key].get<double>();
        // Tested as a double before narrowing: 1e39 is a valid JSON number but beyond the float
        // range, about 3.4e38.
        if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return false;
        out = static_cast<float>(v);
        return true;
    };
    // The first of key, joystick and finger that is present decides the kind, so a line with both
    // key and joystick is read as a key event.
    if (j.contains("key")) {
        const auto key = j["key"].is_string() ? keyByName(j["key"].get<std::string>()) : std::nullopt;
        if (!key) return "'key' must be escape, space, left, right, up, down or one letter";
        if (!j.contains("down") || !j["down"].is_boolean()) return "'down' must be true or false";
        e.kind = InputEvent::Kind::Key;
        e.key = *key;
        e.down = j["down"].get<bool>();
        return {};
    }
    if (j.contains("joystick")) {
        if (!j["joystick"].is_string()) return "'joystick' must be an object name";
        e.kind = InputEvent::Kind::Joystick;
        e.joystick = j["joystick"].get<std::string>();
        if (!number("h", e.horizontal) || !number("v", e.vertical)) return "'h' and 'v' must be numbers";
        return {};
    }
    if (j.contains("finger")) {
        if (!j["finger"].is_number_integer() || j["finger"].get<long long>() < 0)
            return "'finger' must be an id >= 0";
        e.kind = InputEvent::Kind::Finger;
        e.finger = j["finger"].get<int>();
        const std::string phase =
            j.contains("phase") && j["phase"].is_string() ? j["phase"].get<std::string>() : "";
        if (phase == "down")
            e.phase = TouchPhase::Began;
        else if (phase == "move")
            e.phase = TouchPhase::Moved;
        else if (phase == "up")
            e.phase = TouchPhase::Ended;
        else
            return "'phase' must be down, move or up";
        // A finger is somewhere on (or near) a screen: a wild position would reach every pointer reader.
        constexpr float kFarthest = 100000; // pixels
        if (!number("x", e.position.x) || !number("y", e.position.y) || std::fabs(e.position.x) > kFarthest ||
            std::fabs(e.position.y) > kFarthest)
            return "'x' and 'y' must be numbers from -100000 to 100000 (pixels)";
        return {};
    }
    return "a line needs 'key', 'joystick' or 'finger'";
}

} // namespace

ScriptedInput::ScriptedInput(const Clock& clock, std::vector<InputEvent> events)
    : clock_(clock), events_(std::move(events)) {
    // poll stops at the first event that is not due, so the order must hold. The stable sort keeps
    // events of equal time in script order, such as a down and an up both at 1.0.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
}

std::optional<std::vector<InputEvent>> ScriptedInput::parse(const std::string& text, const std::string& label,
                                                            Log& log) {
    std::vector<InputEvent> events;
    std::istringstream in(text);
    std::string line;
    bool ok = true;
    // Blank and comment lines are counted too, so the number in a message matches the line in the
    // file. Reading goes on after a broken line, so one run reports all of them.
    for (int number = 1; std::getline(in, line); ++number) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        InputEvent e;
        std::string problem;
        // The parser throws on malformed text; catching it here for each line keeps one bad line
        // from ending the loop.
        try {
            problem = readEvent(nlohmann::json::parse(line), e);
        } catch (const nlohmann::json::exception&) {
            problem = "not valid JSON";
        }
        if (!problem.empty()) {
            log.error(label + ", line " + std::to_string(number) + ": " + problem + ".");
            ok = false;
            continue;
        }
        events.push_back(std::move(e));
    }
    if (!ok) return std::nullopt;
    return events;
}

std::optional<std::vector<InputEvent>> ScriptedInput::load(const std::filesystem::path& file, Log& log) {
    // Only a plain file of a size a script can have: a folder, a pipe or a device is refused before it is
    // opened (a pipe would block the open, a device could be read for ever).
    constexpr std::uintmax_t kMaxScriptBytes = 64u << 20;
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
        log.error(file.string() + ": the input script is not a file.");
        return std::nullopt;
    }
    // `!ec` matters: on failure file_size returns the largest possible value, which would pass for
    // a huge file. A missing file gets past both tests and is reported when the open fails.
    if (const std::uintmax_t size = std::filesystem::file_size(file, ec); !ec && size > kMaxScriptBytes) {
        log.error(file.string() + ": the input script is larger than 64 MiB.");
        return std::nullopt;
    }
    std::ifstream in(file);
    if (!in) {
        log.error(file.string() + ": the input script cannot be read.");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string(), log);
}

void ScriptedInput::poll() {
    const double now = clock_.unscaledTime();
    // Applies everything due since the last frame, each event once, as next_ only moves forward.
    // The 1e-9 absorbs rounding: ten steps of 0.1 add up to just under 1.0, and an event at 1.0
    // still applies in that frame.
    while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
        const InputEvent& e = events_[next_++];
        switch (e.kind) {
        case InputEvent::Kind::Key:
            // A down and an up due in the same poll leave both edges set for the frame, with the
            // key no longer held.
            if (e.down)
                pressKey(e.key);
            else
                releaseKey(e.key);
            break;
        case InputEvent::Kind::Finger:
            // A finger that goes down and up within one poll is seen that frame only as Ended,
            // never as Began.
            if (e.phase == TouchPhase::Began) fingerDown(e.finger, e.position);
            if (e.phase == TouchPhase::Moved) fingerMove(e.finger, e.position);
            if (e.phase == TouchPhase::Ended) fingerUp(e.finger, e.position);
            break;
        case InputEvent::Kind::Joystick: setAxis(e.joystick, {e.horizontal, e.vertical}); break;
        }
    }
}

} // namespace Brackenfold::Engine
