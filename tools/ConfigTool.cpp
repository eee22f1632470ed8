#include "tools/ConfigTool.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/crypto/Base64.h"
#include "services/core/BlowfishSimple.h"
#include "services/core/GameSettings.h"
#include "services/core/RemoteDocShape.h"

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string WithoutSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!IsSpace(c))
            out.push_back(c);
    return out;
}

std::string ReadAll(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

engine::Result<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return engine::Error{"cannot read " + path};
    std::string text = ReadAll(in);
    if (in.bad())
        return engine::Error{"cannot read " + path};
    return text;
}

// Replaces `path` only once the whole text is written.
engine::Status WriteFile(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out)
            return engine::Error{"cannot write " + tmp};
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec)
        return engine::Error{"cannot replace " + path + ": " + ec.message()};
    return engine::Status::Ok();
}

bool IsIdentifier(std::string_view s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9'))
        return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

ConfigTool::Verdict Reject(const char* stage, std::string why) {
    ConfigTool::Verdict v;
    v.stage = stage;
    v.lines.push_back(std::move(why));
    return v;
}

struct Parsed {
    std::string command;
    std::vector<std::string> positional;
    std::string settings;
    bool help = false;
};

engine::Result<Parsed> Parse(const std::vector<std::string>& args) {
    Parsed p;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            p.help = true;
        } else if (a == "--settings") {
            if (i + 1 >= args.size())
                return engine::Error{"--settings needs a file"};
            p.settings = args[++i];
        } else if (a.starts_with("--settings=")) {
            p.settings = a.substr(11);
        } else if (a.starts_with("-") && a != "-") {
            return engine::Error{"unknown option " + a};
        } else if (p.command.empty()) {
            p.command = a;
        } else {
            p.positional.push_back(a);
        }
    }
    return p;
}

}  // namespace

std::string ConfigTool::Usage() {
    return "usage: coinpusher-config COMMAND [--settings FILE]\n"
           "  encrypt                     plain text on standard input -> cipher text\n"
           "  decrypt                     cipher text on standard input -> plain text\n"
           "  check FILE                  what an enciphered remote document holds, or why\n"
           "                              it is rejected\n"
           "  embed SYMBOL SOURCE HEADER  encipher a plain JSON document into a C++ header\n"
           "The pass phrase is the setting cipher_pass_phrase of --settings FILE, else\n"
           "the shipped default. Exit codes: 0 ok, 1 rejected document, 2 bad usage.\n";
}

engine::Result<std::string> ConfigTool::PassPhrase(const std::string& settingsPath,
                                                   std::vector<std::string>* problems) {
    GameSettings settings = GameSettings::Defaults();
    if (!settingsPath.empty()) {
        auto loaded = GameSettings::FromFile(settingsPath, problems);
        if (!loaded)
            return loaded.error();
        settings = std::move(loaded.value());
    }
    std::string phrase = settings.String("cipher_pass_phrase");
    if (phrase.empty())
        return engine::Error{"the setting cipher_pass_phrase is empty"};
    return phrase;
}

ConfigTool::Verdict ConfigTool::Check(std::string_view cipherText, BlowfishSimple& cipher) {
    const std::string compact = WithoutSpace(cipherText);
    if (compact.empty())
        return Reject("not Base64", "the file holds no text");
    if (auto bytes = engine::Base64::Decode(compact); !bytes)
        return Reject("not Base64", bytes.error().message);
    auto plain = cipher.Decrypt(compact);
    if (!plain)
        return Reject("does not decipher", plain.error().message);

    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(plain.value());
    } catch (const nlohmann::json::exception& e) {
        return Reject("not JSON", e.what());
    }
    auto kind = RemoteDocShape::Classify(doc);
    if (!kind)
        return Reject("wrong shape", kind.error().message);
    if (engine::Status s = RemoteDocShape::Check(kind.value(), doc); !s)
        return Reject("wrong shape", std::string("as ") + RemoteDocShape::KindName(kind.value()) +
                                         ": " + s.error().message);
    Verdict v;
    v.accepted = true;
    v.stage = RemoteDocShape::KindName(kind.value());
    v.lines = RemoteDocShape::Describe(kind.value(), doc);
    return v;
}

engine::Result<std::string> ConfigTool::EmbedHeader(std::string_view symbol,
                                                    std::string_view sourceName,
                                                    std::string_view plainJson,
                                                    BlowfishSimple& cipher) {
    if (!IsIdentifier(symbol))
        return engine::Error{"not a C++ name: " + std::string(symbol)};
    const nlohmann::json doc = nlohmann::json::parse(plainJson, nullptr, false);
    if (doc.is_discarded())
        return engine::Error{std::string(sourceName) + " is not valid JSON"};
    auto kind = RemoteDocShape::Classify(doc);
    if (!kind)
        return engine::Error{std::string(sourceName) + ": " + kind.error().message};
    if (engine::Status s = RemoteDocShape::Check(kind.value(), doc); !s)
        return engine::Error{std::string(sourceName) + ": " + s.error().message};
    auto sealed = cipher.Encrypt(plainJson);
    if (!sealed)
        return sealed.error();
    return "#pragma once\n// Enciphered from " + std::string(sourceName) +
           " by coinpusher-config embed; do not edit.\ninline constexpr const char " +
           std::string(symbol) + "[] = \"" + sealed.value() + "\";\n";
}

int ConfigTool::Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err) {
    auto parsed = Parse(args);
    if (!parsed) {
        err << "coinpusher-config: " << parsed.error().message << "\n" << Usage();
        return kBadUsage;
    }
    const Parsed& p = parsed.value();
    if (p.help) {
        out << Usage();
        return kOk;
    }
    std::size_t wanted = 0;
    if (p.command == "check")
        wanted = 1;
    else if (p.command == "embed")
        wanted = 3;
    else if (p.command != "encrypt" && p.command != "decrypt") {
        err << "coinpusher-config: "
            << (p.command.empty() ? "no command" : "unknown command " + p.command) << "\n"
            << Usage();
        return kBadUsage;
    }
    if (p.positional.size() != wanted) {
        err << "coinpusher-config: " << p.command << " takes " << wanted
            << (wanted == 1 ? " argument" : " arguments") << "\n"
            << Usage();
        return kBadUsage;
    }

    std::vector<std::string> problems;
    auto phrase = PassPhrase(p.settings, &problems);
    for (const std::string& problem : problems)
        err << "coinpusher-config: " << problem << "\n";
    if (!phrase) {
        err << "coinpusher-config: " << phrase.error().message << "\n";
        return kBadUsage;
    }
    BlowfishSimple cipher(phrase.value());
    if (!cipher.HasKey()) {
        err << "coinpusher-config: the cipher could not be set up\n";
        return kBadUsage;
    }

    if (p.command == "encrypt") {
        auto sealed = cipher.Encrypt(ReadAll(in));
        if (!sealed) {
            err << "coinpusher-config: cannot encipher: " << sealed.error().message << "\n";
            return kRejected;
        }
        out << sealed.value() << "\n";
        return kOk;
    }
    if (p.command == "decrypt") {
        auto plain = cipher.Decrypt(ReadAll(in));
        if (!plain) {
            err << "coinpusher-config: does not decipher: " << plain.error().message << "\n";
            return kRejected;
        }
        out << plain.value();
        return kOk;
    }
    if (p.command == "check") {
        const std::string& file = p.positional[0];
        auto text = ReadFile(file);
        if (!text) {
            err << "coinpusher-config: " << text.error().message << "\n";
            return kBadUsage;
        }
        const Verdict v = Check(text.value(), cipher);
        if (v.accepted) {
            out << file << ": " << v.stage << "\n";
            for (const std::string& line : v.lines)
                out << "  " << line << "\n";
            return kOk;
        }
        out << file << ": rejected: " << v.stage << "\n";
        for (const std::string& line : v.lines)
            out << "  " << line << "\n";
        return kRejected;
    }
    // embed
    const std::string& symbol = p.positional[0];
    const std::string& source = p.positional[1];
    const std::string& header = p.positional[2];
    auto text = ReadFile(source);
    if (!text) {
        err << "coinpusher-config: " << text.error().message << "\n";
        return kBadUsage;
    }
    auto made = EmbedHeader(symbol, std::filesystem::path(source).filename().string(), text.value(),
                            cipher);
    if (!made) {
        err << "coinpusher-config: " << made.error().message << "\n";
        return kRejected;
    }
    if (engine::Status s = WriteFile(header, made.value()); !s) {
        err << "coinpusher-config: " << s.error().message << "\n";
        return kRejected;
    }
    return kOk;
}
