#pragma once
// The visual of one magic show: a skeleton on the client, an event timeline in the headless map.
// The show owns it and deletes it with itself.

class InterfaceBaseMagicSprite {
public:
    virtual ~InterfaceBaseMagicSprite();
    virtual void SetVisible(bool /*visible*/) {}
};
