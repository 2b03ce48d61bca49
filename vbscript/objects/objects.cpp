#include "vbscript/objects/objects.h"

#include "vbscript/objects/dictionary.h"
#include "vbscript/objects/filesystem.h"
#include "vbscript/objects/recordset.h"
#include "vbscript/objects/regexp.h"
#include "vbscript/objects/shell.h"
#include "vbscript/objects/shellapp.h"
#include "vbscript/objects/stream.h"
#include "vbscript/objects/xmldom.h"

namespace vbs {

Ptr<Object> createObjectByProgId(QStringView progId, const Ptr<HostLink> &host)
{
    if (progId.compare(u"Scripting.Dictionary", Qt::CaseInsensitive) == 0)
        return Ptr<Object>(new Dictionary);
    if (progId.compare(u"Scripting.FileSystemObject", Qt::CaseInsensitive) == 0)
        return Ptr<Object>(new FileSystemObject);
    if (progId.compare(u"VBScript.RegExp", Qt::CaseInsensitive) == 0)
        return Ptr<Object>(new RegExp);
    if (progId.compare(u"ADODB.Stream", Qt::CaseInsensitive) == 0)
        return Ptr<Object>(new Stream);
    if (progId.compare(u"ADODB.Recordset", Qt::CaseInsensitive) == 0)
        return createRecordset();
    if (progId.compare(u"WScript.Shell", Qt::CaseInsensitive) == 0)
        return Ptr<Object>(new WshShell(host));
    if (progId.compare(u"Shell.Application", Qt::CaseInsensitive) == 0)
        return Ptr<Object>(new ShellApplication(host));
    return createXmlDocument(progId);
}

Ptr<Object> newBuiltinClass(QStringView lowerName)
{
    if (lowerName == u"regexp")
        return Ptr<Object>(new RegExp);
    return nullptr;
}

} // namespace vbs
