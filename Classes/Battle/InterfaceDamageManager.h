#pragma once
// Resolves every hit and heal of one battle map and keeps each unit's fight attributes. This
// declares the operations the map calls; the damage rules grow around them.

class InterfaceDamageManager {
public:
    virtual ~InterfaceDamageManager();

    // The battle's weather changed; units the weather affects get its attribute share. Virtual so
    // that a map can be driven without registered units; the default does nothing.
    virtual void ChangerWeather(int weatherId);
};
