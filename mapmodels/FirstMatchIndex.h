#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

class TElement;

namespace mapmodels {

/**
 * The elements of one child list by a key, answering what a scan of the list in order would: the first element
 * with the key that also passes a test. Each element keeps the stamp it got when filed; stamps grow in list
 * order, so among the elements of one key the smallest stamp is the first in the list. Removing an element or
 * changing its key keeps the others' stamps, which stay in list order; anything that reorders the list must build
 * the index again.
 *
 * An element listed twice is filed once (at its first place) and counted, so it leaves the index with its last
 * occurrence. `Buckets` is the map from keys to their elements (an ordered map where the caller needs the keys
 * in order).
 */
template <class Key, class Buckets = std::unordered_map<Key, std::vector<std::pair<TElement*, std::uint64_t>>>>
class FirstMatchIndex
{
public:
    void Clear()
    {
        m_entries.clear();
        m_buckets.clear();
        m_nextStamp = 0;
    }

    /// Files the element behind every element filed so far.
    void Append(TElement* element, const Key& key)
    {
        auto [entry, added] = m_entries.try_emplace(element, Entry{key, m_nextStamp, 0});
        ++entry->second.count;
        if (added)
            m_buckets[key].emplace_back(element, m_nextStamp++);
    }

    /// Takes one occurrence of the element out; the element leaves the index with its last one.
    void Remove(const TElement* element)
    {
        auto entry = m_entries.find(element);
        if (entry == m_entries.end() || --entry->second.count > 0)
            return;
        Unfile(element, entry->second.key);
        m_entries.erase(entry);
    }

    /// Files the element under a new key, keeping its place in list order.
    void Rekey(TElement* element, const Key& key)
    {
        auto entry = m_entries.find(element);
        if (entry == m_entries.end() || entry->second.key == key)
            return;
        Unfile(element, entry->second.key);
        entry->second.key = key;
        auto& bucket = m_buckets[key];
        const auto place = std::upper_bound(bucket.begin(), bucket.end(), entry->second.stamp,
                                            [](std::uint64_t stamp, const auto& item) { return stamp < item.second; });
        bucket.emplace(place, element, entry->second.stamp);
    }

    /// The first element in list order with the key for which `accept` answers true; null when none.
    template <class Accept> TElement* First(const Key& key, Accept accept) const
    {
        auto bucket = m_buckets.find(key);
        if (bucket == m_buckets.end())
            return nullptr;
        // Buckets are kept in stamp order, so the first accepted element is the first in the list.
        for (const auto& [element, stamp] : bucket->second)
            if (accept(element))
                return element;
        return nullptr;
    }

    TElement* First(const Key& key) const
    {
        return First(key, [](TElement*) { return true; });
    }

    const Buckets& Keys() const { return m_buckets; }

private:
    struct Entry
    {
        Key key;
        std::uint64_t stamp;
        int count;
    };

    void Unfile(const TElement* element, const Key& key)
    {
        auto bucket = m_buckets.find(key);
        if (bucket == m_buckets.end())
            return;
        auto& items = bucket->second;
        auto item = std::find_if(items.begin(), items.end(), [&](const auto& each) { return each.first == element; });
        if (item != items.end())
            items.erase(item);
        if (items.empty())
            m_buckets.erase(bucket);
    }

    std::unordered_map<const TElement*, Entry> m_entries;
    Buckets m_buckets;
    std::uint64_t m_nextStamp = 0;
};

} // namespace mapmodels

namespace mapmodels {

/**
 * Tells whether an index over an entity's children still follows the child list: it does from the moment it was
 * built until the list changes by a path the index did not follow (the list's version moved on without `Followed`).
 */
class ListFollower
{
public:
    template <class List> bool Current(const List& list) const
    {
        return m_built && m_version == list.ChildListVersion();
    }
    /// The index has been built, or has followed the list's latest change.
    template <class List> void Followed(const List& list)
    {
        m_built = true;
        m_version = list.ChildListVersion();
    }
    void Invalidate() { m_built = false; }

    /**
     * Runs `change` (an addition to or removal from `list`) and, when the index followed the list before and the
     * list's length changed, `follow` (the same change made to the index); the index then follows the list again.
     */
    template <class List, class Change, class Follow> void Track(List& list, Change change, Follow follow)
    {
        const bool current = Current(list);
        const int count = list.ElementsCount();
        change();
        if (!current)
            return;
        if (list.ElementsCount() != count)
            follow();
        Followed(list);
    }

private:
    bool m_built = false;
    std::uint64_t m_version = 0;
};

} // namespace mapmodels

namespace mapmodels {

/**
 * The children of class T of one entity by their number (`Number` reads it), answering what a scan of the children
 * in order would. The index follows additions and removals made through `Added` and `Removed` and renumberings
 * told to `Renumbered`; any other change of the child list makes the next look-up build it again.
 */
template <class T, auto Number> class NumberedChildren
{
public:
    /// Runs `add` (which adds `element` to `list`) and files the element when it is a T.
    template <class List, class Add> void Added(List& list, TElement* element, Add add)
    {
        m_follower.Track(list, add, [&] {
            if (auto* child = dynamic_cast<T*>(element))
                m_index.Append(child, (child->*Number)());
        });
    }
    /// Runs `remove` (which takes `element` out of `list`) and unfiles the element.
    template <class List, class Remove> void Removed(List& list, TElement* element, Remove remove)
    {
        m_follower.Track(list, remove, [&] { m_index.Remove(element); });
    }
    template <class List> void Renumbered(const List& list, T* child)
    {
        if (m_follower.Current(list))
            m_index.Rekey(child, (child->*Number)());
    }
    /// The first child of the list in order with the number; none when missing.
    template <class List> T* First(const List& list, std::int32_t number)
    {
        if (!m_follower.Current(list))
        {
            m_index.Clear();
            for (int i = 0; i < list.ElementsCount(); ++i)
                if (auto* child = dynamic_cast<T*>(list.Get(i)))
                    m_index.Append(child, (child->*Number)());
            m_follower.Followed(list);
        }
        return static_cast<T*>(m_index.First(number));
    }

private:
    FirstMatchIndex<std::int32_t> m_index;
    ListFollower m_follower;
};

} // namespace mapmodels
