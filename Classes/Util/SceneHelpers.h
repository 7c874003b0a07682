#pragma once
// Small scene helpers: the heading of a vector and the search of a node tree by name.

#include "Node.h"
#include "Vec2.h"

#include <string>

// Degrees clockwise from the positive y axis, in [0, 360); the zero vector gives 0.
float RotationByPoints(const platform::Vec2& v);

// The node itself when it has the name, else the first match of a depth-first search of its
// children in child order; null when there is none or node is null.
platform::Node* seekChildByName(platform::Node* node, const std::string& name);
