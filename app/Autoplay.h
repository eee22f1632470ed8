#pragma once

// Taps the tray at a steady rate, as a player would: presses at screen points
// above spread positions of the drop zone, cast through the board camera like
// any press. Before that it answers the first-run guide as a player would:
// the welcome tip's button, then the received-coins page's collect button.
class Autoplay {
public:
    explicit Autoplay(float interval = 0.35f) : interval_(interval) {}
    // Called once per frame after input is polled. Without `mayPress` it
    // only finishes its own press (another driver has the pointer).
    void Step(bool mayPress = true);
    // A press of the autoplay is down.
    bool Pressing() const { return pressed_; }
    int Taps() const { return taps_; }
    int GuidePresses() const { return guidePresses_; }

private:
    // Presses a first-run button on screen, if one is waiting; true if it did.
    bool PressGuideButton();

    float interval_;
    float untilNext_ = 0.f;
    bool pressed_ = false;
    int taps_ = 0;
    int guidePresses_ = 0;
};
