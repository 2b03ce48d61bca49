// The language's Debug object, always there: Write and WriteLine send text to a script
// debugger, and there is none here, so they do nothing, as when no debugger is attached.
#pragma once

#include "vbscript/value.h"

namespace vbs {

// The one Debug object, shared by every engine.
Value debugObject();

} // namespace vbs
