// Microsoft.XMLDOM and the MSXML2.DOMDocument family, in memory. Scripts use it mostly for an
// element's typed value, which turns bytes into hex or base64 text and back ("bin.hex",
// "bin.base64"), and to read small XML texts (loadXML, load of a local file, selectNodes with
// the common XPath forms). Nothing leaves the process: save, and load of anything but a local
// file, raise "Permission denied".
#pragma once

#include "vbscript/object.h"
#include "vbscript/refcounted.h"

#include <QStringView>

namespace vbs {

// The document for a ProgID of the family, or nullptr for any other name.
Ptr<Object> createXmlDocument(QStringView progId);

} // namespace vbs
