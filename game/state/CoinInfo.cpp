#include "game/state/CoinInfo.h"

#include <bit>
#include <cstdint>

#include "engine/core/JsonWriter.h"
#include "framework/JsonFields.h"

bool CoinInfo::SameStoredForm(const CoinInfo& o) const {
    // Comparing bits also makes a NaN equal to an identical NaN, which == would deny.
    auto same = [](float a, float b) {
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    };
    return Index == o.Index && same(PosX, o.PosX) && same(PosY, o.PosY) && same(PosZ, o.PosZ) &&
           same(RotationX, o.RotationX) && same(RotationY, o.RotationY) &&
           same(RotationZ, o.RotationZ) && same(Scale, o.Scale) && isCoinRo == o.isCoinRo &&
           isFriction == o.isFriction && Type == o.Type;
}

void CoinInfo::Write(engine::JsonWriter& w) const {
    w.BeginObject();
    w.Key("Type").String(Type);
    w.Key("Index").Int(Index);
    w.Key("PosX").Float(PosX);
    w.Key("PosY").Float(PosY);
    w.Key("PosZ").Float(PosZ);
    w.Key("RotationX").Float(RotationX);
    w.Key("RotationY").Float(RotationY);
    w.Key("RotationZ").Float(RotationZ);
    w.Key("Scale").Float(Scale);
    w.Key("isCoinRo").Bool(isCoinRo);
    w.Key("isFriction").Bool(isFriction);
    w.EndObject();
}

void CoinInfo::Read(arcade::JsonFields& f) {
    f.String("Type", Type);
    f.Int("Index", Index);
    f.Float("PosX", PosX);
    f.Float("PosY", PosY);
    f.Float("PosZ", PosZ);
    f.Float("RotationX", RotationX);
    f.Float("RotationY", RotationY);
    f.Float("RotationZ", RotationZ);
    f.Float("Scale", Scale);
    f.Bool("isCoinRo", isCoinRo);
    f.Bool("isFriction", isFriction);
}
