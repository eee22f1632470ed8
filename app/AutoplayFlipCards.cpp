#include "app/AutoplayFlipCards.h"

#include <vector>

#include "app/UiLocator.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRect.h"
#include "game/state/GameSession.h"
#include "screens/minigames/FlipCard.h"
#include "screens/minigames/FlipCardPanel.h"

namespace {

const engine::ui::UIRect* Pressable(const engine::Ref<engine::ui::Button>& b) {
    const engine::ui::UIRect* r = b ? b->rectTransform() : nullptr;
    if (!r || !b->IsInteractable() || !UiLocator::Visible(r) || !UiLocator::Interactable(r) ||
        !UiLocator::PressPoint(r))
        return nullptr;
    return r;
}

}  // namespace

const engine::ui::UIRect* AutoplayFlipCards::Choose(const FlipCardPanel& page, double roll) {
    if (!page.IsReady())
        return Pressable(page.btn_Play);
    if (const auto* back = Pressable(page.btn_Back))
        return back;
    if (const auto* open = Pressable(page.btn_Open))
        return open;
    if (page.OfferShown()) {
        const GameSession* mgr = GameSession::Existing();
        const int level = page.Level();
        const bool affordable =
            mgr && mgr->Info && level >= 0 && level < FlipCardPanel::kGrades &&
            mgr->Info->CashAmount >=
                static_cast<float>(FlipCardPanel::cash[static_cast<size_t>(level)]);
        if (affordable && roll < kPlayOnChance)
            if (const auto* on = Pressable(page.btn_PlayOn))
                return on;
        return Pressable(page.btn_Claim);
    }
    if (page.ClickCount() >= 3)
        return nullptr;
    std::vector<const engine::ui::UIRect*> down;
    for (size_t i = 0; i < page.Card.size(); ++i) {
        const auto& flip =
            i < page.ef_mesh_card.size() ? page.ef_mesh_card[i] : engine::Ref<FlipCard>();
        if (flip && flip->FaceUp())
            continue;
        if (const auto* card = Pressable(page.Card[i]))
            down.push_back(card);
    }
    if (down.empty())
        return nullptr;
    const size_t pick = static_cast<size_t>(roll * static_cast<double>(down.size()));
    return down[pick < down.size() ? pick : down.size() - 1];
}
