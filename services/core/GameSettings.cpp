/*
 * Holds the program's settings as one JSON object of defaults with checked overrides laid on top.
 * FromFile reads a file and hands its text to FromText, which starts from Defaults and replaces a
 * value only when its key exists there and the kinds match. Install puts a finished set in place
 * of the shared one that Current returns, and the typed reads look keys up in whichever set they
 * are called on.
 */
#include "services/core/GameSettings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "services/core/SettingsDefaults.h"

namespace {

GameSettings& Installed() {
    // Allocated once and not destroyed, so it stays usable while other statics are torn down at
    // exit.
    static auto* settings = new GameSettings(GameSettings::Defaults());
    return *settings;
}

const char* TypeName(const nlohmann::json& v) {
    if (v.is_boolean())
        return "a boolean";
    if (v.is_number())
        return "a number";
    if (v.is_string())
        return "a text";
    return "a JSON value";
}

// The JSON library keeps integers, unsigned integers and floats as separate types. Treating them
// as one kind lets 2.5 override a default written as 10.
bool SameKind(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number())
        return true;
    return a.type() == b.type();
}

}  // namespace

GameSettings GameSettings::Defaults() {
    GameSettings s;
    // The last argument turns exceptions off, so a parse failure gives a discarded value. That is
    // not an object either, and the test below replaces it with an empty one.
    s.values_ = nlohmann::json::parse(kSettingsDefaults, nullptr, false);
    if (!s.values_.is_object())
        s.values_ = nlohmann::json::object();
    return s;
}

engine::Result<GameSettings> GameSettings::FromText(std::string_view text,
                                                    std::vector<std::string>* problems) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return engine::Error{"settings are not valid JSON"};
    if (!doc.is_object())
        return engine::Error{"settings must be a JSON object"};
    GameSettings s = Defaults();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        auto def = s.values_.find(it.key());
        std::string problem;
        // The defaults decide which keys exist, so a new setting has to be added to them before a
        // file can set it.
        if (def == s.values_.end()) {
            problem = "unknown setting '" + it.key() + "' ignored";
        } else if (!SameKind(*def, it.value())) {
            problem =
                "setting '" + it.key() + "' must be " + TypeName(*def) + "; using the default";
        } else if (it.key() == "config_base_url" && !it.value().get<std::string>().ends_with("/")) {
            // The condition reads the value as a text, which works because the kind test before it
            // has already passed.
            problem = "setting 'config_base_url' must end in '/'; using the default";
        } else {
            *def = it.value();
            continue;
        }
        if (problems)
            problems->push_back(problem);
    }
    return s;
}

engine::Result<GameSettings> GameSettings::FromFile(const std::string& path,
                                                    std::vector<std::string>* problems) {
    std::error_code ec;
    // On some platforms a folder can be opened as a stream and fails only when read, so it is
    // caught here with a clear message. A missing path gives false and is reported by the open
    // below.
    if (std::filesystem::is_directory(path, ec))
        return engine::Error{"settings file " + path + " is a folder, not a file"};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return engine::Error{"cannot read settings file " + path + ": " + std::strerror(errno)};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return engine::Error{"cannot read settings file " + path + ": " + std::strerror(errno)};
    // An empty file arrives as empty text, which is not valid JSON, so it gives an error and not
    // the defaults.
    auto r = FromText(text.str(), problems);
    if (!r)
        return engine::Error{path + ": " + r.error().message};
    return r;
}

const GameSettings& GameSettings::Current() {
    return Installed();
}

void GameSettings::Install(GameSettings settings) {
    // Assigns into the same object, so references already obtained from Current() see the new
    // values.
    Installed() = std::move(settings);
}

std::string GameSettings::String(std::string_view key) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end() || !it->is_string()) {
        engine::Log::Error("no text setting '" + std::string(key) + "'");
        return {};
    }
    return it->get<std::string>();
}

double GameSettings::Number(std::string_view key) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end() || !it->is_number()) {
        engine::Log::Error("no number setting '" + std::string(key) + "'");
        return 0.0;
    }
    return it->get<double>();
}

bool GameSettings::Bool(std::string_view key) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end() || !it->is_boolean()) {
        engine::Log::Error("no boolean setting '" + std::string(key) + "'");
        return false;
    }
    return it->get<bool>();
}

bool GameSettings::IsSecret(std::string_view key) {
    // Matched by exact name: a new secret setting must be added here too.
    return key == "cipher_pass_phrase" || key == "mediation_app_key" ||
           key == "attribution_app_token";
}
