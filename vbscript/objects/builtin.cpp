#include "vbscript/objects/builtin.h"

#include <algorithm>

namespace vbs::builtin {

MemberTable::MemberTable(std::initializer_list<MemberInfo> list, int defaultId)
    : defaultId_(defaultId)
{
    int maxId = 0;
    for (const MemberInfo &s : list)
        maxId = std::max(maxId, s.id);
    byId_.resize(static_cast<size_t>(maxId) + 1,
                 MemberInfo {nullptr, kNoMember, Kind::Method, 0, 0, 0});
    for (const MemberInfo &s : list) {
        byName_.emplace_back(QString::fromUtf16(s.name).toLower(), s.id);
        byId_[static_cast<size_t>(s.id)] = s;
    }
    std::sort(byName_.begin(), byName_.end());
}

int MemberTable::find(QStringView lowerName) const
{
    // Most objects have a handful of members: a scan that compares lengths first beats the
    // ordered search, which compares every probe's text.
    if (byName_.size() <= 16) {
        for (const auto &[name, id] : byName_)
            if (name.size() == lowerName.size() && QStringView(name) == lowerName)
                return id;
        return kNoMember;
    }
    auto it = std::lower_bound(byName_.begin(), byName_.end(), lowerName,
                               [](const std::pair<QString, int> &e, QStringView n) {
                                   return QStringView(e.first).compare(n) < 0;
                               });
    return it != byName_.end() && it->first == lowerName ? it->second : kNoMember;
}

const MemberInfo *MemberTable::info(int id) const
{
    if (id <= 0 || static_cast<size_t>(id) >= byId_.size()
        || byId_[static_cast<size_t>(id)].id != id)
        return nullptr;
    return &byId_[static_cast<size_t>(id)];
}

Args::Args(std::span<Value> args, CallKind kind)
    : params_(args)
{
    if ((kind == CallKind::Let || kind == CallKind::Set) && !args.empty()) {
        assigned_ = &args.back();
        params_ = args.first(args.size() - 1);
    }
}

// m.SubMatches(0): a property without parameters given arguments passes them on to its
// value, as the original's dispatch does: an object's default member, or an array's element.
Value BuiltinObject::applyArgs(const Value &value, std::span<Value> args)
{
    const Value &v = value.deref();
    if (v.isObject()) {
        if (!v.rawObject())
            raise(err::ObjectVariableNotSet);
        return v.rawObject()->invoke(kDefaultMember, CallKind::Get, args);
    }
    if (v.isArray()) {
        const ArrayData &a = *v.rawArray();
        if (static_cast<size_t>(a.rank()) != args.size())
            raise(err::SubscriptOutOfRange);
        std::vector<int32_t> subscripts;
        for (const Value &s : args)
            subscripts.push_back(s.deref().toLong());
        const int64_t i = a.flatIndex(subscripts);
        if (i < 0)
            raise(err::SubscriptOutOfRange);
        return a.elems[static_cast<size_t>(i)];
    }
    raise(err::WrongArgCount);
}

void BuiltinObject::destroy() noexcept
{
    thread_local std::vector<BuiltinObject *> pending;
    thread_local bool deleting = false;
    if (deleting) {
        pending.push_back(this);
        return;
    }
    deleting = true;
    delete this;
    while (!pending.empty()) {
        BuiltinObject *next = pending.back();
        pending.pop_back();
        delete next;
    }
    deleting = false;
}

int BuiltinObject::memberId(QStringView lowerName)
{
    return members().find(lowerName);
}

Value BuiltinObject::invoke(int id, CallKind kind, std::span<Value> args)
{
    const MemberTable &table = members();
    if (id == kDefaultMember) {
        if (table.defaultId() == kNoMember)
            raise(err::NoSuchMember);
        id = table.defaultId();
    }
    const MemberInfo *info = table.info(id);
    if (!info)
        raise(err::NoSuchMember);
    const bool assigning = kind == CallKind::Let || kind == CallKind::Set;
    // rs("name") = v: a property that cannot be put but reads an object (with its own
    // arguments, or passing them all on) puts the value through that object's default member,
    // as the original's dispatch does.
    if (assigning && info->kind == Kind::Property && (info->access & kGet)
        && !(info->access & (kind == CallKind::Let ? kLet : kSet))) {
        const int given = static_cast<int>(args.size()) - 1;
        Value inner;
        std::span<Value> rest;
        if (info->maxArgs == 0 && given > 0) {
            inner = call(id, CallKind::Get, Args({}, CallKind::Get));
            rest = args;
        } else if (given > 0 && given >= info->minArgs && given <= info->maxArgs) {
            inner = call(id, CallKind::Get, Args(args.first(size_t(given)), CallKind::Get));
            rest = args.last(1);
        }
        const Value &o = inner.deref();
        if (o.isObject() && o.rawObject())
            return o.rawObject()->invoke(kDefaultMember, kind, rest);
    }
    if (assigning) {
        if (args.empty())
            raise(err::WrongArgCount);
        const uint8_t need = kind == CallKind::Let ? kLet : kSet;
        if (!(info->access & need)) {
            // A read-only property cannot be put; a method cannot be assigned at all.
            if (info->kind == Kind::Property && !(info->access & (kLet | kSet)))
                throw ScriptError::runtimeNamed(err::NoSuchMember, QString::fromUtf16(info->name));
            raise(err::WrongArgCount);
        }
    } else if (!(info->access & kGet)) {
        // A write-only property (Dictionary.Key) cannot be read.
        throw ScriptError::runtimeNamed(err::NoSuchMember, QString::fromUtf16(info->name));
    }
    const int n = static_cast<int>(args.size()) - (assigning ? 1 : 0);
    if (n > info->maxArgs && !assigning && info->kind == Kind::Property && info->maxArgs == 0)
        return applyArgs(call(id, CallKind::Get, Args({}, CallKind::Get)), args);
    if (n < info->minArgs || n > info->maxArgs)
        raise(err::WrongArgCount);
    // A required argument left out with an empty place.
    for (int i = 0; i < info->minArgs; ++i) {
        if (args[static_cast<size_t>(i)].isMissing())
            raise(err::ArgumentNotOptional);
    }
    return call(id, kind, Args(args, kind));
}

bool ListEnumerator::next(Value &out)
{
    if (pos_ >= items_.size())
        return false;
    out = items_[pos_++];
    return true;
}

Value arrayOf(std::vector<Value> values)
{
    return Value::array(ArrayData::fromList(std::move(values)));
}

} // namespace vbs::builtin
