#pragma once

// Sets up the receiving end of the native ad layer's notifications.
class NativeAdLayer {
public:
    // Creates the scene object "DravNativeSdkCallbacks" with a new callback
    // component. When another callback component already stands in the scene
    // it stays the one in use, and a warning says the second should go.
    static void init();
};
