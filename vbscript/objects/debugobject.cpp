#include "vbscript/objects/debugobject.h"

#include "vbscript/objects/builtin.h"

namespace vbs {

using namespace builtin;
using namespace Qt::StringLiterals;

namespace {

class DebugObject : public BuiltinObject
{
public:
    QString typeName() const override { return u"Object"_s; }

protected:
    enum { DWrite = 1, DWriteLine };
    const MemberTable &members() const override
    {
        static const MemberTable table({
            {u"Write", DWrite, Kind::Method, 0, 1024},
            {u"WriteLine", DWriteLine, Kind::Method, 0, 1024},
        });
        return table;
    }
    Value call(int, CallKind, const Args &) override { return Value(); }
    // One object for the whole process, held by the table of the language's names: engines
    // on any thread share it, and its count never brings it down.
    void destroy() noexcept override { }
};

} // namespace

Value debugObject()
{
    static DebugObject object;
    return Value(Ptr<Object>(&object));
}

} // namespace vbs
