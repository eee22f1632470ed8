#pragma once

#include <functional>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "framework/ViewPage.h"

namespace arcade {

// Whether a wired button plays the click sound, and before or after its action.
enum class Click { Silent, First, After };

// A press of `button` calls `act` (a member function or a callable taking the
// page) on `page` while the page lives; a missing button wires nothing.
template <class Page, class Act>
void WireButton(const engine::Ref<engine::ui::Button>& button, Page* page, Act act,
                Click click = Click::Silent) {
    engine::ui::Button* b = button.Get();
    if (!b)
        return;
    b->onClick.AddListener([self = engine::Ref<Page>(page), act, click] {
        if (click == Click::First)
            ViewPage::PlayClick();
        if (Page* p = self.Get())
            std::invoke(act, *p);
        if (click == Click::After)
            ViewPage::PlayClick();
    });
}

}  // namespace arcade
