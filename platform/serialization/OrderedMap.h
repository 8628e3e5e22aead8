#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kx {

// A map that keeps insertion order (record property tables are stored in that order). Most
// tables hold a handful of entries and are searched in place; from indexFrom entries on a hash
// index beside the entries keeps look-ups and inserts constant, so a table of n keys (a progress
// file can hold many thousands) reads in time about n.
template <typename K, typename V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;
    static constexpr size_t indexFrom = 16;

    // Replaces the value in place when the key exists, else appends.
    void set(const K& key, V value) {
        if (V* found = find(key))
            *found = std::move(value);
        else
            append(key, std::move(value));
    }
    // False (and nothing changed) when the key exists.
    bool add(const K& key, V value) {
        if (contains(key))
            return false;
        append(key, std::move(value));
        return true;
    }
    V* find(const K& key) {
        const size_t i = position(key);
        return i == npos ? nullptr : &entries_[i].second;
    }
    const V* find(const K& key) const { return const_cast<OrderedMap*>(this)->find(key); }
    bool contains(const K& key) const { return position(key) != npos; }
    // Later entries move up one place, so the index is laid anew.
    bool remove(const K& key) {
        const size_t i = position(key);
        if (i == npos)
            return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        reindex();
        return true;
    }
    void clear() {
        entries_.clear();
        index_.clear();
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const std::vector<Entry>& entries() const { return entries_; }
    bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

private:
    static constexpr size_t npos = static_cast<size_t>(-1);

    size_t position(const K& key) const {
        if (!index_.empty()) {
            const auto found = index_.find(key);
            return found == index_.end() ? npos : found->second;
        }
        const auto it =
            std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
        return it == entries_.end() ? npos : static_cast<size_t>(it - entries_.begin());
    }

    void append(const K& key, V value) {
        entries_.emplace_back(key, std::move(value));
        if (!index_.empty())
            index_.emplace(key, entries_.size() - 1);
        else if (entries_.size() >= indexFrom)
            reindex();
    }

    void reindex() {
        index_.clear();
        if (entries_.size() < indexFrom)
            return;
        index_.reserve(entries_.size());
        for (size_t i = 0; i < entries_.size(); ++i)
            index_.emplace(entries_[i].first, i);
    }

    std::vector<Entry> entries_;
    std::unordered_map<K, size_t> index_; // empty below indexFrom entries
};

} // namespace kx
