// Object lifetime beyond reference counts: the engine's live script objects and containers,
// and breaking the cycles among them when the engine goes (an object that holds itself, two
// that hold each other, a Dictionary added to itself). Until then an object lives exactly as
// long as its references, so Class_Terminate runs when the last one goes.
#pragma once

#include "objects/dictionary.h"

#include <vector>

namespace vbs {

class Runtime;
class ScriptObject;
struct Globals;

class Lifetime
{
public:
    explicit Lifetime(Runtime &owner)
        : owner_(owner)
    { }
    Lifetime(const Lifetime &) = delete;
    Lifetime &operator=(const Lifetime &) = delete;

    void track(ScriptObject *o) noexcept;
    void untrack(ScriptObject *o) noexcept;
    void track(Dictionary *d)
    {
        d->track(&dictionaries_);
        ++dictionariesMade_;
    }

    // Releases the module's values (host objects and constants only when asked) and empties
    // the live containers, again while releasing them made new ones (a Class_Terminate may).
    void releaseValues(Globals &globals, bool hostObjects, bool constants) noexcept;
    // Empties every live container (a Dictionary added to itself comes apart).
    void dropDictionaries() noexcept;
    // Forgets the containers: the engine is going.
    void forgetDictionaries() noexcept;
    // Empties the objects still alive until the cycles among them have come apart; what stays
    // is held from outside and merely forgotten.
    void breakCycles() noexcept;

private:
    Runtime &owner_;
    ScriptObject *live_ = nullptr;
    Dictionary::Registry dictionaries_;
    uint64_t dictionariesMade_ = 0;
};

} // namespace vbs
