#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

class BlowfishSimple;

// The operator tool behind coinpusher-config: enciphers and deciphers the
// remote configuration files with the game's pass phrase, judges a document
// and builds the enciphered resources built into the game.
class ConfigTool {
public:
    static constexpr int kOk = 0;
    static constexpr int kRejected = 1;
    static constexpr int kBadUsage = 2;

    // What `check` found: the kind and contents, or why it is rejected.
    struct Verdict {
        bool accepted = false;
        // One of "not Base64", "does not decipher", "not JSON", "wrong shape"
        // when rejected; the document's kind when accepted.
        std::string stage;
        // Why it was rejected, or what it holds (one line each).
        std::vector<std::string> lines;
    };

    // Runs one command line (without the program name); returns the exit
    // code. Results go to `out`, problems to `err`; the pass phrase never
    // appears in either.
    static int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

    // The pass phrase of a settings file, or of the shipped defaults when
    // `settingsPath` is empty. Error when the file cannot be read or parsed,
    // or the phrase is empty; `problems` gets the file's rejected keys.
    static engine::Result<std::string> PassPhrase(const std::string& settingsPath,
                                                  std::vector<std::string>* problems);

    // Judges an enciphered document: Base64, deciphering, JSON, then shape.
    static Verdict Check(std::string_view cipherText, BlowfishSimple& cipher);

    // A C++ header declaring `symbol` as the cipher text of `plainJson`, which
    // must pass the shape check. Error for a bad symbol, document or cipher.
    static engine::Result<std::string> EmbedHeader(std::string_view symbol,
                                                   std::string_view sourceName,
                                                   std::string_view plainJson,
                                                   BlowfishSimple& cipher);

    static std::string Usage();
};
