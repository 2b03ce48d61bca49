// Shell.Application, read only: Namespace(folder) gives a Folder of the file system, whose
// items tell their name, path, size, type, date and a few extended properties (image
// dimensions come from the image's header, read by the host). Members that would change
// files or start programs (CopyHere, MoveHere, NewFolder, InvokeVerb, ShellExecute, ...)
// raise "Permission denied".
#pragma once

#include "vbscript/host.h"
#include "vbscript/objects/builtin.h"

namespace vbs {

class ShellApplication : public builtin::BuiltinObject
{
public:
    explicit ShellApplication(Ptr<HostLink> host)
        : host_(std::move(host))
    { }
    QString typeName() const override { return QStringLiteral("IShellDispatch6"); }

    // GetDetailsOf's text of a size ("532 bytes", "1.50 KB"), exposed for tests.
    static QString sizeText(qint64 bytes);

protected:
    const builtin::MemberTable &members() const override;
    Value call(int id, CallKind kind, const builtin::Args &args) override;

private:
    Ptr<HostLink> host_;
};

} // namespace vbs
