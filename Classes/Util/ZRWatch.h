#pragma once
// A placeholder the client keeps for a stopwatch; it holds nothing and does nothing.

class ZRWatch {
public:
    ZRWatch() {}
    virtual ~ZRWatch() {}
};
