#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine::ui {

// Named animation states of the object it sits on, each made of tweens of
// that object's local position, rotation (Euler degrees), scale, colour (its
// Graphic) or alpha (its CanvasGroup, else its Graphic). Playing a state stops
// the one before where it stands; a state ends after its loops, or never when
// it loops without end. While the component is disabled nothing plays and
// what its states moved is back where it stood before the first of them;
// enabling it plays its default state again.
class StateAnimation : public Component {
public:
    enum class Property { Position, Rotation, Scale, Color, Alpha };

    // One property going to `to` (x, y, z for the vectors, all four for the
    // colour, x for the alpha) over `duration` seconds after `delay`, from
    // `from` when given, else from where it stands when the state starts.
    struct Track {
        Property property = Property::Scale;
        glm::vec4 to{1.f};
        float duration = 0.f;
        Ease ease = Ease::OutQuad;
        float delay = 0.f;
        std::optional<glm::vec4> from;
    };

    struct State {
        std::vector<Track> tracks;
        // 1 plays once; -1 loops without end.
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        // Driven by the real clock (pages over a paused board) or game time.
        bool realTime = true;
    };

    // Replaces any state of that name.
    void AddState(const std::string& name, State state);
    bool HasState(const std::string& name) const;
    // Starts the state from its first frame. Returns false, changing nothing,
    // for an unknown name or while the component is disabled.
    bool Play(const std::string& name);
    // Stops the running state where it stands; no end is reported.
    void Stop();
    // Jumps the running state to its end (reported); an endless loop stops.
    void Finish();

    // The state last played ("" before any), and whether it still runs.
    const std::string& current() const { return current_; }
    bool IsPlaying() const;

    // The state played when the component is enabled; none when empty.
    std::string defaultState;
    // Called with a state's name when it ends by itself or by Finish.
    std::function<void(const std::string&)> onEnd;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Tween MakeTween(const Track& track, bool realTime);

    std::map<std::string, State> states_;
    // What the states moved, as it stood before the first played.
    std::map<Property, glm::vec4> rest_;
    std::shared_ptr<glm::vec4> euler_ = std::make_shared<glm::vec4>(0.f);
    std::string current_;
    Tween running_;
};

}  // namespace engine::ui
