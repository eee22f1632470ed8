#include "framework/TipsPanel.h"

#include "framework/PoolMgr.h"
#include "framework/Tips.h"

namespace arcade {

Tips* TipsPanel::OpenTips(const std::string& tips) {
    auto* item =
        dynamic_cast<Tips*>(PoolMgr::GetPoolPre(engine::ClassNameOf<Tips>(), transform(), true));
    if (item)
        item->SetTipsText(tips);
    return item;
}

}  // namespace arcade
