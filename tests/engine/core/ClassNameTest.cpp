#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ClassName.h"

namespace {

using engine::StoredName;

TEST(ClassNameTest, RenamedIdentifiersReadAsTheirStoredNames) {
    const std::vector<StoredName> rows = {
        {"TrayPiece", "Vo_Coin"}, {"TraySpawner", "Vo_CreateGold"}, {"arcade", "Zorl"}};
    struct Case {
        const char* cxx;
        const char* stored;
    };
    const Case cases[] = {
        {"TrayPiece", "Vo_Coin"},
        {"arcade.TipsPanel", "Zorl.TipsPanel"},
        {"arcade.GameMgr<TraySpawner>", "Zorl.GameMgr<Vo_CreateGold>"},
        {"(anonymous namespace).TrayPiece", "(anonymous namespace).Vo_Coin"},
        // Only whole identifiers: a longer name that starts alike keeps its own.
        {"TrayPieces", "TrayPieces"},
        {"MyTrayPiece", "MyTrayPiece"},
        {"engine.Array<TrayPiece, 3>", "engine.Array<Vo_Coin, 3>"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::detail::ApplyStoredNames(c.cxx, rows), c.stored) << c.cxx;
}

TEST(ClassNameTest, UnsoundTablesAreNamed) {
    struct Case {
        const char* what;
        std::vector<StoredName> rows;
        const char* fault;  // a part of the message, or empty when sound
    };
    const std::vector<Case> cases = {
        {"sound", {{"Alpha", "Vo_Alpha"}, {"Beta", "Vo_Beta"}}, ""},
        {"two classes, one stored name",
         {{"Alpha", "Vo_Same"}, {"Beta", "Vo_Same"}},
         "two classes are stored under one name: Vo_Same"},
        {"renamed to another's old name",
         {{"Alpha", "Beta"}, {"Beta", "Vo_Beta"}},
         "a stored name is also a C++ name: Beta"},
        {"one class twice", {{"Alpha", "Vo_A"}, {"Alpha", "Vo_B"}}, "given twice: Alpha"},
        {"out of order", {{"Beta", "Vo_B"}, {"Alpha", "Vo_A"}}, "not sorted"},
        {"empty stored name", {{"Alpha", ""}}, "empty name"},
    };
    for (const Case& c : cases) {
        const std::string fault = engine::detail::StoredNamesFault(c.rows);
        if (std::string(c.fault).empty())
            EXPECT_EQ(fault, "") << c.what;
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
    EXPECT_EQ(engine::detail::StoredNamesFault(engine::StoredNames()), "");
}

// Every renamed name reads back as stored: the game's own table applied to
// its own C++ names gives each row's stored name, and no stored name is
// renamed again.
TEST(ClassNameTest, TheGamesTableMapsEachRowToItsStoredName) {
    for (const StoredName& row : engine::StoredNames()) {
        EXPECT_EQ(engine::detail::ApplyStoredNames(row.cxx, engine::StoredNames()), row.stored);
        EXPECT_EQ(engine::detail::ApplyStoredNames(row.stored, engine::StoredNames()), row.stored);
    }
}

}  // namespace
