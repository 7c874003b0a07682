#pragma once
// The unit ids one cast has marked (hit, given its first-hit buffs), as a sorted set. A cast
// marks a handful of units, and every cast starts with empty marks, so the first kInline ids
// live inside the set itself and only a cast that marks more moves them to the heap (nothing is
// ever dropped). Iterates in ascending id order, as std::set does; inserting invalidates
// iterators, so nothing may be inserted while the ids are walked.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

class CastIdSet {
public:
    static constexpr size_t kInline = 16;
    using const_iterator = const uint32_t*;

    CastIdSet() = default;
    CastIdSet(std::initializer_list<uint32_t> ids) { *this = ids; }
    CastIdSet& operator=(std::initializer_list<uint32_t> ids)
    {
        clear();
        for (uint32_t id : ids)
            insert(id);
        return *this;
    }

    // Where the id is, and whether it was inserted (false: it was there already).
    std::pair<const_iterator, bool> insert(uint32_t id)
    {
        const uint32_t* at = std::lower_bound(begin(), end(), id);
        if (at != end() && *at == id)
            return {at, false};
        const size_t index = size_t(at - begin());
        if (!m_onHeap && m_size < kInline) {
            std::copy_backward(m_inline + index, m_inline + m_size, m_inline + m_size + 1);
            m_inline[index] = id;
            ++m_size;
            return {m_inline + index, true};
        }
        if (!m_onHeap) {
            m_heap.assign(m_inline, m_inline + m_size);
            m_onHeap = true;
        }
        m_heap.insert(m_heap.begin() + std::ptrdiff_t(index), id);
        ++m_size;
        return {m_heap.data() + index, true};
    }
    size_t count(uint32_t id) const { return std::binary_search(begin(), end(), id) ? 1u : 0u; }
    // Empties the set; ids moved to the heap keep its room for the next cast of this record.
    void clear()
    {
        m_heap.clear();
        m_size = 0;
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const_iterator begin() const { return m_onHeap ? m_heap.data() : m_inline; }
    const_iterator end() const { return begin() + m_size; }

    friend bool operator==(const CastIdSet& a, const CastIdSet& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator!=(const CastIdSet& a, const CastIdSet& b) { return !(a == b); }

private:
    uint32_t m_inline[kInline] = {};
    std::vector<uint32_t> m_heap; // the ids once more than kInline were marked
    size_t m_size = 0;
    bool m_onHeap = false;
};
