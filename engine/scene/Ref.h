#pragma once

#include <memory>

namespace engine {

// A weak reference to a scene object or component: Get() returns null once
// the object has been destroyed. This is how game code keeps hold of things
// the scene owns.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object && !object->IsDestroyed()) {
            life_ = object->LifeToken();
            ptr_ = object;
        }
    }
    template <typename U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    // Precondition: the object is alive.
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }

private:
    std::weak_ptr<const void> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
