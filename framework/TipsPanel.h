#pragma once

#include <string>

#include "framework/ViewPage.h"

namespace arcade {

class Tips;

// The toast container. It never fades and never moves itself in its layer:
// its template's Layout alone puts toasts above the other pages, and its
// template is active so that the panel is on screen once created.
class TipsPanel : public ViewPage {
public:
    void Show() override {}
    void Hide() override {}
    void SetCanvasGroup() override {}
    // Toasts never stand in the way of the back key.
    bool OnBack() override { return false; }

    // A new rising toast with `tips`; several may rise at once. Null when the
    // toast template is not registered.
    Tips* OpenTips(const std::string& tips);
};

}  // namespace arcade
