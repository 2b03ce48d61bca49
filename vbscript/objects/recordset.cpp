#include "vbscript/objects/recordset.h"

#include "vbscript/bytes.h"
#include "vbscript/codepage.h"
#include "vbscript/messages.h"
#include "vbscript/objects/builtin.h"

#include <QLocale>

#include <vector>

namespace vbs {

using namespace builtin;
using namespace Qt::StringLiterals;

namespace {

// The object model's numbers, with texts of our own.
enum : int32_t {
    kBadArgument = 3001,
    kNotAllowed = 3219,
    kNoCurrentRecord = 3021,
    kItemNotFound = 3265,
    kAlreadyInCollection = 3367,
    kClosed = 3704,
    kOpen = 3705,
};

[[noreturn]] void fail(int32_t number)
{
    const bool ja = japaneseMessages();
    QString text;
    switch (number) {
    case kBadArgument:
        text = ja ? u"引数が間違った型か、許容範囲外であるか、または互いに競合しています。"_s
                  : u"Arguments are of the wrong type, are out of acceptable range, or are in "
                    "conflict with one another."_s;
        break;
    case kNotAllowed:
        text = ja ? u"この操作は、このコンテキストでは許可されていません。"_s
                  : u"Operation is not allowed in this context."_s;
        break;
    case kNoCurrentRecord:
        text = ja
            ? u"BOF と EOF のいずれかが True になっているか、または現在のレコードが削除されています。"_s
            : u"Either BOF or EOF is True, or the current record has been deleted."_s;
        break;
    case kItemNotFound:
        text = ja ? u"要求された名前、または序数に対応する項目がコレクションで見つかりません。"_s
                  : u"Item cannot be found in the collection corresponding to the requested "
                    "name or ordinal."_s;
        break;
    case kAlreadyInCollection:
        text = ja ? u"オブジェクトは既にコレクションにあります。追加できません。"_s
                  : u"Object is already in collection. Cannot append."_s;
        break;
    case kClosed:
        text = ja ? u"オブジェクトが閉じている場合は、操作は許可されません。"_s
                  : u"Operation is not allowed when the object is closed."_s;
        break;
    default:
        text = ja ? u"オブジェクトが開いている場合は、操作は許可されません。"_s
                  : u"Operation is not allowed when the object is open."_s;
        break;
    }
    ScriptError e = ScriptError::runtime(number, text);
    e.source = u"ADODB.Recordset"_s;
    throw e;
}

enum class Storage : uint8_t { Bytes, AnsiText, WideText, Other };

Storage storageOf(int type)
{
    switch (type) {
    case 128: // adBinary
    case 204: // adVarBinary
    case 205: // adLongVarBinary
        return Storage::Bytes;
    case 129: // adChar
    case 200: // adVarChar
    case 201: // adLongVarChar
        return Storage::AnsiText;
    case 8: // adBSTR
    case 130: // adWChar
    case 202: // adVarWChar
    case 203: // adLongVarWChar
        return Storage::WideText;
    default: return Storage::Other;
    }
}

// The code page the original's data layer reads single-byte text in: the system's.
const char *systemAnsi()
{
    static const char *name = codepage::ansiOf(QLocale::system());
    return name;
}

struct FieldDef
{
    QString name;
    int type;
    int32_t size;
    int32_t attributes;
};

// What a recordset and the Fields and Field objects taken from it share.
struct Table : RefCounted
{
    std::vector<FieldDef> defs;
    std::vector<std::vector<Value>> records;
    qsizetype current = -1; // -1 before the first record and after the last
    bool open = false;
    std::vector<qsizetype> chunkRead; // where GetChunk goes on, for each field

    std::vector<Value> &record()
    {
        if (!open)
            fail(kClosed);
        if (current < 0 || current >= qsizetype(records.size()))
            fail(kNoCurrentRecord);
        return records[size_t(current)];
    }
    void moved() { std::fill(chunkRead.begin(), chunkRead.end(), 0); }
    size_t fieldIndex(const Value &which) const
    {
        const Value &w = which.deref();
        if (w.isNumericType()) {
            const int32_t i = w.toLong();
            if (i < 0 || size_t(i) >= defs.size())
                fail(kItemNotFound);
            return size_t(i);
        }
        const QString name = w.toString();
        for (size_t i = 0; i < defs.size(); ++i)
            if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        fail(kItemNotFound);
    }
};

// A field's value as it is stored: bytes as Byte(), text as String, numbers as their kind.
Value stored(int type, const Value &given)
{
    const Value &v = given.deref();
    if (v.isNull() || v.isEmpty())
        return Value::null();
    switch (storageOf(type)) {
    case Storage::Bytes:
        if (v.type() == Type::Bytes)
            return v;
        if (v.type() == Type::String)
            return bytes::asArray(v);
        raise(err::TypeMismatch);
    case Storage::AnsiText:
    case Storage::WideText: return Value(v.toString());
    case Storage::Other: break;
    }
    switch (type) {
    case 2: // adSmallInt
    case 16: // adTinyInt
    case 17: // adUnsignedTinyInt
        return Value::integer(static_cast<int16_t>(v.toLong()));
    case 3: // adInteger
    case 18: // adUnsignedSmallInt
        return Value::longValue(v.toLong());
    case 4: // adSingle
    case 5: // adDouble
    case 14: // adDecimal
    case 131: // adNumeric
        return Value::real(v.toDouble());
    case 7: // adDate
    case 133: // adDBDate
    case 135: // adDBTimeStamp
        return Value::date(v.toDate());
    case 11: return Value(v.toBool()); // adBoolean
    default: return v;
    }
}

class Field : public BuiltinObject
{
public:
    Field(Ptr<Table> table, size_t index)
        : table_(std::move(table))
        , index_(index)
    { }
    QString typeName() const override { return u"Field"_s; }

protected:
    enum {
        FValue = 1,
        FName,
        FType,
        FDefinedSize,
        FActualSize,
        FAttributes,
        FOriginalValue,
        FUnderlyingValue,
        FPrecision,
        FNumericScale,
        FAppendChunk,
        FGetChunk,
    };
    const MemberTable &members() const override
    {
        static const MemberTable table(
            {
                {u"Value", FValue, Kind::Property, 0, 0, kGet | kLet},
                {u"Name", FName, Kind::Property, 0, 0},
                {u"Type", FType, Kind::Property, 0, 0},
                {u"DefinedSize", FDefinedSize, Kind::Property, 0, 0},
                {u"ActualSize", FActualSize, Kind::Property, 0, 0},
                {u"Attributes", FAttributes, Kind::Property, 0, 0},
                {u"OriginalValue", FOriginalValue, Kind::Property, 0, 0},
                {u"UnderlyingValue", FUnderlyingValue, Kind::Property, 0, 0},
                {u"Precision", FPrecision, Kind::Property, 0, 0},
                {u"NumericScale", FNumericScale, Kind::Property, 0, 0},
                {u"AppendChunk", FAppendChunk, Kind::Method, 1, 1},
                {u"GetChunk", FGetChunk, Kind::Method, 1, 1},
            },
            FValue);
        return table;
    }

    Value call(int id, CallKind kind, const Args &args) override
    {
        if (index_ >= table_->defs.size())
            fail(kItemNotFound); // deleted from the Fields since
        const FieldDef &def = table_->defs[index_];
        switch (id) {
        case FName: return Value(def.name);
        case FType: return Value::longValue(def.type);
        case FDefinedSize: return Value::longValue(def.size);
        case FAttributes: return Value::longValue(def.attributes);
        case FPrecision:
        case FNumericScale: return Value::byte(0);
        default: break;
        }
        Value &slot = table_->record()[index_];
        switch (id) {
        case FValue:
            if (kind == CallKind::Let) {
                slot = stored(def.type, args.assigned());
                return Value();
            }
            [[fallthrough]];
        case FOriginalValue:
        case FUnderlyingValue: return slot;
        case FActualSize:
            if (slot.isNull())
                return Value::longValue(0);
            return Value::longValue(static_cast<int32_t>(storageOf(def.type) == Storage::Bytes
                                                             ? bytes::viewOf(slot).size()
                                                             : slot.toString().size()));
        case FAppendChunk: appendChunk(def, slot, args[0]); return Value();
        case FGetChunk: return getChunk(def, slot, args[0].toLong());
        default: raise(err::NoSuchMember);
        }
    }

private:
    static void appendChunk(const FieldDef &def, Value &slot, const Value &given)
    {
        const Value &v = given.deref();
        if (v.isNull() || v.isEmpty())
            return;
        const Storage s = storageOf(def.type);
        if (s == Storage::Other)
            fail(kNotAllowed);
        if (v.type() != Type::Bytes && v.type() != Type::String)
            fail(kBadArgument);
        if (s == Storage::Bytes) {
            QByteArray all = slot.isNull() ? QByteArray() : bytes::viewOf(slot).toByteArray();
            all += bytes::viewOf(v).toByteArray();
            slot = bytes::array(all);
            return;
        }
        QString text = slot.isNull() ? QString() : slot.toString();
        if (v.type() == Type::String) {
            text += v.toString();
        } else {
            // Bytes given to a text field are text in its encoding.
            const QByteArray b = bytes::viewOf(v).toByteArray();
            text += s == Storage::WideText ? QString::fromUtf16(
                        reinterpret_cast<const char16_t *>(b.constData()), b.size() / 2)
                                           : codepage::decode(systemAnsi(), b);
        }
        slot = Value(text);
    }

    Value getChunk(const FieldDef &def, const Value &slot, int32_t n)
    {
        if (n < 0)
            fail(kBadArgument);
        const Storage s = storageOf(def.type);
        if (s == Storage::Other)
            fail(kNotAllowed);
        if (slot.isNull())
            return Value::null();
        qsizetype &at = table_->chunkRead[index_];
        if (s == Storage::Bytes) {
            const bytes::View all = bytes::viewOf(slot);
            if (at >= all.size())
                return Value::null();
            const qsizetype k = std::min<qsizetype>(n, all.size() - at);
            const Value r = bytes::array(all.toByteArray(at, k));
            at += k;
            return r;
        }
        const QString text = slot.toString();
        if (at >= text.size())
            return Value::null();
        const QString r = text.mid(at, n);
        at += r.size();
        return Value(r);
    }

    Ptr<Table> table_;
    size_t index_;
};

class Fields : public BuiltinObject
{
public:
    explicit Fields(Ptr<Table> table)
        : table_(std::move(table))
    { }
    QString typeName() const override { return u"Fields"_s; }
    Ptr<Enumerator> newEnum() override
    {
        std::vector<Value> items;
        for (size_t i = 0; i < table_->defs.size(); ++i)
            items.emplace_back(Ptr<Object>(new Field(table_, i)));
        return Ptr<Enumerator>(new ListEnumerator(std::move(items)));
    }

protected:
    enum { LItem = 1, LCount, LAppend, LDelete, LRefresh };
    const MemberTable &members() const override
    {
        static const MemberTable table(
            {
                {u"Item", LItem, Kind::Property, 1, 1},
                {u"Count", LCount, Kind::Property, 0, 0},
                {u"Append", LAppend, Kind::Method, 2, 5},
                {u"Delete", LDelete, Kind::Method, 1, 1},
                {u"Refresh", LRefresh, Kind::Method, 0, 0},
            },
            LItem);
        return table;
    }
    Value call(int id, CallKind, const Args &args) override
    {
        Table &t = *table_;
        switch (id) {
        case LItem: return Value(Ptr<Object>(new Field(table_, t.fieldIndex(args[0]))));
        case LCount: return Value::longValue(static_cast<int32_t>(t.defs.size()));
        case LAppend: {
            if (t.open)
                fail(kNotAllowed);
            const QString name = args.string(0);
            const int32_t type = args[1].toLong();
            const int32_t size = args.longValue(2, 0);
            if (name.isEmpty() || size < 0)
                fail(kBadArgument);
            for (const FieldDef &d : t.defs)
                if (d.name.compare(name, Qt::CaseInsensitive) == 0)
                    fail(kAlreadyInCollection);
            t.defs.push_back({name, type, size, args.longValue(3, 0)});
            return Value();
        }
        case LDelete: {
            if (t.open)
                fail(kNotAllowed);
            t.defs.erase(t.defs.begin() + qsizetype(t.fieldIndex(args[0])));
            return Value();
        }
        case LRefresh: return Value();
        default: raise(err::NoSuchMember);
        }
    }

private:
    Ptr<Table> table_;
};

class Recordset : public BuiltinObject
{
public:
    Recordset()
        : table_(new Table)
    { }
    QString typeName() const override { return u"Recordset"_s; }

protected:
    enum {
        RFields = 1,
        RState,
        REOF,
        RBOF,
        RRecordCount,
        RAbsolutePosition,
        RCursorLocation,
        RCursorType,
        RLockType,
        RFilter,
        ROpen,
        RClose,
        RAddNew,
        RUpdate,
        RCancelUpdate,
        RDelete,
        RMoveFirst,
        RMoveLast,
        RMoveNext,
        RMovePrevious,
        RSupports,
        RSave,
        RRequery,
        RActiveConnection,
    };
    const MemberTable &members() const override
    {
        static const MemberTable table(
            {
                {u"Fields", RFields, Kind::Property, 0, 0},
                {u"State", RState, Kind::Property, 0, 0},
                {u"EOF", REOF, Kind::Property, 0, 0},
                {u"BOF", RBOF, Kind::Property, 0, 0},
                {u"RecordCount", RRecordCount, Kind::Property, 0, 0},
                {u"AbsolutePosition", RAbsolutePosition, Kind::Property, 0, 0},
                {u"CursorLocation", RCursorLocation, Kind::Property, 0, 0, kGet | kLet},
                {u"CursorType", RCursorType, Kind::Property, 0, 0, kGet | kLet},
                {u"LockType", RLockType, Kind::Property, 0, 0, kGet | kLet},
                {u"Filter", RFilter, Kind::Property, 0, 0, kGet | kLet},
                {u"Open", ROpen, Kind::Method, 0, 5},
                {u"Close", RClose, Kind::Method, 0, 0},
                {u"AddNew", RAddNew, Kind::Method, 0, 2},
                {u"Update", RUpdate, Kind::Method, 0, 2},
                {u"CancelUpdate", RCancelUpdate, Kind::Method, 0, 0},
                {u"Delete", RDelete, Kind::Method, 0, 1},
                {u"MoveFirst", RMoveFirst, Kind::Method, 0, 0},
                {u"MoveLast", RMoveLast, Kind::Method, 0, 0},
                {u"MoveNext", RMoveNext, Kind::Method, 0, 0},
                {u"MovePrevious", RMovePrevious, Kind::Method, 0, 0},
                {u"Supports", RSupports, Kind::Method, 1, 1},
                {u"Save", RSave, Kind::Method, 0, 2},
                {u"Requery", RRequery, Kind::Method, 0, 1},
                {u"ActiveConnection", RActiveConnection, Kind::Property, 0, 0, kGet | kLet | kSet},
            },
            RFields);
        return table;
    }

    Value call(int id, CallKind kind, const Args &args) override
    {
        Table &t = *table_;
        const bool put = kind == CallKind::Let || kind == CallKind::Set;
        auto setting = [&](int32_t &v) {
            if (!put)
                return Value::longValue(v);
            v = args.assigned().toLong();
            return Value();
        };
        switch (id) {
        case RFields: return Value(Ptr<Object>(new Fields(table_)));
        case RState: return Value::longValue(t.open ? 1 : 0);
        case RCursorLocation: return setting(cursorLocation_);
        case RCursorType: return setting(cursorType_);
        case RLockType: return setting(lockType_);
        case RFilter:
            if (!put)
                return Value::longValue(0);
            return Value();
        case RActiveConnection:
            if (put && !args.assigned().isNull() && !args.assigned().isEmpty()
                && !(args.assigned().isObject() && !args.assigned().rawObject()))
                raise(err::PermissionDenied); // no data source is reached
            return put ? Value() : Value::nothing();
        case RSave:
        case RRequery: raise(err::PermissionDenied);
        case RSupports: return Value(false);
        case ROpen:
            if (t.open)
                fail(kOpen);
            if (args.has(0) && !args[0].isEmpty() && !args[0].isNull()
                && !(args[0].isString() && args[0].rawString().isEmpty()))
                raise(err::PermissionDenied); // a query, a table or a file
            if (t.defs.empty())
                fail(kNotAllowed);
            t.open = true;
            t.records.clear();
            t.current = -1;
            t.chunkRead.assign(t.defs.size(), 0);
            return Value();
        default: break;
        }
        if (!t.open)
            fail(kClosed);
        const qsizetype n = qsizetype(t.records.size());
        switch (id) {
        case RClose:
            t.open = false;
            t.records.clear();
            t.current = -1;
            return Value();
        case REOF: return Value(n == 0 || t.current >= n);
        case RBOF: return Value(n == 0 || t.current < 0);
        case RRecordCount: return Value::longValue(static_cast<int32_t>(n));
        case RAbsolutePosition:
            return Value::longValue(t.current >= 0 && t.current < n ? int32_t(t.current + 1) : -1);
        case RAddNew:
            t.records.emplace_back(t.defs.size(), Value::null());
            t.current = qsizetype(t.records.size()) - 1;
            t.moved();
            assign(args);
            return Value();
        case RUpdate: assign(args); return Value();
        case RCancelUpdate: return Value();
        case RDelete:
            t.record();
            t.records.erase(t.records.begin() + t.current);
            t.moved();
            return Value();
        case RMoveFirst:
            t.current = n ? 0 : -1;
            t.moved();
            return Value();
        case RMoveLast:
            t.current = n - 1;
            t.moved();
            return Value();
        case RMoveNext:
            if (t.current >= n)
                fail(kNoCurrentRecord);
            ++t.current;
            t.moved();
            return Value();
        case RMovePrevious:
            if (t.current < 0)
                fail(kNoCurrentRecord);
            --t.current;
            t.moved();
            return Value();
        default: raise(err::NoSuchMember);
        }
    }

private:
    // AddNew and Update take a field (or an array of them) and a value (or an array of them).
    void assign(const Args &args)
    {
        if (!args.has(0))
            return;
        Table &t = *table_;
        std::vector<Value> &rec = t.record();
        const Value &f = args[0];
        const Value v = args.has(1) ? args[1] : Value::null();
        if (f.isArray()) {
            const ArrayData &names = *f.rawArray();
            if (!v.isArray() || v.rawArray()->elems.size() != names.elems.size())
                fail(kBadArgument);
            for (size_t i = 0; i < names.elems.size(); ++i) {
                const size_t k = t.fieldIndex(names.elems[i]);
                rec[k] = stored(t.defs[k].type, v.rawArray()->elems[i]);
            }
            return;
        }
        const size_t k = t.fieldIndex(f);
        rec[k] = stored(t.defs[k].type, v);
    }

    Ptr<Table> table_;
    int32_t cursorLocation_ = 2; // adUseServer
    int32_t cursorType_ = 0; // adOpenForwardOnly
    int32_t lockType_ = 1; // adLockReadOnly
};

} // namespace

Ptr<Object> createRecordset()
{
    return Ptr<Object>(new Recordset);
}

} // namespace vbs
