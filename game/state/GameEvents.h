#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One kind of happening and whoever listens for it. A listener is heard until
// the Subscription it was given goes (or is reset), so a page torn down stops
// listening without having to remember to; a subscription that outlives its
// publisher does nothing when it goes.
template <class... Args>
class Publisher {
    struct Listener {
        uint64_t id;
        std::shared_ptr<const std::function<void(Args...)>> call;
    };
    struct Listeners {
        std::vector<Listener> list;
        uint64_t next = 1;
        bool Has(uint64_t id) const {
            return std::any_of(list.begin(), list.end(),
                               [id](const Listener& l) { return l.id == id; });
        }
    };

public:
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept
            : listeners_(std::move(other.listeners_)), id_(std::exchange(other.id_, 0)) {}
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                Reset();
                listeners_ = std::move(other.listeners_);
                id_ = std::exchange(other.id_, 0);
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { Reset(); }

        // Stops listening; nothing when already stopped or the publisher is gone.
        void Reset() {
            if (std::shared_ptr<Listeners> l = listeners_.lock())
                std::erase_if(l->list, [this](const Listener& x) { return x.id == id_; });
            listeners_.reset();
            id_ = 0;
        }
        // Still heard: subscribed, not reset, and the publisher still there.
        bool Active() const {
            const std::shared_ptr<Listeners> l = listeners_.lock();
            return l && l->Has(id_);
        }

    private:
        friend class Publisher;
        Subscription(std::weak_ptr<Listeners> listeners, uint64_t id)
            : listeners_(std::move(listeners)), id_(id) {}

        std::weak_ptr<Listeners> listeners_;
        uint64_t id_ = 0;
    };

    Publisher() = default;
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> call) {
        const uint64_t id = listeners_->next++;
        listeners_->list.push_back(
            {id, std::make_shared<const std::function<void(Args...)>>(std::move(call))});
        return Subscription(listeners_, id);
    }

    // Calls the listeners in the order they subscribed. One that subscribes
    // during the call is heard from the next publish on; one that goes during
    // it is not called.
    void Publish(const Args&... args) const {
        const std::shared_ptr<Listeners> keep = listeners_;
        const std::vector<Listener> now = keep->list;
        for (const Listener& l : now)
            if (keep->Has(l.id) && *l.call)
                (*l.call)(args...);
    }

    size_t Listening() const { return listeners_->list.size(); }

private:
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

// What the running game tells whoever shows it. The game publishes; pages
// subscribe and keep the subscription as long as they show the value.
struct GameEvents {
    using Subscription = Publisher<>::Subscription;

    // The balance a counter shows changed: coins, cash, the scratch-card and
    // spin-wheel tickets, the level or its experience.
    Publisher<> coinsChanged;
    Publisher<> cashChanged;
    Publisher<> ticketsChanged;
    Publisher<> levelChanged;
    // The daily quest changed: a new one drawn, or progress counted.
    Publisher<> questChanged;

    // The events of the game process.
    static GameEvents& Main() {
        static GameEvents events;
        return events;
    }
};
