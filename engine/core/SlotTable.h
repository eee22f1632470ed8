#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

namespace engine {

// Objects kept in reusable slots, for tables that hand out handles (a slot index and
// a generation). A slot's generation changes whenever its object goes, so a handle
// knows when its object is gone even after the slot holds another. Generations
// start at 1 and skip 0 when they wrap: a zeroed handle never names a live object.
// Freed slots are reused last-freed first.
//
// Acquire does not reset a reused slot's value: the owner sets what it needs.
// Storage is std::vector, or std::deque where growing must not move live values.
template <typename T, template <typename...> class Storage = std::vector>
class SlotTable {
public:
    // A slot for a new object: a freed one, or a new one at the end.
    uint32_t Acquire() {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(values_.size());
            values_.emplace_back();
            meta_.emplace_back();
        }
        meta_[index].live = true;
        return index;
    }

    // The object goes: the slot's handles go stale. The slot is not reused before Free.
    void Kill(uint32_t index) {
        assert(index < meta_.size() && "slot index out of range");
        Meta& m = meta_[index];
        assert(m.live && "killing a slot that holds no object");
        m.live = false;
        if (++m.generation == 0) {
            m.generation = 1;
        }
    }
    // A killed slot may hold a new object.
    void Free(uint32_t index) {
        assert(index < meta_.size() && !meta_[index].live && "freeing a live slot");
        free_.push_back(index);
    }
    void Release(uint32_t index) {
        Kill(index);
        Free(index);
    }

    // Whether the handle (index, generation) names the object now in its slot.
    bool IsLive(uint32_t index, uint32_t generation) const {
        return index < meta_.size() && meta_[index].live && meta_[index].generation == generation;
    }
    bool IsLive(uint32_t index) const { return index < meta_.size() && meta_[index].live; }
    // The object the handle names, or null when it is gone.
    T* Find(uint32_t index, uint32_t generation) {
        return IsLive(index, generation) ? &values_[index] : nullptr;
    }
    const T* Find(uint32_t index, uint32_t generation) const {
        return IsLive(index, generation) ? &values_[index] : nullptr;
    }

    uint32_t Generation(uint32_t index) const {
        assert(index < meta_.size() && "slot index out of range");
        return meta_[index].generation;
    }

    // Any slot by index, live or not; the index must be one the table handed out.
    T& operator[](uint32_t index) {
        assert(index < values_.size() && "slot index out of range");
        return values_[index];
    }
    const T& operator[](uint32_t index) const {
        assert(index < values_.size() && "slot index out of range");
        return values_[index];
    }

    // Every slot, live or not, in index order.
    std::size_t size() const { return values_.size(); }
    auto begin() { return values_.begin(); }
    auto end() { return values_.end(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

    // Drops every slot, for an owner that is going away (handles are not kept stale).
    void Clear() {
        values_.clear();
        meta_.clear();
        free_.clear();
    }

private:
    struct Meta {
        uint32_t generation = 1;
        bool live = false;
    };
    Storage<T> values_;
    std::vector<Meta> meta_;
    std::vector<uint32_t> free_;
};

}  // namespace engine
