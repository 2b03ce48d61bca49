// The Err object: the last error caught under On Error Resume Next, and Err.Raise.
#pragma once

#include "vbscript/error.h"
#include "vbscript/object.h"
#include "vbscript/value.h"

namespace vbs {

class ErrObject : public Object
{
public:
    QString typeName() const override;
    int memberId(QStringView lowerName) override;
    Value invoke(int id, CallKind kind, std::span<Value> args) override;

    void clear();
    // Records a caught error.
    void set(const ScriptError &e);
    // The error Err.Raise with these arguments raises (not thrown: the caller raises it).
    ScriptError raiseError(std::span<Value> args);

    int32_t number = 0;
    QString description;
    QString source;
    QString helpFile;
    int32_t helpContext = 0;

private:
    // Help details given to Raise, taken over by the set() that records that error.
    QString pendingHelpFile_;
    int32_t pendingHelpContext_ = 0;
    int32_t pendingNumber_ = 0;
};

} // namespace vbs
