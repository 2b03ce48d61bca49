// Built-in objects scripts can create: New RegExp, and by CreateObject Scripting.Dictionary,
// Scripting.FileSystemObject, VBScript.RegExp, ADODB.Stream, WScript.Shell and
// Shell.Application.
#pragma once

#include "vbscript/host.h"
#include "vbscript/value.h"

#include <QStringView>

namespace vbs {

// The object for a ProgID (case-insensitive), or nullptr when the ProgID is not known.
// Objects that need the host (message boxes, image headers) reach it through host.
Ptr<Object> createObjectByProgId(QStringView progId, const Ptr<HostLink> &host = nullptr);
// The object for `New Name` of a built-in class (RegExp), or nullptr when there is none.
Ptr<Object> newBuiltinClass(QStringView lowerName);

} // namespace vbs
