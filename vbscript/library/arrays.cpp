// Array functions. Arrays built here are one-dimensional with lower bound 0; an empty one
// (Array(), Split("")) has UBound -1.
#include "vbscript/bytes.h"
#include "vbscript/error.h"
#include "vbscript/library/args.h"
#include "vbscript/library/builtins.h"

#include <QChar>

namespace vbs {

using namespace lib;

namespace {

const ArrayData &arrayArg(const Value &v)
{
    if (!v.isArray())
        raise(err::TypeMismatch);
    return *v.rawArray();
}

const ArrayData &vectorArg(const Value &v)
{
    const ArrayData &a = arrayArg(v);
    if (a.rank() != 1)
        raise(err::TypeMismatch);
    return a;
}

// An element as text: Null and Empty count as "".
QString elementText(const Value &e)
{
    const Value v = plain(e);
    if (v.isNull())
        return QString();
    return v.toString();
}

Value fromList(std::vector<Value> values)
{
    return Value::array(ArrayData::fromList(std::move(values)));
}

// Split and Filter return String arrays.
Value stringList(std::vector<Value> values)
{
    Ptr<ArrayData> a = ArrayData::fromList(std::move(values));
    a->strings = true;
    return Value::array(std::move(a));
}

Value fnArray(Context &, std::span<const Value> args)
{
    return fromList(std::vector<Value>(args.begin(), args.end()));
}

// LBound and UBound reach an array through an object's default member: Nothing is 91, an
// object without one 438, and one whose default value is no array 450.
ArrayData::Bound boundArg(std::span<const Value> args)
{
    const Value &v = args[0].deref();
    Value held;
    if (v.type() == Type::Object) {
        if (!v.rawObject())
            raise(err::ObjectVariableNotSet);
        Ptr<Object> keep(v.rawObject());
        held = keep->invoke(kDefaultMember, CallKind::Get, {});
        if (!held.isArray() && !held.isByteArray())
            raise(err::WrongArgCount);
    }
    const Value &target = v.type() == Type::Object ? held : v;
    if (target.isByteArray()) {
        if (given(args, 1) && number(args[1]) != 1)
            raise(err::SubscriptOutOfRange);
        return {0, static_cast<int32_t>(bytes::viewOf(target).size())};
    }
    const ArrayData &a = arrayArg(target);
    const int32_t dim = given(args, 1) ? number(args[1]) : 1;
    if (dim < 1 || dim > a.rank())
        raise(err::SubscriptOutOfRange);
    return a.bounds[static_cast<size_t>(dim - 1)];
}

Value fnLBound(Context &, std::span<const Value> args)
{
    return Value::longValue(boundArg(args).lower);
}

Value fnUBound(Context &, std::span<const Value> args)
{
    const ArrayData::Bound b = boundArg(args);
    return Value::longValue(b.lower + b.count - 1);
}

Value fnJoin(Context &, std::span<const Value> args)
{
    if (args[0].isNull())
        raise(err::InvalidUseOfNull);
    const ArrayData &a = vectorArg(args[0]);
    QString delimiter = QStringLiteral(" ");
    if (given(args, 1))
        delimiter = text(args[1]);
    QString out;
    for (size_t i = 0; i < a.elems.size(); ++i) {
        const QString e = elementText(a.elems[i]);
        if (out.size() + delimiter.size() + e.size() > kMaxStringLength)
            raise(err::OutOfMemory);
        if (i > 0)
            out.append(delimiter);
        out.append(e);
    }
    return Value(out);
}

Value fnSplit(Context &, std::span<const Value> args)
{
    const QString s = text(args[0]);
    const QString delimiter = given(args, 1) ? text(args[1]) : QStringLiteral(" ");
    const int32_t count = given(args, 2) ? number(args[2]) : -1;
    if (count < -1)
        raise(err::IllegalCall);
    const bool textMode = textCompare(args, 3);
    std::vector<Value> parts;
    if (s.isEmpty() || count == 0)
        return stringList(std::move(parts));
    if (delimiter.isEmpty())
        return stringList({Value(s)});
    const QString hay = textMode ? folded(s) : s;
    const QString needle = textMode ? folded(delimiter) : delimiter;
    if (needle.size() == 1 && count < 0) // the usual Split(s, " "): one allocation for the list
        parts.reserve(static_cast<size_t>(QStringView(hay).count(needle.front())) + 1);
    qsizetype pos = 0;
    while (count < 0 || static_cast<int32_t>(parts.size()) < count - 1) {
        const qsizetype at = hay.indexOf(needle, pos);
        if (at < 0)
            break;
        parts.emplace_back(s.mid(pos, at - pos));
        pos = at + delimiter.size();
    }
    parts.emplace_back(s.mid(pos));
    return stringList(std::move(parts));
}

Value fnFilter(Context &, std::span<const Value> args)
{
    const Value list = plain(args[0]);
    if (list.isNull())
        raise(err::InvalidUseOfNull);
    const ArrayData &a = vectorArg(list);
    const QString match = text(args[1]);
    bool include = true;
    if (given(args, 2)) {
        const Value inc = plain(args[2]);
        if (inc.isNull())
            raise(err::InvalidUseOfNull);
        include = inc.toBool();
    }
    const bool textMode = textCompare(args, 3);
    const QString needle = textMode ? folded(match) : match;
    std::vector<Value> out;
    for (const Value &e : a.elems) {
        const QString s = elementText(e);
        const bool found = (textMode ? folded(s) : s).contains(needle);
        if (found == include)
            out.emplace_back(s);
    }
    return stringList(std::move(out));
}

constexpr Builtin kArrays[] = {
    {"Array", 0, 32767, fnArray}, {"LBound", 1, 2, fnLBound}, {"UBound", 1, 2, fnUBound},
    {"Join", 1, 2, fnJoin},       {"Split", 1, 4, fnSplit},   {"Filter", 2, 4, fnFilter},
};

} // namespace

std::span<const Builtin> arrayBuiltins()
{
    return kArrays;
}

} // namespace vbs
