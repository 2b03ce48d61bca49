// WScript.Shell, in a form that never runs a command and never writes anything.
//
// RegRead answers the file-association keys of HKEY_CLASSES_ROOT from the system's type
// database: "HKCR\.ext\" gives the extension's class ("pngfile"), "HKCR\.ext\Content Type" its
// MIME type, "HKCR\<class>\" the class's description (File.Type's text); every other key is
// missing. Environment, ExpandEnvironmentStrings, SpecialFolders (the XDG folders),
// CurrentDirectory and Popup work; Run, Exec, RegWrite, RegDelete, SendKeys, AppActivate,
// CreateShortcut and LogEvent raise "Permission denied" and do nothing.
#pragma once

#include "vbscript/host.h"
#include "vbscript/objects/builtin.h"

namespace vbs {

class WshShell : public builtin::BuiltinObject
{
public:
    explicit WshShell(Ptr<HostLink> host)
        : host_(std::move(host))
    { }
    QString typeName() const override { return QStringLiteral("IWshShell3"); }

    // The value of a registry key as RegRead gives it; throws the missing-key error.
    static QString regRead(const QString &key);
    // %NAME% replaced by the variable's value; names that are not set stay as they are.
    static QString expand(const QString &text);
    // A special folder's path, or an empty text for one that has no counterpart here.
    static QString specialFolder(const QString &name);

protected:
    const builtin::MemberTable &members() const override;
    Value call(int id, CallKind kind, const builtin::Args &args) override;

private:
    Ptr<HostLink> host_;
};

} // namespace vbs
