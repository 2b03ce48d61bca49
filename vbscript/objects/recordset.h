// ADODB.Recordset, disconnected and in memory: the fields a script appends, the records it adds.
// Scripts use it to turn bytes into text and back (a long character field given the bytes with
// AppendChunk reads them in the system's code page; a long binary field keeps them and gives
// them back with GetChunk). It opens no connection and no file: Open with a source, Save and
// the members that reach a data source raise "Permission denied".
#pragma once

#include "vbscript/object.h"
#include "vbscript/refcounted.h"

namespace vbs {

Ptr<Object> createRecordset();

} // namespace vbs
