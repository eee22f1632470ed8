#include "app/UiDump.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "app/UiLocator.h"
#include "engine/core/DateTime.h"
#include "engine/core/JsonWriter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/state/GameSession.h"

namespace {

// Widened before rounding, because a float rounded to 12.3 and then widened would carry stray
// digits.
double Tenths(float v) {
    return std::round(static_cast<double>(v) * 10.0) / 10.0;
}

}  // namespace

std::string UiDump::Json() {
    engine::JsonWriter w;
    w.BeginObject();
    w.Key("now").String(engine::DateTime::Now().ToRoundTripString());
    const GameSession* mgr = engine::World::Main().FindObjectOfType<GameSession>();
    if (const GameSave* info = mgr ? mgr->Info.get() : nullptr) {
        w.Key("coins").Int(info->CoinAmount);
        w.Key("cash").Double(static_cast<double>(info->CashAmount));
        w.Key("level").Int(info->Level);
        w.Key("tickets").BeginObject();
        w.Key("flip_card").Int(info->FlipCardCount);
        w.Key("scratch_card").Int(info->ScratchCardCount);
        w.Key("spin_wheel").Int(info->SpinWheelCount);
        w.EndObject();
    }
    w.Key("elements").BeginArray();
    for (const engine::ui::UIRect* r : UiLocator::VisibleElements()) {
        w.BeginObject();
        w.Key("path").String(UiLocator::PathOf(r));
        w.Key("name").String(r->gameObject()->name());
        const engine::ui::Rect ref = UiLocator::ScreenToReference(r->ScreenRect());
        w.Key("rect").BeginArray();
        w.Double(Tenths(ref.x)).Double(Tenths(ref.y));
        w.Double(Tenths(ref.width)).Double(Tenths(ref.height));
        w.EndArray();
        if (const auto* text = r->gameObject()->GetComponent<engine::ui::Text>())
            w.Key("text").String(text->text());
        w.Key("interactable").Bool(UiLocator::Interactable(r));
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return w.str();
}

engine::Status UiDump::Write(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return engine::Error{"cannot write " + path + ": " + std::strerror(errno)};
    out << Json() << '\n';
    // Closing flushes the buffer, so a full disk shows in the test below instead of going
    // unnoticed in the destructor.
    out.close();
    if (!out)
        return engine::Error{"cannot write " + path + ": the write did not complete"};
    return engine::Status::Ok();
}
