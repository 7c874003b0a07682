#pragma once
// A string-keyed map of retained objects, itself reference counted: the form a user object takes
// when several helpers must live as long as their owner.

#include "Ref.h"

#include <map>
#include <string>

namespace platform {

class Dictionary : public Ref {
public:
    static Dictionary* create();
    ~Dictionary() override;

    // Retains the object and releases the one it replaces; null removes the key.
    void setObject(Ref* object, const std::string& key);
    Ref* objectForKey(const std::string& key) const;
    void removeObjectForKey(const std::string& key);
    size_t count() const { return m_objects.size(); }

private:
    Dictionary() = default;
    std::map<std::string, Ref*> m_objects;
};

} // namespace platform
