#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kx {

// The listeners of one ad event. A listener may add or remove listeners (itself included) while
// being called: removed ones are not called again, added ones are first called next time.
template <typename... Args>
class AdListeners {
public:
    using Id = uint32_t;

    Id add(std::function<void(Args...)> listener) {
        entries_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }

    void remove(Id id) {
        for (Entry& e : entries_)
            if (e.id == id)
                e.listener = nullptr;
        if (depth_ == 0)
            compact();
    }

    void clear() {
        for (Entry& e : entries_)
            e.listener = nullptr;
        if (depth_ == 0)
            compact();
    }

    size_t size() const {
        return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                 [](const Entry& e) { return e.listener != nullptr; }));
    }

    void invoke(Args... args) {
        ++depth_;
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            // A copy: the listener may add entries (moving the vector) or remove itself.
            if (auto listener = entries_[i].listener)
                listener(args...);
        }
        if (--depth_ == 0)
            compact();
    }

private:
    struct Entry {
        Id id;
        std::function<void(Args...)> listener;
    };

    void compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.listener == nullptr; });
    }

    std::vector<Entry> entries_;
    Id lastId_ = 0;
    int depth_ = 0;
};

} // namespace kx
