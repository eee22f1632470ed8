#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

// A list of listeners called in the order added, like a control's onClick.
// Listeners may add or remove listeners while it is being invoked; the
// changes apply from the next Invoke.
template <typename... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener. An empty function is ignored (id 0).
    int AddListener(Listener fn) {
        if (!fn)
            return 0;
        listeners_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        if (listeners_.empty())
            return;
        const std::vector<Entry> copy = listeners_;
        for (const Entry& e : copy)
            e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};

}  // namespace engine::ui
