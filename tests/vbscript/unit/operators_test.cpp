// The operators' result subtypes, promotions, Null logic, comparison rules and errors.
#include "vbscript/error.h"
#include "vbscript/locale.h"
#include "vbscript/operators.h"

#include <gtest/gtest.h>

#include <functional>

// Readable QString values in failure messages.
[[maybe_unused]] static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vbs;
using namespace Qt::StringLiterals;

namespace {

using Binary = Value (*)(const Value &, const Value &);

Value I(int16_t v)
{
    return Value::integer(v);
}
Value L(int32_t v)
{
    return Value::longValue(v);
}
Value D(double v)
{
    return Value::real(v);
}
Value S(const char16_t *s)
{
    return Value(QString::fromUtf16(s));
}
Value B(bool b)
{
    return Value(b);
}
const Value kNull = Value::null();
const Value kEmpty;

// "VarType:CStr" of a result, "Null" for Null, or "#<error number>".
QString describe(const std::function<Value()> &f)
{
    try {
        const Value v = f();
        if (v.isNull())
            return u"Null"_s;
        return QString::number(v.varType()) + u':' + v.toString();
    } catch (const ScriptError &e) {
        return u"#"_s + QString::number(e.number);
    }
}

struct BinaryCase
{
    const char *name;
    Binary op;
    Value a, b;
    const char16_t *expected;
};

class Operators : public ::testing::Test
{
protected:
    void SetUp() override { previous_ = setCurrentLcid(1033); }
    void TearDown() override { setCurrentLcid(previous_); }

    static void check(const std::vector<BinaryCase> &cases)
    {
        int row = 0;
        for (const BinaryCase &c : cases) {
            EXPECT_EQ(describe([&] { return c.op(c.a, c.b); }), QString::fromUtf16(c.expected))
                << c.name << " row " << row;
            ++row;
        }
    }

private:
    int previous_ = 0;
};

TEST_F(Operators, AdditiveAndMultiplicativeSubtypes)
{
    using namespace ops;
    check({
        {"+", add, I(1), I(2), u"2:3"},
        {"+", add, I(32767), I(1), u"3:32768"},
        {"+", add, L(2147483647), L(1), u"5:2147483648"},
        {"+", add, Value::byte(1), Value::byte(2), u"17:3"},
        {"+", add, Value::byte(200), Value::byte(100), u"2:300"},
        {"+", add, B(true), B(true), u"2:-2"},
        {"+", add, kEmpty, kEmpty, u"2:0"},
        {"+", add, kEmpty, S(u"abc"), u"8:abc"},
        {"+", add, kEmpty, L(7), u"3:7"},
        {"+", add, S(u"1"), S(u"2"), u"8:12"},
        {"+", add, S(u"1"), I(2), u"5:3"},
        {"+", add, S(u"a"), I(2), u"#13"},
        {"+", add, kNull, I(1), u"Null"},
        {"+", add, Value::date(45322), I(1), u"7:2/1/2024"},
        {"+", add, Value::single(1.5f), I(1), u"4:2.5"},
        {"+", add, Value::single(1.5f), L(1), u"5:2.5"},
        {"+", add, Value::currency(15000), I(1), u"6:2.5"},
        {"+", add, D(0.5), I(1), u"5:1.5"},
        {"+", add, D(1e308), D(1e308), u"#6"},
        {"+", add, Value::array(ArrayData::fromList({})), I(1), u"#13"},
        {"-", sub, Value::date(45322.5), Value::date(45321), u"5:1.5"},
        {"-", sub, Value::date(45322), I(1), u"7:1/30/2024"},
        {"-", sub, I(-32768), I(1), u"3:-32769"},
        {"-", sub, L(-2147483647 - 1), L(1), u"5:-2147483649"},
        {"-", sub, kEmpty, S(u"5"), u"5:-5"},
        {"-", sub, S(u"5"), S(u"3"), u"5:2"},
        {"*", mul, I(200), I(200), u"3:40000"},
        {"*", mul, L(65536), L(65536), u"5:4294967296"},
        {"*", mul, Value::currency(15000), Value::currency(15000), u"6:2.25"},
        {"*", mul, Value::date(2), I(2), u"5:4"},
        {"*", mul, Value::currency(15000), D(2), u"5:3"},
        {"*", mul, Value::currency(15000), Value::single(2), u"6:3"},
        {"+", add, Value::currency(15000), D(0.25), u"6:1.75"},
        {"+", add, Value::date(2958465), I(1), u"5:2958466"},
        {"*", mul, B(true), I(3), u"2:-3"},
    });
}

TEST_F(Operators, DivisionFamily)
{
    using namespace ops;
    check({
        {"/", div, I(1), I(2), u"5:0.5"},
        {"/", div, I(1), I(0), u"#11"},
        {"/", div, I(0), I(0), u"#6"},
        {"/", div, Value::single(1), I(4), u"4:0.25"},
        {"/", div, Value::single(1), L(4), u"5:0.25"},
        {"/", div, Value::currency(10000), I(4), u"5:0.25"},
        {"/", div, kNull, I(0), u"Null"},
        {"/", div, S(u"9"), S(u"3"), u"5:3"},
        {"\\", intDiv, I(7), I(2), u"2:3"},
        {"\\", intDiv, I(-7), I(2), u"2:-3"},
        {"\\", intDiv, D(7.5), I(2), u"3:4"}, // 7.5 rounds to 8
        {"\\", intDiv, D(6.5), I(2), u"3:3"}, // 6.5 rounds to 6
        {"\\", intDiv, Value::byte(7), Value::byte(2), u"17:3"},
        {"\\", intDiv, S(u"7"), I(2), u"3:3"},
        {"\\", intDiv, I(5), I(0), u"#11"},
        {"\\", intDiv, D(0.4), I(1), u"3:0"},
        {"\\", intDiv, I(1), D(0.4), u"#11"}, // the divisor rounds to 0
        {"\\", intDiv, L(-2147483647 - 1), L(-1), u"#6"},
        {"\\", intDiv, D(1e10), I(1), u"#6"},
        {"\\", intDiv, kNull, I(0), u"Null"},
        {"\\", intDiv, I(-32768), I(-1), u"3:32768"},
        {"Mod", mod, I(-7), I(3), u"2:-1"},
        {"Mod", mod, I(7), I(-3), u"2:1"},
        {"Mod", mod, D(5.5), I(4), u"3:2"},
        {"Mod", mod, D(2.5), I(2), u"3:0"},
        {"Mod", mod, I(1), I(0), u"#11"},
        {"Mod", mod, L(-2147483647 - 1), L(-1), u"3:0"},
        {"^", ops::pow, I(2), I(10), u"5:1024"},
        {"^", ops::pow, I(2), D(-1), u"5:0.5"},
        {"^", ops::pow, D(-8), D(1.0 / 3), u"#5"},
        {"^", ops::pow, I(10), I(400), u"#6"},
        {"^", ops::pow, kNull, I(2), u"Null"},
    });
}

TEST_F(Operators, UnaryMinusAndConcatenation)
{
    using namespace ops;
    struct Case
    {
        Value a;
        const char16_t *expected;
    } negCases[] = {
        {I(-32768), u"3:32768"},   {L(-2147483647 - 1), u"5:2147483648"},
        {B(true), u"2:1"},         {kEmpty, u"2:0"},
        {S(u"5"), u"5:-5"},        {kNull, u"Null"},
        {Value::byte(5), u"2:-5"}, {Value::currency(10000), u"6:-1"},
    };
    for (const Case &c : negCases)
        EXPECT_EQ(describe([&] { return neg(c.a); }), QString::fromUtf16(c.expected));
    check({
        {"&", concat, I(1), I(2), u"8:12"},
        {"&", concat, kNull, kNull, u"Null"},
        {"&", concat, kNull, S(u"a"), u"8:a"},
        {"&", concat, B(true), kEmpty, u"8:True"},
        {"&", concat, D(1.5), S(u"x"), u"8:1.5x"},
        {"&", concat, Value::array(ArrayData::fromList({})), S(u""), u"#13"},
    });
}

TEST_F(Operators, LogicalAndBitwise)
{
    using namespace ops;
    check({
        {"And", andOp, B(true), B(false), u"11:False"},
        {"And", andOp, I(12), I(10), u"2:8"},
        {"And", andOp, Value::byte(12), Value::byte(10), u"17:8"},
        {"And", andOp, D(1.6), I(3), u"3:2"},
        {"Or", orOp, L(65536), I(1), u"3:65537"},
        {"Or", orOp, B(false), I(4), u"2:4"},
        {"Xor", xorOp, I(5), I(3), u"2:6"},
        {"Eqv", eqvOp, I(5), I(3), u"2:-7"},
        {"Imp", impOp, I(5), I(3), u"2:-5"},
        {"Imp", impOp, B(true), B(false), u"11:False"},
        // Three-valued logic with Null.
        {"And", andOp, B(false), kNull, u"11:False"},
        {"And", andOp, kNull, B(false), u"11:False"},
        {"And", andOp, B(true), kNull, u"Null"},
        {"And", andOp, kNull, I(0), u"2:0"},
        {"Or", orOp, B(true), kNull, u"11:True"},
        {"Or", orOp, kNull, B(false), u"Null"},
        {"Xor", xorOp, kNull, B(true), u"Null"},
        {"Eqv", eqvOp, kNull, B(true), u"Null"},
        {"Imp", impOp, kNull, B(true), u"11:True"},
        {"Imp", impOp, B(false), kNull, u"11:True"},
        {"Imp", impOp, B(true), kNull, u"Null"},
        {"And", andOp, S(u"x"), I(1), u"#13"},
        {"Or", orOp, D(3e9), I(1), u"#6"},
    });
    struct Case
    {
        Value a;
        const char16_t *expected;
    } notCases[] = {
        {I(0), u"2:-1"}, {B(true), u"11:False"},      {kEmpty, u"3:-1"}, {kNull, u"Null"},
        {L(0), u"3:-1"}, {Value::byte(0), u"17:255"}, {D(1.5), u"3:-3"},
    };
    for (const Case &c : notCases)
        EXPECT_EQ(describe([&] { return notOp(c.a); }), QString::fromUtf16(c.expected));
}

TEST_F(Operators, Comparisons)
{
    auto lt = [](const Value &a, const Value &b) { return ops::compare(ops::Cmp::Lt, a, b); };
    auto eq = [](const Value &a, const Value &b) { return ops::compare(ops::Cmp::Eq, a, b); };
    auto ge = [](const Value &a, const Value &b) { return ops::compare(ops::Cmp::Ge, a, b); };
    auto ne = [](const Value &a, const Value &b) { return ops::compare(ops::Cmp::Ne, a, b); };
    check({
        {"<", lt, I(1), I(2), u"11:True"},
        {"=", eq, I(1), D(1.0), u"11:True"},
        {"=", eq, L(100000), Value::single(100000), u"11:True"},
        {"<", lt, S(u"a"), S(u"b"), u"11:True"},
        {"<", lt, S(u"a"), S(u"B"), u"11:False"}, // binary: "B" sorts before "a"
        {"=", eq, S(u"abc"), S(u"ABC"), u"11:False"},
        {"<", lt, I(5), S(u"4"), u"11:True"}, // a number is less than a string
        {">=", ge, S(u"4"), I(5), u"11:True"},
        {"=", eq, I(5), S(u"5"), u"11:False"},
        {"=", eq, kEmpty, I(0), u"11:True"},
        {"=", eq, kEmpty, S(u""), u"11:True"},
        {"<", lt, kEmpty, S(u"a"), u"11:True"},
        {"<", lt, kEmpty, I(-1), u"11:False"},
        {"=", eq, kNull, kNull, u"Null"},
        {"<>", ne, I(1), kNull, u"Null"},
        {"=", eq, B(true), I(-1), u"11:True"},
        {"=", eq, Value::date(2.5), D(2.5), u"11:True"},
        {"<", lt, Value::currency(15000), I(2), u"11:True"},
        {"=", eq, Value::array(ArrayData::fromList({})), I(1), u"#13"},
    });
    // A literal decides the type when a string meets a number.
    using ops::Cmp;
    struct LiteralCase
    {
        Cmp op;
        Value a;
        bool aHard;
        Value b;
        bool bHard;
        const char16_t *expected;
    } literalCases[] = {
        {Cmp::Eq, I(5), false, S(u"5"), true, u"11:True"}, // x = "5" with x = 5
        {Cmp::Eq, S(u"5"), false, I(5), true, u"11:True"}, // s = 5 with s = "5"
        {Cmp::Gt, S(u"10"), false, I(9), true, u"11:True"}, // numerically, not as text
        {Cmp::Eq, S(u"5"), true, I(5), true, u"11:True"}, // "5" = 5
        {Cmp::Eq, S(u"x"), false, I(5), true, u"#13"}, // the soft text is not a number
        {Cmp::Eq, I(5), false, S(u"5"), false, u"11:False"}, // both soft: number < string
        {Cmp::Eq, D(1.5), false, S(u"1.50"), true, u"11:False"}, // as texts "1.5", "1.50"
        {Cmp::Eq, Value::date(45322), false, S(u"1/31/2024"), true, u"11:True"},
        {Cmp::Eq, kNull, false, S(u"5"), true, u"Null"},
    };
    int row = 0;
    for (const LiteralCase &c : literalCases) {
        EXPECT_EQ(describe([&] { return ops::compareLiteral(c.op, c.a, c.aHard, c.b, c.bHard); }),
                  QString::fromUtf16(c.expected))
            << "literal row " << row;
        ++row;
    }
    EXPECT_EQ(ops::compare3(S(u"abc"), S(u"ABC"), true), 0);
    EXPECT_EQ(ops::compare3(S(u"abc"), S(u"ABD"), true), -1);
    EXPECT_EQ(ops::compare3(S(u"b"), S(u"a")), 1);
    EXPECT_EQ(describe([] { return Value::integer(ops::compare3(kNull, I(1))); }), u"#94"_s);
}

class Plain : public Object
{
public:
    QString typeName() const override { return u"Plain"_s; }
    int memberId(QStringView) override { return kNoMember; }
    Value invoke(int, CallKind, std::span<Value>) override { vbs::raise(err::NoSuchMember); }
};

TEST_F(Operators, IsAndTruth)
{
    const Value a(Ptr<Object>(new Plain)), b(Ptr<Object>(new Plain));
    const Value aliased = a;
    EXPECT_TRUE(ops::is(a, aliased));
    EXPECT_FALSE(ops::is(a, b));
    EXPECT_TRUE(ops::is(Value::nothing(), Value::nothing()));
    EXPECT_FALSE(ops::is(a, Value::nothing()));
    EXPECT_EQ(describe([] { return Value(ops::is(I(1), Value::nothing())); }), u"#424"_s);

    struct Case
    {
        Value v;
        const char16_t *expected;
    } cases[] = {
        {kNull, u"11:False"},   {kEmpty, u"11:False"}, {S(u"True"), u"11:True"},
        {S(u"0"), u"11:False"}, {S(u"x"), u"#13"},     {D(0.1), u"11:True"},
        {a, u"#438"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe([&] { return Value(ops::truth(c.v)); }), QString::fromUtf16(c.expected));
}

} // namespace
