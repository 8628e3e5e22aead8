#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace kx {

// A small map that keeps insertion order (record property tables are stored in that order).
// Look-ups are linear: tables hold a handful of entries.
template <typename K, typename V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    // Replaces the value in place when the key exists, else appends.
    void set(const K& key, V value) {
        if (V* found = find(key))
            *found = std::move(value);
        else
            entries_.emplace_back(key, std::move(value));
    }
    // False (and nothing changed) when the key exists.
    bool add(const K& key, V value) {
        if (contains(key))
            return false;
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    V* find(const K& key) {
        auto it =
            std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
        return it == entries_.end() ? nullptr : &it->second;
    }
    const V* find(const K& key) const { return const_cast<OrderedMap*>(this)->find(key); }
    bool contains(const K& key) const { return find(key) != nullptr; }
    bool remove(const K& key) {
        auto it =
            std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
        if (it == entries_.end())
            return false;
        entries_.erase(it);
        return true;
    }
    void clear() { entries_.clear(); }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const std::vector<Entry>& entries() const { return entries_; }
    bool operator==(const OrderedMap&) const = default;

private:
    std::vector<Entry> entries_;
};

} // namespace kx
