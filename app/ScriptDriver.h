#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "app/PointerPress.h"
#include "engine/core/Result.h"

// Plays a script of player actions, one command a line:
//   wait SECONDS      let that much game time pass
//   press NAME        press the visible, interactable element of that object
//                     name or path (see UiLocator) at its centre
//   press X Y         press a point of the 1080 x 1920 reference frame
//   drag X1 Y1 X2 Y2  press at the first point, swipe to the second over a
//                     quarter of a second of frames, and lift there
//   screenshot FILE   write a PNG of the window (windowed runs only)
//   dump FILE         write the visible interface as JSON (see UiDump)
//   quit              end the run as a player closing the game would
// Blank lines and lines starting with '#' are skipped. Presses go through
// the same input path as a mouse or a finger. Main thread only.
class ScriptDriver {
public:
    struct Command {
        enum class Kind { Wait, PressName, PressPoint, Drag, Screenshot, Dump, Quit };
        Kind kind = Kind::Wait;
        int line = 0;
        double seconds = 0.0;
        std::string text;
        glm::vec2 point{0.f};
        glm::vec2 to{0.f};
    };

    // Checks every line up front. `source` names the script in messages;
    // `windowed` is false for headless runs, which cannot take screenshots.
    // An Error reads "SOURCE:LINE: reason".
    static engine::Result<ScriptDriver> Parse(std::string_view text, std::string source,
                                              bool windowed);
    // Reads and parses a script file; an unreadable file is an Error.
    static engine::Result<ScriptDriver> Load(const std::string& path, bool windowed);

    // Writes a screenshot to the file; set by windowed runs.
    void SetScreenshot(std::function<engine::Status(const std::string&)> take) {
        screenshot_ = std::move(take);
    }

    // Called once per frame in the input phase: finishes a press begun in the
    // last frame, then carries out commands until one needs later frames.
    // While `pointerBusy` (another driver pressed this frame) a press waits.
    void Step(bool pointerBusy = false);
    // Every command was carried out (or a quit was reached).
    bool Finished() const { return next_ >= commands_.size() && !press_.Active(); }
    // A command could not be carried out; the run should stop with exit code 2.
    bool Failed() const { return !failure_.empty(); }
    // "SOURCE:LINE: reason" of the command that failed.
    const std::string& Failure() const { return failure_; }
    // A press of this script is down.
    bool Pressing() const { return press_.Active(); }
    const std::vector<Command>& Commands() const { return commands_; }

private:
    // Carries out the command; false when it needs later frames.
    bool Run(const Command& c);
    void Fail(const Command& c, const std::string& why);

    std::string source_;
    std::vector<Command> commands_;
    size_t next_ = 0;
    bool waiting_ = false;
    double waitUntil_ = 0.0;
    PointerPress press_;
    std::function<engine::Status(const std::string&)> screenshot_;
    std::string failure_;
};
