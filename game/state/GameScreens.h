#pragma once

#include <functional>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// What the game asks of whatever shows it. The game never names a page: it
// calls these, and the pages (screens/) implement them; the app installs
// that implementation. Without one installed the game runs with none: every
// request does nothing and flights land after their time unseen.
class GameScreens {
public:
    virtual ~GameScreens() = default;

    // The installed screens, or the ones that show nothing.
    static GameScreens& Get();
    // Installs `screens` (not owned; null for none). The caller uninstalls
    // before `screens` goes.
    static void Install(GameScreens* screens);

    // The interface's templates are registered (every page, the UI root).
    virtual void RegisterTemplates() {}
    // The boot scene: the loading page's look from the first frame.
    virtual void BootSplash() {}
    // The game scene: the UI root, its overlay and the offer bubble.
    virtual void CreateSceneUI() {}

    // The record is loaded: the counters show it and the preload page runs;
    // when its bar is done it starts the game.
    virtual void Loaded() {}
    // The game starts: the pages that follow its state are made.
    virtual void Starting() {}
    // The board is laid: the first-run guide where the player is in it.
    virtual void BoardLaid() {}
    // Bonus games the last run left unpaid or unfinished are settled.
    virtual void SettleBonusGames() {}
    // The coins stored while the player was away are offered.
    virtual void OfferOfflineCoins() {}
    // A level was gained; its bonus is owed.
    virtual void LevelUp() {}
    // A spend the cash cannot cover.
    virtual void Bankrupt() {}
    // The slot machine's last spin won nothing: another is offered.
    virtual void SlotAgain() {}
    // A flip-card chip was won: its game opens unless it is open already.
    virtual void OpenFlipCards() {}
    // A quest item of collection `collection`, piece `piece`, was won.
    virtual void QuestItemWon(int collection, int piece) {
        (void)collection;
        (void)piece;
    }
    // A tap the coins could not pay for.
    virtual void OutOfCoins() {}
    // The first tap of the guide's tap step.
    virtual void GuideTapped() {}

    // The coin regeneration's countdown: shown (below 30 coins) or not, and
    // its text.
    virtual void ShowRegenTime(bool shown) { (void)shown; }
    virtual void RegenTimeText(const std::string& text) { (void)text; }
    // The prop ring's fill (0 to 1), the prop chosen (-1 for none), and a
    // prop of `index` added to the stock.
    virtual void PropProgress(float value) { (void)value; }
    virtual void PropChosen(int index) { (void)index; }
    virtual void PropAdded(int index) { (void)index; }

    // Where on-screen effects and flying chips live; null for none.
    virtual engine::Transform* FlightParent() { return nullptr; }
    // Flies a `chip` from the board position `origin` to its counter;
    // `landed` runs when it arrives. With no screens nothing is seen, and
    // `landed` runs after a flight's time all the same: a win is booked when
    // it lands, whoever watches.
    virtual void Fly(const std::string& chip, const glm::vec3& origin,
                     std::function<void()> landed);
    static constexpr float kFlightSeconds = 1.5f;
    // Dresses an effect template's root as shown on the HUD: an emoji, a
    // `word` (its text by `key`), a glow of `size`, out for `seconds`.
    virtual void DressEffect(engine::GameObject& root, const std::string& emoji,
                             const std::string& word, const std::string& key, glm::vec4 glow,
                             float size, float seconds, bool keepClear) {
        (void)root;
        (void)emoji;
        (void)word;
        (void)key;
        (void)glow;
        (void)size;
        (void)seconds;
        (void)keepClear;
    }
};
