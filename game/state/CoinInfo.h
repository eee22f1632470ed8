#pragma once

#include <string>

namespace engine {
class JsonWriter;
}
namespace arcade {
class JsonFields;
}

// One piece on the tray as the save record keeps it.
struct CoinInfo {
    std::string Type;
    int Index = 0;
    float PosX = 0.f;
    float PosY = 0.f;
    float PosZ = 0.f;
    float RotationX = 0.f;
    float RotationY = 0.f;
    float RotationZ = 0.f;
    float Scale = 0.f;
    bool isCoinRo = false;
    bool isFriction = false;

    // Whether `other` is written as the same text (floats compared bit for
    // bit, so 0 and -0 differ).
    bool SameStoredForm(const CoinInfo& other) const;
    void Write(engine::JsonWriter& w) const;
    void Read(arcade::JsonFields& fields);
};
