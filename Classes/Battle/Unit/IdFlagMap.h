#pragma once
// A mark of one byte per unit id, kept as a vector sorted by id. The marks of the current action
// and attack are filled on every hit and cleared on every new action: a tree would allocate a
// node per insert, the vector keeps its capacity across clears. Iterates in ascending id order,
// as std::map does, with the same lookups; inserting invalidates iterators, so nothing may be
// inserted while the marks are walked.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class IdFlagMap {
public:
    using value_type = std::pair<uint32_t, uint8_t>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    // The mark of that id, inserted as 0 when missing.
    uint8_t& operator[](uint32_t id)
    {
        auto it = LowerBound(id);
        if (it == m_entries.end() || it->first != id)
            it = m_entries.insert(it, value_type(id, 0));
        return it->second;
    }
    iterator find(uint32_t id)
    {
        auto it = LowerBound(id);
        return it != m_entries.end() && it->first == id ? it : m_entries.end();
    }
    const_iterator find(uint32_t id) const
    {
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id, KeyLess);
        return it != m_entries.end() && it->first == id ? it : m_entries.end();
    }
    size_t count(uint32_t id) const { return find(id) == end() ? 0u : 1u; }
    // Removes the id's mark; answers how many were removed (0 or 1).
    size_t erase(uint32_t id)
    {
        auto it = find(id);
        if (it == m_entries.end())
            return 0;
        m_entries.erase(it);
        return 1;
    }
    // Keeps the capacity.
    void clear() { m_entries.clear(); }
    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    static bool KeyLess(const value_type& entry, uint32_t id) { return entry.first < id; }
    iterator LowerBound(uint32_t id) { return std::lower_bound(m_entries.begin(), m_entries.end(), id, KeyLess); }

    std::vector<value_type> m_entries;
};
