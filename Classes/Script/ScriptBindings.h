#pragma once
// The seam through which the binding libraries register themselves. Prepare registers the three
// groups into every new interpreter, always in this order: the generated class bindings, the
// hand-written bindings, the protobuf module. A group whose library is not linked in is skipped
// with a log line. The product's start-up sets the registrars before the script side starts.

struct lua_State;

class ScriptBindings {
public:
    enum Group { kGenerated, kHandWritten, kProtobuf, kGroupCount };
    using Registrar = void (*)(lua_State* L);
    using Releaser = void (*)();

    static void setRegistrar(Group group, Registrar registrar);
    // Called by the script engine's destructor (the xml module's entity table lives there).
    static void setReleaser(Releaser releaser);

    // Runs the set registrars in group order; the stack top is restored after each.
    static void registerAll(lua_State* L);
    static void releaseAll();

    // Back to no registrars (tests).
    static void reset();
};
