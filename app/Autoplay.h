#pragma once

// Taps the tray at a steady rate, as a player would: presses at screen points
// above spread positions of the drop zone, cast through the board camera like
// any press.
class Autoplay {
public:
    explicit Autoplay(float interval = 0.35f) : interval_(interval) {}
    // Called once per frame after input is polled.
    void Step();
    int Taps() const { return taps_; }

private:
    float interval_;
    float untilNext_ = 0.f;
    bool pressed_ = false;
    int taps_ = 0;
};
