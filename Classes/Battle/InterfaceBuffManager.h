#pragma once
// Adds, stacks, times and applies the buffs of the units of one battle map.

class InterfaceBuffManager {
public:
    virtual ~InterfaceBuffManager();
};
