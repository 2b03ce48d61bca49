#include "lifetime.h"

#include "compiler.h"
#include "scriptclass.h"

namespace vbs {

void Lifetime::track(ScriptObject *o) noexcept
{
    o->owner = &owner_;
    o->prevLive = nullptr;
    o->nextLive = live_;
    if (live_)
        live_->prevLive = o;
    live_ = o;
}

void Lifetime::untrack(ScriptObject *o) noexcept
{
    if (o->prevLive)
        o->prevLive->nextLive = o->nextLive;
    else if (live_ == o)
        live_ = o->nextLive;
    if (o->nextLive)
        o->nextLive->prevLive = o->prevLive;
    o->prevLive = o->nextLive = nullptr;
    o->owner = nullptr;
}

void Lifetime::releaseValues(Globals &globals, bool hostObjects, bool constants) noexcept
{
    constexpr int kRounds = 16;
    for (int round = 0; round < kRounds; ++round) {
        const uint64_t made = dictionariesMade_;
        // By position: a terminator that compiles text may add names, and a deque's iterators
        // do not survive that (its elements do).
        for (size_t k = 0; k < globals.order.size(); ++k) {
            Global &g = globals.table[globals.order[k]];
            if ((hostObjects || g.kind != GKind::Object) && (constants || g.kind != GKind::Const)) {
                Value gone = std::move(g.value);
            }
        }
        dropDictionaries();
        if (dictionariesMade_ == made)
            return;
    }
}

void Lifetime::dropDictionaries() noexcept
{
    std::vector<Ptr<Dictionary>> left(dictionaries_.begin(), dictionaries_.end());
    for (auto &d : left)
        d->dropReferences();
}

void Lifetime::forgetDictionaries() noexcept
{
    for (Dictionary *d : dictionaries_)
        d->untrack();
    dictionaries_.clear();
}

void Lifetime::breakCycles() noexcept
{
    // Objects still alive hold each other (or are held from outside): emptying their fields
    // lets the cycles come apart; what stays is held from outside and merely forgotten.
    while (live_) {
        std::vector<Ptr<ScriptObject>> all;
        for (ScriptObject *o = live_; o; o = o->nextLive)
            all.emplace_back(o);
        for (auto &o : all)
            for (Value &v : o->fields) {
                Value gone = std::move(v);
            }
        const size_t before = all.size();
        all.clear();
        size_t after = 0;
        for (ScriptObject *o = live_; o; o = o->nextLive)
            ++after;
        if (after == before) {
            for (ScriptObject *o = live_; o;) {
                ScriptObject *n = o->nextLive;
                o->owner = nullptr;
                o->prevLive = o->nextLive = nullptr;
                o = n;
            }
            live_ = nullptr;
        }
    }
}

} // namespace vbs
