#pragma once

#include <memory>
#include <string>

namespace engine::ui {
class Sprite;
}

// An emoji as a picture for an Image: a bitmap sprite of `size` square
// canvas units (its native size), drawn once by the interface's text engine
// and kept. When the emoji cannot be drawn (no colour font) the picture is a
// plain disc of that size, so a card never shows a hole.
class EmojiPicture {
public:
    static std::shared_ptr<const engine::ui::Sprite> Get(const std::string& emoji, int size);
};
