// The one dispatch protocol for every object: script classes, built-ins and host objects.
//
// A caller looks a member up by name once (memberId) and then invokes it by id. Id 0 is the
// default member (DISPID_VALUE); an object without one returns -1 for it. Names are given
// folded to lower case, so lookups are case-insensitive without folding per call.
#pragma once

#include "refcounted.h"

#include <QString>
#include <QStringView>

#include <span>

namespace vbs {

class Value;

enum class CallKind : uint8_t {
    Get, // a value is wanted: property get, or a method call in an expression
    Call, // a statement call; any result is discarded
    Let, // property let / assignment; the new value is the last argument
    Set, // property set (Set obj.x = ...); the new object is the last argument
};

constexpr int kDefaultMember = 0;
constexpr int kNoMember = -1;

class Enumerator : public RefCounted
{
public:
    // Stores the next element in out and returns true, or returns false at the end.
    virtual bool next(Value &out) = 0;
};

class Object : public RefCounted
{
public:
    // What TypeName() shows ("Dictionary", "RegExp", the class name of a script object).
    virtual QString typeName() const = 0;
    // The member's id for a lower-case name, kDefaultMember for the default member, or
    // kNoMember. An unknown name is reported by the caller as error 438 with the name.
    virtual int memberId(QStringView lowerName) = 0;
    // Invokes a member. Arguments may be Refs (by-reference slots of the caller); a callee
    // that assigns to a ByRef parameter writes through them. Errors are thrown as ScriptError.
    virtual Value invoke(int id, CallKind kind, std::span<Value> args) = 0;
    // Objects that answer the same key give every name the same id for good, so a caller may
    // keep the id it found; nullptr (the default) when ids must be asked for each time.
    virtual const void *memberIdsKey() const { return nullptr; }
    // For Each support; nullptr means "Object not a collection" (451).
    virtual Ptr<Enumerator> newEnum();
    // Releases the script values the object holds. The engine calls it at its end for the
    // containers it made, so one that holds itself (a Dictionary added to itself) comes apart.
    virtual void dropReferences() { }
    // An instance of a script class (the engine's fast paths test this on every member use).
    bool isScriptObject() const noexcept { return scriptObject_; }

protected:
    bool scriptObject_ = false;
};

} // namespace vbs
