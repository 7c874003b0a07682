#pragma once
// Reusable scratch vectors for searches that run every few frames (target lists of hits, buffs
// and link skills). A search can start another before it ends (a hit kills a unit whose death
// casts a buff that searches again), so the vectors form a stack: each lease takes the next one
// and gives it back when it goes out of scope. The vectors keep their capacity, so once a battle
// has reached its deepest nesting and longest lists no search allocates.

#include <cstddef>
#include <memory>
#include <vector>

template <typename T>
class ScratchVectorStack {
public:
    // One vector of the stack, empty when leased, for the lease's scope.
    class Lease {
    public:
        explicit Lease(ScratchVectorStack& stack) : m_stack(stack), m_vector(stack.Acquire()) {}
        ~Lease() { m_stack.Release(); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        std::vector<T>& operator*() const { return m_vector; }
        std::vector<T>* operator->() const { return &m_vector; }

    private:
        ScratchVectorStack& m_stack;
        std::vector<T>& m_vector;
    };

    ScratchVectorStack() = default;
    ScratchVectorStack(const ScratchVectorStack&) = delete;
    ScratchVectorStack& operator=(const ScratchVectorStack&) = delete;

    // Leases out now; for tests.
    size_t GetDepth() const { return m_depth; }

private:
    std::vector<T>& Acquire()
    {
        // Each vector lives in its own allocation: growing the stack never moves a leased one.
        if (m_depth == m_vectors.size())
            m_vectors.push_back(std::make_unique<std::vector<T>>());
        std::vector<T>& vector = *m_vectors[m_depth++];
        vector.clear();
        return vector;
    }
    void Release() { --m_depth; }

    std::vector<std::unique_ptr<std::vector<T>>> m_vectors;
    size_t m_depth = 0;
};
