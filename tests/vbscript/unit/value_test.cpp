// Value ownership (copy-on-write strings and arrays, object lifetime), array indexing and the
// error descriptions.
#include "vbscript/error.h"
#include "vbscript/value.h"

#include <gtest/gtest.h>

// Readable QString values in failure messages.
[[maybe_unused]] static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vbs;
using namespace Qt::StringLiterals;

namespace {

class Counted : public Object
{
public:
    explicit Counted(int &alive)
        : alive_(alive)
    {
        ++alive_;
    }
    ~Counted() override { --alive_; }
    QString typeName() const override { return u"Counted"_s; }
    int memberId(QStringView) override { return kNoMember; }
    Value invoke(int, CallKind, std::span<Value>) override { return {}; }

private:
    int &alive_;
};

TEST(Value, StringCopyOnWrite)
{
    Value a(u"abc"_s);
    Value b = a;
    b.mutableString() += u"def"_s;
    EXPECT_EQ(a.rawString(), u"abc"_s);
    EXPECT_EQ(b.rawString(), u"abcdef"_s);

    // The sole owner appends in place.
    const QString *before = &b.mutableString();
    b.mutableString() += u"g"_s;
    EXPECT_EQ(&b.mutableString(), before);
    EXPECT_EQ(b.rawString(), u"abcdefg"_s);
}

TEST(Value, MutableThroughRef)
{
    Value target(u"x"_s);
    Value ref = Value::ref(&target);
    ref.mutableString() += u"y"_s;
    EXPECT_EQ(target.rawString(), u"xy"_s);
    EXPECT_EQ(ref.varType(), 8);
    EXPECT_TRUE(ref.isString());
}

TEST(Value, ArrayCopyOnWrite)
{
    Value a = Value::array(ArrayData::fromList({Value::integer(1), Value::integer(2)}));
    Value b = a;
    b.mutableArray().elems[0] = Value(u"changed"_s);
    EXPECT_EQ(a.rawArray()->elems[0].rawInteger(), 1);
    EXPECT_EQ(b.rawArray()->elems[0].rawString(), u"changed"_s);
    EXPECT_EQ(b.rawArray()->rank(), 1);
    EXPECT_EQ(a.varType(), 0x200C);
}

TEST(Value, ObjectLifetime)
{
    int alive = 0;
    {
        Value v(Ptr<Object>(new Counted(alive)));
        EXPECT_EQ(alive, 1);
        Value copy = v;
        v = Value();
        EXPECT_EQ(alive, 1);
        Value moved = std::move(copy);
        EXPECT_EQ(alive, 1);
        EXPECT_TRUE(moved.isObject());
    }
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(Value::nothing().isObject());
    EXPECT_EQ(Value::nothing().rawObject(), nullptr);
}

TEST(ArrayData, DeepNestingIsFreedWithoutRecursion)
{
    int alive = 0;
    Value head(Ptr<Object>(new Counted(alive))); // at the bottom, to see it freed
    for (int i = 0; i < 1000000; ++i)
        head = Value::array(ArrayData::fromList({std::move(head)}));
    EXPECT_EQ(alive, 1);
    head = Value();
    EXPECT_EQ(alive, 0);
}

TEST(ArrayData, FlatIndexFirstSubscriptFastest)
{
    ArrayData a;
    a.bounds = {{0, 3}, {0, 2}}; // Dim a(2, 1)
    struct Case
    {
        std::vector<int32_t> subscripts;
        int64_t expected;
    } cases[] = {
        {{0, 0}, 0},  {{1, 0}, 1},  {{2, 0}, 2},   {{0, 1}, 3}, {{2, 1}, 5},
        {{3, 0}, -1}, {{0, 2}, -1}, {{-1, 0}, -1}, {{0}, -1},   {{0, 0, 0}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(a.flatIndex(c.subscripts), c.expected) << c.subscripts.size();

    ArrayData shifted;
    shifted.bounds = {{5, 2}};
    const int32_t six[] = {6}, four[] = {4};
    EXPECT_EQ(shifted.flatIndex(six), 1);
    EXPECT_EQ(shifted.flatIndex(four), -1);
}

TEST(ScriptError, Descriptions)
{
    struct Case
    {
        int32_t number;
        const char16_t *text;
    } cases[] = {
        {5, u"Invalid procedure call or argument"},
        {13, u"Type mismatch"},
        {450, u"Wrong number of arguments or invalid property assignment"},
        {457, u"This key is already associated with an element of this collection"},
        {1025, u"Expected end of statement"},
        {1058, u"'Default' specification can only be on Property Get"},
        {32811, u"Element not found"},
        {12345, u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorDescription(c.number), QString::fromUtf16(c.text)) << c.number;
}

// A Japanese system words every error in Japanese: each error has a text of its own.
TEST(ErrorDescription, EveryErrorHasAJapaneseText)
{
    const struct
    {
        const char *name;
        int32_t number;
    } all[] = {
#define VBS_ERROR(name, number, text) {#name, number},
#include "vbscript/errors.def"
#undef VBS_ERROR
    };
    for (const auto &e : all) {
        const QString ja = errorDescription(e.number, true);
        EXPECT_NE(ja, errorDescription(e.number, false)) << e.name;
        EXPECT_TRUE(ja.endsWith(u'。')) << e.name;
    }
    EXPECT_EQ(errorDescription(err::TypeMismatch, true), u"型が一致しません。"_s);
    EXPECT_EQ(errorDescription(12345, true), QString());
}

TEST(ScriptError, Factories)
{
    const ScriptError named = ScriptError::runtimeNamed(err::VariableUndefined, u"x"_s);
    EXPECT_EQ(named.description, u"Variable is undefined: 'x'"_s);
    EXPECT_EQ(named.source, u"VBScript runtime error"_s);
    EXPECT_EQ(named.hresult(), 0x800A01F4u);

    const ScriptError own = ScriptError::runtime(1000, u"Custom"_s);
    EXPECT_EQ(own.description, u"Custom"_s);
    EXPECT_EQ(ScriptError::runtime(9, QString()).description, u"Subscript out of range"_s);

    const ScriptError compile = ScriptError::compile(err::SyntaxError, 3, 7, u"x = ="_s);
    EXPECT_EQ(compile.kind, ScriptError::Kind::Compile);
    EXPECT_EQ(compile.source, u"VBScript compilation error"_s);
    EXPECT_EQ(compile.description, u"Syntax error"_s);
    EXPECT_EQ(compile.line, 3);
    EXPECT_EQ(compile.column, 7);

    // A number raised as a full HRESULT keeps it.
    EXPECT_EQ(ScriptError::runtime(static_cast<int32_t>(0x80040001u)).hresult(), 0x80040001u);
}

} // namespace
