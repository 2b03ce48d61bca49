// Handling a run-time error: the innermost frame under On Error Resume Next takes it and goes
// on after the statement that failed; the frames above it are dropped on the way. Nothing is
// thrown between frames of one run.
#include "machine.h"

#include <algorithm>

namespace vbs {

bool Machine::handle(ScriptError &e)
{
    // Only an error that leaves the run shows its line's text: finding it costs more than
    // handling the error. A procedure's unit lives as long as the machine, a text's top
    // level as long as its run.
    const Unit *textOf = nullptr;
    for (;;) {
        Activation &f = frames_.back();
        const uint32_t at = static_cast<uint32_t>(f.pc - f.code->ins.data());
        const PcRange *r = f.code->rangeAt(at);
        if (r && e.line == 0) {
            e.line = r->line;
            e.column = r->col;
            textOf = f.code->unit;
        }
        if (r && f.resumeNext() && e.kind != ScriptError::Kind::Stopped) {
            // Arguments pinned for a call the statement did not make are let go, and what
            // its temporaries held goes now, as it would have had the statement finished
            // (a Class_Terminate runs before Err is set).
            unpin(f.pinFloor);
            for (uint32_t i = r->temps; i < f.code->nregs; ++i)
                f.regs[i].clear();
            err_->set(e);
            f.pc = f.code->ins.data() + r->resume;
            return true;
        }
        const bool boundary = f.boundary();
        if (boundary && textOf)
            e.lineText = textOf->lineText(e.line);
        popFrame();
        if (boundary)
            return false;
    }
}

const QString *Code::spellingAt(uint32_t pc) const noexcept
{
    auto it = std::lower_bound(spellings.begin(), spellings.end(), pc,
                               [](const auto &s, uint32_t p) { return s.first < p; });
    return it != spellings.end() && it->first == pc ? &spelled[it->second] : nullptr;
}

const PcRange *Code::rangeAt(uint32_t pc) const noexcept
{
    auto it = std::upper_bound(ranges.begin(), ranges.end(), pc,
                               [](uint32_t p, const PcRange &r) { return p < r.start; });
    if (it == ranges.begin())
        return nullptr;
    --it;
    return pc < it->end ? &*it : nullptr;
}

} // namespace vbs
