#pragma once

#include <functional>
#include <string>
#include <vector>

// One random table of the game as the odds page and the balance lab read it:
// what a draw can give, the share of draws the table promises for each, and
// the game's own draw function to check the promise against.
class OddsTable {
public:
    // A text for the page: a language key and its arguments, each literal or
    // itself a key to look up first.
    struct Arg {
        std::string value;
        bool isKey = false;
    };
    struct Text {
        std::string key;
        std::vector<Arg> args;
    };
    struct Outcome {
        // Plain English, for the lab's files.
        std::string label;
        Text text;
        // Share of draws that give it, 0 to 1.
        double promised = 0.0;
    };

    // A short stable identifier ("spin_wheel_coins") and an English title.
    std::string name;
    std::string title;
    Text heading;
    // How many outcomes one draw gives, all different (the prizes of a
    // chest). The shares are per outcome given, so they still add up to 1.
    int picks = 1;
    // How to read the table, for the page to say before it; no key for none.
    Text note;
    std::vector<Outcome> outcomes;
    // One draw through the game's own function on the shared generator;
    // appends the index of every outcome it gave.
    std::function<void(std::vector<int>&)> draw;

    // Adds `share` to the outcome labelled `label`, appending it (with
    // `text`) when there is none yet; returns its index.
    int Add(const std::string& label, const Text& text, double share);
    // The index of the outcome labelled `label`; -1 when there is none.
    int Find(const std::string& label) const;

    static Text Key(const std::string& key, std::vector<Arg> args = {});
};
