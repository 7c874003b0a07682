#include "Dictionary.h"

namespace platform {

Dictionary* Dictionary::create()
{
    Dictionary* dictionary = new Dictionary();
    dictionary->autorelease();
    return dictionary;
}

Dictionary::~Dictionary()
{
    std::map<std::string, Ref*> objects;
    objects.swap(m_objects);
    for (auto& entry : objects)
        entry.second->release();
}

void Dictionary::setObject(Ref* object, const std::string& key)
{
    if (object == nullptr) {
        removeObjectForKey(key);
        return;
    }
    object->retain();
    auto it = m_objects.find(key);
    if (it == m_objects.end()) {
        m_objects.emplace(key, object);
        return;
    }
    Ref* old = it->second;
    it->second = object;
    old->release();
}

Ref* Dictionary::objectForKey(const std::string& key) const
{
    auto it = m_objects.find(key);
    return it == m_objects.end() ? nullptr : it->second;
}

void Dictionary::removeObjectForKey(const std::string& key)
{
    auto it = m_objects.find(key);
    if (it == m_objects.end())
        return;
    Ref* old = it->second;
    m_objects.erase(it);
    old->release();
}

} // namespace platform
