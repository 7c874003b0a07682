#pragma once
// An opaque holder of one pointer: how a behaviour-tree update hands a unit's slots to its tasks.

namespace PX {

class AnyData {
public:
    AnyData() = default;
    template <typename T>
    explicit AnyData(T* data) : m_data(data) {}

    template <typename T>
    void Set(T* data) { m_data = data; }
    // The pointer as stored; the caller knows what it put in.
    template <typename T>
    T* Get() const { return static_cast<T*>(m_data); }

private:
    void* m_data = nullptr;
};

} // namespace PX
