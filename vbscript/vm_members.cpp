// Objects and their members: one protocol for script classes, built-in and host objects,
// with each call site remembering the member it found last.
#include "machine.h"

#include "objects/objects.h"
#include "scriptclass.h"

namespace vbs {

namespace {

[[noreturn]] void raiseNamed(int number, const QString &name)
{
    throw ScriptError::runtimeNamed(number, name);
}

} // namespace

bool Machine::insideClassOf(const ScriptObject *so) const
{
    const Proc *p = frames_.back().code->proc;
    return p && p->cls == so->cls;
}

int Machine::memberIdOf(Object *o, MemberSite &site)
{
    if (o->isScriptObject()) {
        auto *so = static_cast<ScriptObject *>(o);
        if (site.key != so->cls) {
            auto it = so->cls->memberIndex.constFind(site.name);
            if (it == so->cls->memberIndex.constEnd())
                raiseNamed(err::NoSuchMember, site.text);
            site.key = so->cls;
            site.id = *it + 1;
            site.direct = nullptr;
        }
        if (!so->cls->members[static_cast<size_t>(site.id - 1)].isPublic && !insideClassOf(so))
            raiseNamed(err::NoSuchMember, site.text);
        return site.id;
    }
    // A script class's ids are kept above; these by the object's own key.
    const void *key = o->memberIdsKey();
    if (key && site.key == key)
        return site.id;
    const int id = o->memberId(site.name);
    if (id == kNoMember)
        raiseNamed(err::NoSuchMember, site.text);
    if (key) {
        site.key = key;
        site.id = id;
        site.direct = nullptr;
    }
    return id;
}

bool Machine::callMember(Object *o, MemberSite &site, CallKind kind, std::span<Value> args,
                         Value &out, Value *ret)
{
    if (o->isScriptObject()) {
        auto *so = static_cast<ScriptObject *>(o);
        const int id = memberIdOf(o, site);
        const ClassMember &m = so->cls->members[static_cast<size_t>(id - 1)];
        if (m.field >= 0) {
            if (args.empty()) {
                out = so->fields[static_cast<size_t>(m.field)];
                return false;
            }
        } else if (Proc *p = m.get ? m.get : m.method; p && p->params.size() == args.size()) {
            // The common calls: straight into the procedure's frame, in this loop.
            if (m.isPublic)
                site.direct = p;
            pushFrame(p, so, args, true, ret);
            return true;
        }
        out = invokeScript(so, id, kind, args, insideClassOf(so));
        return false;
    }
    const int id = memberIdOf(o, site);
    if (args.empty() || o->memberIdsKey()) {
        // Built-in objects pass extra arguments of a property on to its value themselves.
        out = o->invoke(id, kind, args);
        return false;
    }
    // Other objects: a property without parameters passes the arguments to its value.
    try {
        out = o->invoke(id, kind, args);
        return false;
    } catch (const ScriptError &e) {
        if (e.number != err::WrongArgCount)
            throw;
    }
    Value r = o->invoke(id, CallKind::Get, {});
    out = applyArgs(r, args, kind, &site.text);
    return false;
}

void Machine::setMember(Object *o, MemberSite &site, bool isSet, std::span<Value> args)
{
    const int id = memberIdOf(o, site);
    const CallKind kind = isSet ? CallKind::Set : CallKind::Let;
    if (o->isScriptObject()) {
        auto *so = static_cast<ScriptObject *>(o);
        invokeScript(so, id, kind, args, insideClassOf(so));
        return;
    }
    o->invoke(id, kind, args);
}

Value Machine::applyArgs(const Value &target, std::span<Value> args, CallKind kind,
                         const QString *name)
{
    const Value &t = target.deref();
    if (t.type() == Type::Array) {
        // `target` is a variable, a field of an object kept alive, or a copy: it outlives
        // script code the subscripts run, but may hold something else afterwards.
        if (toNumbers(args))
            return applyArgs(target, args, kind, name);
        const int64_t i = elementIndex(*t.rawArray(), args);
        return t.rawArray()->elems[static_cast<size_t>(i)];
    }
    if (t.type() == Type::Object) {
        if (!t.rawObject())
            raise(err::ObjectVariableNotSet);
        Ptr<Object> keep(t.rawObject());
        return keep->invoke(kDefaultMember, kind, args);
    }
    if (args.empty() && kind == CallKind::Call)
        return t;
    if (name && !name->isEmpty())
        raiseNamed(err::TypeMismatch, *name);
    raise(err::TypeMismatch);
}

Value Machine::newObject(const MemberSite &site)
{
    Global &g = *frames_.back().code->globals[site.global];
    if (g.kind == GKind::Class) {
        ClassDef *cls = g.cls;
        cls->interp = this;
        Ptr<ScriptObject> o(new ScriptObject(cls, cls->unit->shared_from_this()));
        lifetime_.track(o.get());
        for (auto &[slot, bounds] : cls->arrayInits)
            o->fields[static_cast<size_t>(slot)] = newArray(bounds);
        for (int slot : cls->dynArrayInits)
            o->fields[static_cast<size_t>(slot)] = Value::array(Ptr<ArrayData>(new ArrayData));
        if (cls->init)
            callProc(cls->init, o.get(), {});
        return Value(Ptr<Object>(o));
    }
    Ptr<Object> b = newBuiltinClass(site.name);
    if (!b)
        raiseNamed(err::ClassNotDefined, site.text);
    return Value(b);
}

} // namespace vbs
