/*
 * Feeds made-up SDL key events through the real window and checks what the engine's input state
 * reports. Events only count once PollEvents has drained the queue, and a press lasts until
 * EndFrame.
 */
#include <SDL.h>

#include "RenderFixture.h"
#include "engine/core/Input.h"

namespace {

// SDL copies the event into its queue, so the local one may go out of scope.
void Key(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

using WindowKeysTest = rendertest::RenderFixture;

}  // namespace

// Escape and the phone's back key reach the game as one back press per press.
TEST_F(WindowKeysTest, EscapeAndTheBackKeyBecomeOneBackPress) {
    engine::Input::Reset();
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Key(key, true);
        window->PollEvents();
        EXPECT_TRUE(engine::Input::GetBackDown()) << SDL_GetKeyName(key);
        engine::Input::EndFrame();
        EXPECT_FALSE(engine::Input::GetBackDown()) << "kept for one frame";
        // The auto-repeat and the release arrive in one poll, and neither may count as a new
        // press.
        Key(key, true, true);
        Key(key, false);
        window->PollEvents();
        EXPECT_FALSE(engine::Input::GetBackDown()) << "a held key does not repeat";
    }
    Key(SDLK_q, true);
    window->PollEvents();
    EXPECT_FALSE(engine::Input::GetBackDown());
    EXPECT_TRUE(engine::Input::GetKey('q'));
    // Q was never released, so clear it before another test reads the shared input state.
    engine::Input::Reset();
}
