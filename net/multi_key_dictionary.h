#pragma once
// A map from a first key to inner maps from a second key to a value.
#include <map>

namespace IO {

template <class K1, class K2, class V>
class MultiKeyDictionary {
public:
    // The inner map of key1, made empty first when there is none.
    std::map<K2, V>& operator[](const K1& key1) { return maps_[key1]; }
    // Never makes an inner map.
    bool ContainsKey(const K1& key1, const K2& key2) const {
        auto it = maps_.find(key1);
        return it != maps_.end() && it->second.contains(key2);
    }
    std::size_t Count() const { return maps_.size(); }

private:
    std::map<K1, std::map<K2, V>> maps_;
};

}  // namespace IO
