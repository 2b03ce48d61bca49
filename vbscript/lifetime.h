// Object lifetime beyond reference counts: the engine's live script objects and containers,
// and breaking the cycles among them when the engine goes (an object that holds itself, two
// that hold each other, a Dictionary added to itself). Until then an object lives exactly as
// long as its references, so Class_Terminate runs when the last one goes.
#pragma once

#include "objects/dictionary.h"

#include <cstdint>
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

    // At the engine's end, first: releases every script value the module holds (host objects
    // last, so a terminator can still use them) and empties the live containers.
    void releaseModule(Globals &globals) noexcept;
    // Then, with Class_Terminate switched off: empties the containers and the objects still
    // alive until the cycles among them have come apart.
    void breakCycles() noexcept;

private:
    Runtime &owner_;
    void releaseValues(Globals &globals, bool hostObjects) noexcept;
    void dropDictionaries() noexcept;

    ScriptObject *live_ = nullptr;
    Dictionary::Registry dictionaries_;
    uint64_t dictionariesMade_ = 0;
};

} // namespace vbs
