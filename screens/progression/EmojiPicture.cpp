/*
 * Turns an emoji into a sprite and keeps it in a table by emoji and size, so later requests share
 * the same object.
 */
#include "screens/progression/EmojiPicture.h"

#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UITextEngine.h"

std::shared_ptr<const engine::ui::Sprite> EmojiPicture::Get(const std::string& emoji, int size) {
    static std::map<std::pair<std::string, int>, std::shared_ptr<const engine::ui::Sprite>> made;
    // Size is part of the key: one emoji at 104 and at 220 makes two entries.
    const auto key = std::make_pair(emoji, size);
    if (auto it = made.find(key); it != made.end())
        return it->second;
    std::shared_ptr<const engine::ui::Sprite> sprite;
    auto image = engine::ui::UITextEngine::Get().RenderEmoji(emoji, size);
    if (image) {
        auto bitmap = engine::ui::Sprite::Bitmap(std::move(image).value());
        if (bitmap)
            sprite = std::move(bitmap).value();
    } else {
        engine::Log::Warning("picture " + emoji + " drawn as a disc: " + image.error().message);
    }
    if (!sprite)
        sprite = engine::ui::Sprite::Circle(static_cast<float>(size));
    // The disc is stored too, so a failed emoji is not tried again.
    made.emplace(key, sprite);
    return sprite;
}
