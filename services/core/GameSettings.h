#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"

// Endpoints, keys, the pass phrase and the stand-in SDKs' knobs: settings, never
// literals in code. The shipped defaults (data/settings.default.json, built
// in) define every key and its type; a settings file overrides them key by
// key. An unknown key or a value of the wrong type is reported by name and
// that key keeps its default.
class GameSettings {
public:
    // The shipped defaults.
    static GameSettings Defaults();
    // Defaults overridden by the JSON object in `text`; `problems` receives one
    // line per rejected key. Error when the text is not a JSON object.
    static engine::Result<GameSettings> FromText(std::string_view text,
                                                 std::vector<std::string>* problems);
    // As FromText with the contents of `path`; Error when it cannot be read.
    static engine::Result<GameSettings> FromFile(const std::string& path,
                                                 std::vector<std::string>* problems);

    // The process's settings (the defaults until something is installed).
    static const GameSettings& Current();
    static void Install(GameSettings settings);

    // Typed reads; a key that is not defined (a programming error) gives the
    // empty value and is logged.
    std::string String(std::string_view key) const;
    double Number(std::string_view key) const;
    bool Bool(std::string_view key) const;
    const nlohmann::json& Raw() const { return values_; }

    // Keys whose values must never reach a log.
    static bool IsSecret(std::string_view key);

private:
    nlohmann::json values_ = nlohmann::json::object();
};
