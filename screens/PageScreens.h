#pragma once

#include "game/state/GameScreens.h"

// The game's screens as the pages show them.
class PageScreens final : public GameScreens {
public:
    void RegisterTemplates() override;
    void BootSplash() override;
    void CreateSceneUI() override;
    void Loaded() override;
    void Starting() override;
    void BoardLaid() override;
    void SettleBonusGames() override;
    void OfferOfflineCoins() override;
    void LevelUp() override;
    void Bankrupt() override;
    void SlotAgain() override;
    void OpenFlipCards() override;
    void QuestItemWon(int collection, int piece) override;
    void OutOfCoins() override;
    void GuideTapped() override;
    void ShowRegenTime(bool shown) override;
    void RegenTimeText(const std::string& text) override;
    void PropProgress(float value) override;
    void PropChosen(int index) override;
    void PropAdded(int index) override;
    engine::Transform* FlightParent() override;
    void Fly(const std::string& chip, const glm::vec3& origin,
             std::function<void()> landed) override;
    void DressEffect(engine::GameObject& root, const std::string& emoji, const std::string& word,
                     const std::string& key, glm::vec4 glow, float size, float seconds,
                     bool keepClear) override;

    // The process's pages, installed as the game's screens until Uninstall.
    static void Install();
    static void Uninstall();
};
