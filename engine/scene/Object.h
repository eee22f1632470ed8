#pragma once

#include <memory>

namespace engine {

// Base of everything the scene owns. Its life token expires the moment the
// object is destroyed, which is how references and tweens notice.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<const void> LifeToken() const { return life_; }
    bool IsDestroyed() const { return !life_; }

protected:
    void ExpireLife() { life_.reset(); }

private:
    std::shared_ptr<const char> life_ = std::make_shared<const char>('\0');
};

}  // namespace engine
