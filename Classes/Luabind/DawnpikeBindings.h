#pragma once
// Plugs the binding groups into the script host: the class bindings, the hand-written bindings
// and the protobuf module, registered by Prepare in that order into every new interpreter.
// The product's start-up (and every test that runs scripts with the bindings) calls it once
// before the script side starts.

class DawnpikeBindings {
public:
    static void Install();
};
