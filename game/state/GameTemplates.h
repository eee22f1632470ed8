#pragma once

// Registers every template of the resource folders "Prefabs/Game" and
// "Prefabs/View". Safe to call more than once (later calls replace).
class GameTemplates {
public:
    static void RegisterAll();
};
