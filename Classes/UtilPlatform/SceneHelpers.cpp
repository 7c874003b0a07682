#include "SceneHelpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

float RotationByPoints(const platform::Vec2& v)
{
    float length = v.length();
    if (!(length > 0.0f) || !std::isfinite(length))
        return 0.0f;
    // Rounding can push the ratio just past 1 for near-axis vectors, where acos has no value.
    float cosine = std::min(1.0f, std::max(-1.0f, v.y / length));
    float a = std::acos(cosine) * 57.29578f;
    if (v.x <= 0.0f)
        a = 360.0f - a;
    if (a >= 360.0f)
        a -= 360.0f;
    return a;
}

platform::Node* seekChildByName(platform::Node* node, const std::string& name)
{
    // An explicit stack keeps a deep tree from exhausting the call stack.
    std::vector<platform::Node*> pending;
    if (node != nullptr)
        pending.push_back(node);
    while (!pending.empty()) {
        platform::Node* current = pending.back();
        pending.pop_back();
        if (current->getName() == name)
            return current;
        const auto& children = current->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
    return nullptr;
}
