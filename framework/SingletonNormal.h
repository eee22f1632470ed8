#pragma once

#include <memory>
#include <mutex>

namespace arcade {

// A plain-object singleton created on first access under a lock.
template <typename T>
class SingletonNormal {
public:
    static T& Instance() {
        if (!_instance) {
            std::lock_guard<std::mutex> lock(locker);
            if (!_instance)
                _instance = std::make_unique<T>();
        }
        return *_instance;
    }

    // Forgets the instance; the next access creates a new T.
    static void Des() {
        std::lock_guard<std::mutex> lock(locker);
        _instance.reset();
    }

private:
    static inline std::unique_ptr<T> _instance;
    static inline std::mutex locker;
};

}  // namespace arcade
