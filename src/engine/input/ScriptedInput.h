#pragma once

// A timed script of input events, for headless runs and tests: `oakrun --input-script FILE`. One JSON
// object per line (blank lines and lines starting with # are skipped); `t` is the unscaled time in seconds
// from the start of the run at which the event applies (in the first frame that reaches it):
//
//   {"t": 0.5, "key": "w", "down": true}                        a key goes down (false: up); keys are
//                                                               "escape", "space", "left", "right", "up",
//                                                               "down" or one letter
//   {"t": 1.0, "joystick": "Drive_Stick", "h": 0, "v": 1}       an on-screen joystick's values, by the
//                                                               name of its object; they hold until the
//                                                               next line for that stick, whatever the
//                                                               keys do
//   {"t": 2.0, "finger": 1, "phase": "down", "x": 640, "y": 360}  a finger goes down, "move"s or goes "up";
//                                                               pixels, origin at the bottom left

#include "engine/input/InputSource.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Brackenfold::Engine {

class Log;
class Clock;

struct InputEvent {
    enum class Kind { Key, Joystick, Finger } kind = Kind::Key;
    double time = 0;
    Key key = Key::Escape;
    bool down = false;
    std::string joystick;
    float horizontal = 0, vertical = 0;
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{};
};

class ScriptedInput final : public InputSource {
public:
    ScriptedInput(const Clock& clock, std::vector<InputEvent> events);

    // Reads a script; nullopt, with errors naming the file and the line, when any line is broken.
    static std::optional<std::vector<InputEvent>> load(const std::filesystem::path& file, Log& log);
    static std::optional<std::vector<InputEvent>> parse(const std::string& text, const std::string& label,
                                                        Log& log);

    void poll() override;
    bool finished() const { return next_ >= events_.size(); }

private:
    const Clock& clock_;             // unscaled time: the script runs on while the game is frozen
    std::vector<InputEvent> events_; // in time order
    std::size_t next_ = 0;
};

} // namespace Brackenfold::Engine
