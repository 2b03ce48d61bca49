// Programs for the differential fuzzer: classes whose default members and Class_Terminate
// change the arrays, dictionaries and objects that the statements around them are reading,
// elements passed by reference, ReDim Preserve, Execute and ExecuteGlobal, implicit locals
// that later text declares, RegExp.Replace callbacks. Every program is deterministic (no
// time, no random numbers, bounded loops, a budget for objects made in the hooks), so its
// output can be compared between builds.
#pragma once

#include <QString>

#include <cstdint>

namespace difffuzz {

// The program for a seed: the same seed gives the same text.
QString generate(uint64_t seed);

} // namespace difffuzz
