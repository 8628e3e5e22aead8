#pragma once

#include <optional>
#include <unordered_map>

namespace kx {

// A map kept in both directions, so that either side finds the other at once. Each key and each
// value appears at most once. A refused add or remove changes neither side.
template <typename T1, typename T2>
class TwoWayMap {
public:
    // False, and nothing changes, when the key or the value is already present.
    bool add(const T1& key, const T2& value) {
        if (map1_.count(key) || map2_.count(value))
            return false;
        map1_.emplace(key, value);
        map2_.emplace(value, key);
        return true;
    }

    std::optional<T2> getByKey(const T1& key) const {
        auto it = map1_.find(key);
        return it == map1_.end() ? std::nullopt : std::optional<T2>(it->second);
    }
    std::optional<T1> getByValue(const T2& value) const {
        auto it = map2_.find(value);
        return it == map2_.end() ? std::nullopt : std::optional<T1>(it->second);
    }
    bool containsKey(const T1& key) const { return map1_.count(key) != 0; }
    bool containsValue(const T2& value) const { return map2_.count(value) != 0; }
    int count() const { return static_cast<int>(map1_.size()); }

    // False, and nothing changes, when absent.
    bool removeByKey(const T1& key) {
        auto it = map1_.find(key);
        if (it == map1_.end())
            return false;
        map2_.erase(it->second);
        map1_.erase(it);
        return true;
    }
    bool removeByValue(const T2& value) {
        auto it = map2_.find(value);
        if (it == map2_.end())
            return false;
        map1_.erase(it->second);
        map2_.erase(it);
        return true;
    }

    // The live tables, for reading.
    const std::unordered_map<T1, T2>& getMap1() const { return map1_; }
    const std::unordered_map<T2, T1>& getMap2() const { return map2_; }

private:
    std::unordered_map<T1, T2> map1_;
    std::unordered_map<T2, T1> map2_;
};

} // namespace kx
