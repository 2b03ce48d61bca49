#include "vbscript/objects/objects.h"

#include "vbscript/objects/dictionary.h"
#include "vbscript/objects/filesystem.h"
#include "vbscript/objects/regexp.h"
#include "vbscript/objects/stream.h"

namespace vbs {

Ptr<Object> createObjectByProgId(QStringView progId)
{
    if (progId.compare(u"Scripting.Dictionary", Qt::CaseInsensitive) == 0)
        return Ptr<Object>(new Dictionary);
    if (progId.compare(u"Scripting.FileSystemObject", Qt::CaseInsensitive) == 0)
        return Ptr<Object>(new FileSystemObject);
    if (progId.compare(u"VBScript.RegExp", Qt::CaseInsensitive) == 0)
        return Ptr<Object>(new RegExp);
    if (progId.compare(u"ADODB.Stream", Qt::CaseInsensitive) == 0)
        return Ptr<Object>(new Stream);
    return nullptr;
}

Ptr<Object> newBuiltinClass(QStringView lowerName)
{
    if (lowerName == u"regexp")
        return Ptr<Object>(new RegExp);
    return nullptr;
}

} // namespace vbs
