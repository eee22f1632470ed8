#include "app/ScriptDriver.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/UiDump.h"
#include "app/UiLocator.h"
#include "engine/core/Application.h"
#include "engine/core/ParseNumber.h"
#include "engine/core/Time.h"

namespace {

// A swipe takes about a quarter of a second at 60 frames a second.
constexpr int kDragFrames = 15;

// Drops carriage returns too, so a script with CRLF line ends parses like one with LF. The result
// is a view into the caller's text, which must outlive it.
std::string_view Trim(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The words are views into `s`, and a run of blanks gives no empty words.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Infinities and NaN are refused because a NaN would slip past range tests such as `seconds <
// 0.0`, which are false for it.
bool Number(std::string_view text, double& out) {
    return engine::ParseNumber(text, out) && std::isfinite(out);
}

// A text for a message, cut short: a line may be as long as a file.
std::string Shown(std::string_view text) {
    constexpr size_t kMost = 40;
    if (text.size() <= kMost)
        return std::string(text);
    return std::string(text.substr(0, kMost)) + "... (" + std::to_string(text.size()) +
           " characters)";
}

// The first of `words` that reads as a number too large (or too small) for
// a double, so that the message can say so rather than that no number was
// given.
std::string_view OutOfRange(const std::vector<std::string_view>& words) {
    for (std::string_view w : words) {
        double v = 0.0;
        const auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec == std::errc::result_out_of_range && ptr == w.data() + w.size())
            return w;
    }
    return {};
}

// The text after the command word.
std::string_view Rest(std::string_view line, std::string_view command) {
    // Needs the command word at the very start of `line`, as Trim leaves it. Unlike Words it keeps
    // inner spaces, so a file name may contain them.
    return Trim(line.substr(command.size()));
}

}  // namespace

engine::Result<ScriptDriver> ScriptDriver::Parse(std::string_view text, std::string source,
                                                 bool windowed) {
    ScriptDriver driver;
    driver.source_ = std::move(source);
    // Editors may start a UTF-8 file with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        if (line.empty() || line.front() == '#')
            continue;
        auto fail = [&](const std::string& why) {
            return engine::Error{driver.source_ + ":" + std::to_string(lineNo) + ": " + why};
        };
        const std::vector<std::string_view> words = Words(line);
        const std::string_view verb = words.front();
        const std::vector<std::string_view> args(words.begin() + 1, words.end());
        // A one-word press names an element, whatever it looks like.
        if (verb == "wait" || verb == "drag" || (verb == "press" && args.size() == 2))
            if (const std::string_view huge = OutOfRange(args); !huge.empty())
                return fail(std::string(verb) + ": the number '" + Shown(huge) +
                            "' is out of range");
        Command c;
        c.line = lineNo;
        if (verb == "wait") {
            c.kind = Command::Kind::Wait;
            if (words.size() != 2 || !Number(words[1], c.seconds) || c.seconds < 0.0)
                return fail("wait needs one number of seconds, 0 or more, got '" +
                            Shown(Rest(line, verb)) + "'");
        } else if (verb == "press") {
            double x = 0.0, y = 0.0;
            if (words.size() == 3 && Number(words[1], x) && Number(words[2], y)) {
                if (x < 0.0 || y < 0.0 || x > UiLocator::kReferenceWidth ||
                    y > UiLocator::kReferenceHeight)
                    return fail("press point " + std::string(words[1]) + " " +
                                std::string(words[2]) + " lies outside the 1080 x 1920 frame");
                c.kind = Command::Kind::PressPoint;
                c.point = {static_cast<float>(x), static_cast<float>(y)};
            } else if (words.size() == 2) {
                c.kind = Command::Kind::PressName;
                c.text = std::string(words[1]);
            } else {
                return fail("press needs an element's name or path, or X Y, got '" +
                            Shown(Rest(line, verb)) + "'");
            }
        } else if (verb == "drag") {
            double v[4] = {};
            bool ok = words.size() == 5;
            for (size_t i = 0; ok && i < 4; ++i)
                ok = Number(words[i + 1], v[i]) && v[i] >= 0.0 &&
                     v[i] <= (i % 2 ? UiLocator::kReferenceHeight : UiLocator::kReferenceWidth);
            if (!ok)
                return fail("drag needs X1 Y1 X2 Y2 within the 1080 x 1920 frame, got '" +
                            Shown(Rest(line, verb)) + "'");
            c.kind = Command::Kind::Drag;
            c.point = {static_cast<float>(v[0]), static_cast<float>(v[1])};
            c.to = {static_cast<float>(v[2]), static_cast<float>(v[3])};
        } else if (verb == "screenshot" || verb == "dump") {
            c.kind = verb == "dump" ? Command::Kind::Dump : Command::Kind::Screenshot;
            c.text = std::string(Rest(line, verb));
            if (c.text.empty())
                return fail(std::string(verb) + " needs a file");
            if (c.kind == Command::Kind::Screenshot && !windowed)
                return fail("screenshot needs the window; this run is headless");
        } else if (verb == "quit") {
            c.kind = Command::Kind::Quit;
            if (words.size() != 1)
                return fail("quit takes nothing after it");
        } else {
            return fail("unknown command '" + Shown(verb) +
                        "' (wait, press, drag, screenshot, dump, quit)");
        }
        driver.commands_.push_back(std::move(c));
    }
    return driver;
}

engine::Result<ScriptDriver> ScriptDriver::Load(const std::string& path, bool windowed) {
    // A folder opens and reads as nothing: it would run as an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return engine::Error{"the script " + path + " is a folder, not a file"};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return engine::Error{"cannot read the script " + path};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return engine::Error{"cannot read the script " + path};
    return Parse(text.str(), path, windowed);
}

void ScriptDriver::Step(bool pointerBusy) {
    // Advancing first lets the end of a press and the next command share a frame: if this call
    // ends the press, the loop below goes on at once.
    press_.Step();
    if (press_.Active() || Failed())
        return;
    while (next_ < commands_.size()) {
        const Command& c = commands_[next_];
        // Only commands that use the pointer wait for the other driver. next_ stays put, so the
        // command is tried again next frame.
        if (pointerBusy && (c.kind == Command::Kind::PressName ||
                            c.kind == Command::Kind::PressPoint || c.kind == Command::Kind::Drag))
            return;
        if (!Run(c))
            return;
        // next_ stays on the failed command, so Finished() does not turn true after a failure.
        if (Failed())
            return;
        ++next_;
        // The release comes next frame; later commands wait for it.
        if (press_.Active())
            return;
    }
}

bool ScriptDriver::Run(const Command& c) {
    using Kind = Command::Kind;
    switch (c.kind) {
        case Kind::Wait:
            // waiting_ tells the first call from the later ones, so the deadline is fixed once,
            // counted from the frame that reached the command. "wait 0" passes in that same call.
            if (!waiting_) {
                waiting_ = true;
                waitUntil_ = engine::Time::GameTime() + c.seconds;
            }
            // The margin absorbs rounding in the game clock: a deadline of 1.0 is met at 0.9999995
            // instead of costing another frame.
            if (engine::Time::GameTime() < waitUntil_ - 1e-6)
                return false;
            waiting_ = false;
            return true;
        case Kind::PressName: {
            // Looked up when the command's turn comes, so the interface as it stands at that
            // moment decides.
            auto element = UiLocator::FindPressable(c.text);
            if (!element) {
                Fail(c, "press " + c.text + ": " + element.error().message);
                // True only says that no later frame is needed; Step finds the failure through
                // Failed() and stops.
                return true;
            }
            auto point = UiLocator::PressPoint(element.value());
            if (!point) {
                Fail(c, "press " + c.text + ": " + point.error().message);
                return true;
            }
            press_.Begin(point.value());
            return true;
        }
        case Kind::PressPoint:
            // Converted at the time of the press, so the present screen size applies and not the
            // one at loading.
            press_.Begin(UiLocator::ReferenceToScreen(c.point));
            return true;
        case Kind::Drag:
            press_.BeginDrag(UiLocator::ReferenceToScreen(c.point),
                             UiLocator::ReferenceToScreen(c.to), kDragFrames);
            return true;
        case Kind::Screenshot: {
            // The callback is set apart from Parse's `windowed`, so it can be unset here; calling
            // an empty std::function would throw.
            engine::Status shot = screenshot_
                                      ? screenshot_(c.text)
                                      : engine::Status(engine::Error{"this run has no window"});
            if (!shot)
                Fail(c, "screenshot " + c.text + ": " + shot.error().message);
            return true;
        }
        case Kind::Dump:
            if (engine::Status written = UiDump::Write(c.text); !written)
                Fail(c, "dump: " + written.error().message);
            return true;
        case Kind::Quit:
            engine::Application::Quit();
            // Moving next_ to the end drops the commands after the quit and lets Finished() turn
            // true. Returning false keeps Step from adding one more.
            next_ = commands_.size();
            return false;
    }
    return true;
}

// Uses the same form as the parse errors. Failed() tests this text for emptiness, and the colons
// keep it from being empty whatever the reason is.
void ScriptDriver::Fail(const Command& c, const std::string& why) {
    failure_ = source_ + ":" + std::to_string(c.line) + ": " + why;
}
