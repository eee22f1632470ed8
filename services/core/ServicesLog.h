#pragma once

#include <string>
#include <string_view>

// The services layer's debug log. In a release run its first line switches the
// engine's info and debug lines off the console for the rest of the run (its
// warnings and errors still show) and nothing is written; a development run
// (SetDevelopment(true), the --verbose flag) writes every line.
class ServicesLog {
public:
    static ServicesLog& Instance();

    void L(std::string_view message);
    void IMY(std::string_view message);
    void LogWarning(std::string_view message);
    void LogError(std::string_view message);
    void LogError(std::string_view message, std::string_view context);
    // `format` with each "{0}", "{1}", ... replaced by the matching argument.
    void LogFormat(std::string_view format, std::initializer_list<std::string> args);

    static void SetDevelopment(bool development);
    static bool IsDevelopment();

private:
    ServicesLog() = default;
};
