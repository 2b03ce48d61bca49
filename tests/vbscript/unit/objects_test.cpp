// The built-in objects driven through the dispatch protocol, as the interpreter drives them.
#include "vbscript/error.h"
#include "vbscript/objects/fileinfo.h"
#include "vbscript/objects/objects.h"
#include "vbscript/objects/regexp.h"
#include "vbscript/objects/shellapp.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>

#include <functional>
#include <vector>

using namespace vbs;
using namespace Qt::StringLiterals;

namespace {

Value invoke(Object &o, QStringView name, std::vector<Value> args = {},
             CallKind kind = CallKind::Get)
{
    const int id = name.isEmpty() ? kDefaultMember : o.memberId(name.toString().toLower());
    if (id == kNoMember)
        throw ScriptError::runtimeNamed(err::NoSuchMember, name.toString());
    return o.invoke(id, kind, args);
}

void let(Object &o, QStringView name, Value v)
{
    invoke(o, name, {std::move(v)}, CallKind::Let);
}

int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ScriptError &e) {
        return e.number;
    }
    return 0;
}

Ptr<Object> create(QStringView progId)
{
    Ptr<Object> o = createObjectByProgId(progId);
    if (!o)
        throw std::runtime_error("no object");
    return o;
}

std::vector<Value> enumerate(Object &o)
{
    std::vector<Value> out;
    Ptr<Enumerator> e = o.newEnum();
    Value v;
    while (e && e->next(v))
        out.push_back(v);
    return out;
}

// ---- RegExp -------------------------------------------------------------------------------

struct MatchCase
{
    const char16_t *pattern;
    const char16_t *flags; // g, i, m
    const char16_t *subject;
    const char16_t *expected; // index:value[submatches] joined by |, <e> for an unmatched group
};

QString describeMatches(Object &re, const QString &subject)
{
    Value matches = invoke(re, u"Execute", {subject});
    QStringList parts;
    for (const Value &m : enumerate(*matches.rawObject())) {
        Object &mo = *m.rawObject();
        QString s = invoke(mo, u"FirstIndex").toString() + u':' + invoke(mo, u"").toString();
        Value subs = invoke(mo, u"SubMatches");
        const int n = invoke(*subs.rawObject(), u"Count").toLong();
        if (n > 0) {
            QStringList items;
            for (int i = 0; i < n; ++i) {
                Value v = invoke(*subs.rawObject(), u"Item", {Value::longValue(i)});
                items << (v.isEmpty() ? u"<e>"_s : v.toString());
            }
            s += u'[' + items.join(u',') + u']';
        }
        parts << s;
    }
    return parts.join(u'|');
}

Ptr<Object> regexp(const QString &pattern, const QString &flags)
{
    Ptr<Object> re = newBuiltinClass(u"regexp");
    let(*re, u"Pattern", pattern);
    let(*re, u"Global", flags.contains(u'g'));
    let(*re, u"IgnoreCase", flags.contains(u'i'));
    let(*re, u"MultiLine", flags.contains(u'm'));
    return re;
}

class RegExpMatches : public testing::TestWithParam<MatchCase>
{ };

TEST_P(RegExpMatches, FindsWhatTheDialectMeans)
{
    const MatchCase &c = GetParam();
    Ptr<Object> re = regexp(QString::fromUtf16(c.pattern), QString::fromUtf16(c.flags));
    EXPECT_EQ(describeMatches(*re, QString::fromUtf16(c.subject)), QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.pattern).toStdString() << " -> "
        << RegExp::translate(QString::fromUtf16(c.pattern), false).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegExpMatches,
    testing::Values(
        MatchCase {u"a.c", u"g", u"abc a\nc axc", u"0:abc|8:axc"},
        MatchCase {u"a.c", u"g", u"a\rc a\u2028c", u""},
        MatchCase {u"$", u"g", u"ab\n", u"3:"}, // not before the final newline
        MatchCase {u"^b", u"gm", u"a\nb\r\nb", u"2:b|5:b"},
        MatchCase {u"a$", u"gm", u"a\r\na", u"0:a|3:a"}, MatchCase {u"^.", u"g", u"a\nb", u"0:a"},
        MatchCase {u"", u"g", u"ab", u"0:|1:|2:"}, MatchCase {u"x*", u"g", u"axb", u"0:|1:x|2:|3:"},
        MatchCase {u"(a)|b", u"g", u"ab", u"0:a[a]|1:b[<e>]"},
        MatchCase {u"(a)?b\\1", u"", u"b", u"0:b[<e>]"}, // unset group matches empty
        MatchCase {u"(a)\\1", u"i", u"aA", u"0:aA[a]"},
        MatchCase {u"a\\vb", u"g",
                   u"a\nb a\x0B"
                   u"b",
                   u"4:a\x0B"
                   u"b"},
        MatchCase {u"a[]", u"g", u"a", u""}, MatchCase {u"[^]", u"", u"\n", u"0:\n"},
        MatchCase {u"\\d+", u"", u"a\u066123", u"2:23"},
        MatchCase {u"ABC", u"i", u"xabc", u"1:abc"},
        MatchCase {u"\u00e9", u"i", u"\u00c9", u"0:\u00c9"},
        MatchCase {u"a+?", u"", u"aaa", u"0:a"}, MatchCase {u"\\w+(?=!)", u"", u"hi! yo", u"0:hi"},
        MatchCase {u"\\w+(?!\\w|!)", u"g", u"hi! yo", u"4:yo"},
        MatchCase {u"\\x41\\u0042\\101\\x4", u"", u"ABAx4", u"0:ABAx4"},
        MatchCase {u"a{2}", u"g", u"aaa", u"0:aa"},
        MatchCase {u"a{,2}b{", u"", u"a{,2}b{", u"0:a{,2}b{"},
        MatchCase {u"[a-c-e]", u"g", u"d-e", u"1:-|2:e"},
        MatchCase {u"[\\d-z]", u"g", u"5-zy", u"0:5|1:-|2:z"},
        MatchCase {u"[[:alpha:]]", u"", u"a]", u"0:a]"},
        MatchCase {u"\\bfoo\\b", u"g", u"foo.foo_", u"0:foo"},
        MatchCase {u"\\e\\h\\Q", u"", u"ehQ", u"0:ehQ"},
        MatchCase {u"[\\b]", u"", u"a\bb", u"1:\b"},
        MatchCase {u"(\\d+)-(\\d+)", u"g", u"1-22 333-4", u"0:1-22[1,22]|5:333-4[333,4]"}));

struct ReplaceCase
{
    const char16_t *pattern;
    const char16_t *flags;
    const char16_t *subject;
    const char16_t *replacement;
    const char16_t *expected;
};

class RegExpReplace : public testing::TestWithParam<ReplaceCase>
{ };

TEST_P(RegExpReplace, Substitutes)
{
    const ReplaceCase &c = GetParam();
    Ptr<Object> re = regexp(QString::fromUtf16(c.pattern), QString::fromUtf16(c.flags));
    EXPECT_EQ(
        invoke(*re, u"Replace", {QString::fromUtf16(c.subject), QString::fromUtf16(c.replacement)})
            .toString(),
        QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, RegExpReplace,
                         testing::Values(ReplaceCase {u"(\\d+)-(\\d+)", u"", u"12-34", u"$2-$1",
                                                      u"34-12"},
                                         ReplaceCase {u"b", u"", u"abc", u"[$`|$&|$'|$$|$0|$5|$]",
                                                      u"a[a|b|c|$|$0|$5|$]c"},
                                         ReplaceCase {u"(a)", u"", u"a", u"$10", u"a0"},
                                         ReplaceCase {u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", u"",
                                                      u"abcdefghij", u"$10$01", u"ja"},
                                         ReplaceCase {u"(x)?y", u"", u"y", u"[$1]", u"[]"},
                                         ReplaceCase {u"o", u"g", u"foo boo", u"0", u"f00 b00"},
                                         ReplaceCase {u"o", u"", u"foo boo", u"0", u"f0o boo"},
                                         ReplaceCase {u"", u"g", u"ab", u"-", u"-a-b-"},
                                         ReplaceCase {u"z", u"g", u"ab", u"-", u"ab"}));

TEST(RegExp, PatternErrorsHaveTheLanguagesNumbers)
{
    const std::vector<std::pair<const char16_t *, int>> cases = {
        {u"a**", 5018},     {u"*a", 5018},   {u"a|*", 5018},     {u"(?<=a)b", 5018},
        {u"(?<n>a)", 5018}, {u"^*", 5018},   {u"a{2}{3}", 5018}, {u"a*+", 5018},
        {u"[abc", 5019},    {u"[a\\", 5019}, {u"(abc", 5020},    {u"((a)", 5020},
        {u"[z-a]", 5021},   {u"a)", 5017},   {u"abc\\", 5017},   {u"a{3,1}", 5017},
    };
    for (const auto &[pattern, number] : cases) {
        Ptr<Object> re = regexp(QString::fromUtf16(pattern), {});
        // Setting the pattern is fine; using it fails.
        EXPECT_EQ(errorOf([&] { invoke(*re, u"Test", {u"abc"_s}); }), number)
            << QString::fromUtf16(pattern).toStdString();
    }
}

TEST(RegExp, TestIgnoresGlobalAndCollectionsCheckIndexes)
{
    Ptr<Object> re = regexp(u"o"_s, u"g"_s);
    EXPECT_TRUE(invoke(*re, u"Test", {u"foo"_s}).toBool());
    EXPECT_FALSE(invoke(*re, u"Test", {u"bar"_s}).toBool());
    Value m = invoke(*re, u"Execute", {u"foo"_s});
    EXPECT_EQ(invoke(*m.rawObject(), u"Count").toLong(), 2);
    EXPECT_EQ(invoke(*m.rawObject(), u"", {Value::longValue(1)}).toString(), u"o"_s);
    EXPECT_EQ(errorOf([&] { invoke(*m.rawObject(), u"Item", {Value::longValue(2)}); }),
              err::IllegalCall);
    EXPECT_EQ(errorOf([&] { invoke(*m.rawObject(), u"Count", {u"x"_s}, CallKind::Let); }),
              err::NoSuchMember);
    EXPECT_EQ(m.rawObject()->typeName(), u"IMatchCollection2"_s);
}

TEST(RegExp, UnpairedSurrogatesInTheSubject)
{
    Ptr<Object> re = regexp(u"."_s, u"g"_s);
    const QString subject = QChar(0xD800) + u"ab"_s + QChar(0xDC00);
    Value m = invoke(*re, u"Execute", {subject});
    ASSERT_EQ(invoke(*m.rawObject(), u"Count").toLong(), 4);
    Value first = invoke(*m.rawObject(), u"Item", {Value::longValue(0)});
    EXPECT_EQ(invoke(*first.rawObject(), u"Value").toString(), QString(QChar(0xD800)));
    Ptr<Object> b = regexp(u"(b)"_s, u""_s);
    EXPECT_EQ(invoke(*b, u"Replace", {subject, u"[$1]"_s}).toString(),
              QChar(0xD800) + u"a[b]"_s + QChar(0xDC00));
}

// ---- Dictionary ---------------------------------------------------------------------------

TEST(Dictionary, KeysOfDifferentSubtypes)
{
    Ptr<Object> d = create(u"scripting.dictionary");
    invoke(*d, u"Add", {Value::integer(1), u"int"_s});
    EXPECT_EQ(errorOf([&] { invoke(*d, u"Add", {Value::real(1.0), u"dbl"_s}); }), err::KeyExists);
    EXPECT_EQ(errorOf([&] { invoke(*d, u"Add", {Value::byte(1), u"b"_s}); }), err::KeyExists);
    invoke(*d, u"Add", {u"1"_s, u"str"_s}); // a string is never a number's key
    invoke(*d, u"Add", {u"A"_s, u"upper"_s});
    invoke(*d, u"Add", {u"a"_s, u"lower"_s}); // binary compare by default
    invoke(*d, u"Add", {Value(true), u"bool"_s});
    invoke(*d, u"Add", {Value(), u"empty"_s});
    EXPECT_EQ(invoke(*d, u"Count").toLong(), 6);
    EXPECT_EQ(invoke(*d, u"Item", {Value::longValue(1)}).toString(), u"int"_s);
    EXPECT_EQ(invoke(*d, u"", {u"1"_s}).toString(), u"str"_s);
    EXPECT_EQ(invoke(*d, u"", {Value::currency(10000)}).toString(), u"int"_s);

    Ptr<Object> other = create(u"Scripting.Dictionary");
    Ptr<Object> same = other;
    invoke(*d, u"Add", {Value(other), u"obj"_s});
    EXPECT_TRUE(invoke(*d, u"Exists", {Value(same)}).toBool());
    EXPECT_FALSE(invoke(*d, u"Exists", {Value(create(u"Scripting.Dictionary"))}).toBool());
}

TEST(Dictionary, ImplicitAddAssignRenameRemove)
{
    Ptr<Object> d = create(u"Scripting.Dictionary");
    EXPECT_TRUE(invoke(*d, u"Item", {u"x"_s}).isEmpty()); // reading adds the key
    EXPECT_EQ(invoke(*d, u"Count").toLong(), 1);
    invoke(*d, u"", {u"y"_s, Value::longValue(5)}, CallKind::Let);
    invoke(*d, u"Item", {u"y"_s, Value::longValue(6)}, CallKind::Let);
    EXPECT_EQ(invoke(*d, u"Item", {u"y"_s}).toLong(), 6);
    invoke(*d, u"Key", {u"y"_s, u"z"_s}, CallKind::Let);
    EXPECT_FALSE(invoke(*d, u"Exists", {u"y"_s}).toBool());
    EXPECT_EQ(invoke(*d, u"Item", {u"z"_s}).toLong(), 6);
    EXPECT_EQ(errorOf([&] {
                  invoke(*d, u"Key", {u"z"_s, u"x"_s}, CallKind::Let);
              }),
              err::KeyExists);
    EXPECT_EQ(errorOf([&] {
                  invoke(*d, u"Key", {u"nope"_s, u"w"_s}, CallKind::Let);
              }),
              err::ElementNotFound);
    EXPECT_EQ(errorOf([&] { invoke(*d, u"Remove", {u"nope"_s}); }), err::ElementNotFound);
    EXPECT_EQ(errorOf([&] { invoke(*d, u"Key", {u"z"_s}); }), err::NoSuchMember);
    EXPECT_EQ(errorOf([&] { invoke(*d, u"Count", {}, CallKind::Let); }), err::WrongArgCount);
    EXPECT_EQ(errorOf([&] { invoke(*d, u"Count", {Value::longValue(1)}, CallKind::Let); }),
              err::NoSuchMember);
    EXPECT_EQ(errorOf([&] { invoke(*d, u"Add", {u"only"_s}); }), err::WrongArgCount);
    EXPECT_EQ(errorOf([&] { invoke(*d, u""); }), err::WrongArgCount);

    Value keys = invoke(*d, u"Keys");
    ASSERT_TRUE(keys.isArray());
    ASSERT_EQ(keys.rawArray()->elems.size(), 2u);
    EXPECT_EQ(keys.rawArray()->elems[0].toString(), u"x"_s);
    EXPECT_EQ(keys.rawArray()->elems[1].toString(), u"z"_s); // a renamed key keeps its place
    EXPECT_EQ(keys.rawArray()->bounds[0].lower, 0);
    invoke(*d, u"RemoveAll");
    EXPECT_EQ(invoke(*d, u"Items").rawArray()->elems.size(), 0u);
}

TEST(Dictionary, TextCompareMode)
{
    Ptr<Object> d = create(u"Scripting.Dictionary");
    let(*d, u"CompareMode", Value::longValue(1));
    invoke(*d, u"Add", {u"Stra\u00dfe"_s, Value::longValue(1)});
    invoke(*d, u"Add", {u"\u00c9t\u00e9"_s, Value::longValue(2)});
    EXPECT_EQ(errorOf([&] { invoke(*d, u"Add", {u"\u00e9T\u00c9"_s, Value()}); }), err::KeyExists);
    EXPECT_EQ(invoke(*d, u"", {u"STRA\u00dfE"_s}).toLong(), 1);
    EXPECT_EQ(errorOf([&] { let(*d, u"CompareMode", Value::longValue(0)); }), err::IllegalCall);
    EXPECT_EQ(invoke(*d, u"CompareMode").toLong(), 1);
}

TEST(Dictionary, ForEachSeesKeysInOrderWhileChanging)
{
    Ptr<Object> d = create(u"Scripting.Dictionary");
    for (int i = 0; i < 100; ++i)
        invoke(*d, u"Add", {Value::longValue(i), Value::longValue(i * i)});
    Ptr<Enumerator> e = d->newEnum();
    QStringList seen;
    Value k;
    while (e->next(k)) {
        seen << k.toString();
        if (k.isNumericType() && k.toLong() == 10) {
            for (int i = 0; i < 90; ++i) // removes most, which would compact without us
                invoke(*d, u"Remove", {Value::longValue(i)});
            invoke(*d, u"Add", {u"new"_s, Value()});
        }
    }
    EXPECT_EQ(seen.size(), 11 + 10 + 1);
    EXPECT_EQ(seen[11], u"90"_s);
    EXPECT_EQ(seen.back(), u"new"_s);
}

TEST(Dictionary, ReleasingALongChainDoesNotRecurse)
{
    Ptr<Object> root = create(u"Scripting.Dictionary");
    Ptr<Object> cur = root;
    for (int i = 0; i < 1000000; ++i) {
        Ptr<Object> next = create(u"Scripting.Dictionary");
        invoke(*cur, u"Add", {u"next"_s, Value(next)});
        cur = next;
    }
    cur = nullptr;
    root = nullptr; // would overflow the stack if each level deleted the next
    SUCCEED();
}

TEST(Dictionary, ManyKeysStayFast)
{
    Ptr<Object> d = create(u"Scripting.Dictionary");
    const int n = 200000;
    for (int i = 0; i < n; ++i)
        invoke(*d, u"Add", {u"k"_s + QString::number(i), Value::longValue(i)});
    for (int i = 0; i < n; i += 2)
        invoke(*d, u"Remove", {u"k"_s + QString::number(i)});
    EXPECT_EQ(invoke(*d, u"Count").toLong(), n / 2);
    EXPECT_EQ(invoke(*d, u"", {u"k"_s + QString::number(n - 1)}).toLong(), n - 1);
    Value keys = invoke(*d, u"Keys");
    EXPECT_EQ(keys.rawArray()->elems[0].toString(), u"k1"_s);
}

} // namespace

// ---- FileSystemObject ---------------------------------------------------------------------

namespace fs {

struct PathCase
{
    const char16_t *path;
    const char16_t *fileName, *baseName, *extension, *parent;
};

TEST(FileSystem, PathPartsFollowThePlatformsRules)
{
    const std::vector<PathCase> cases = {
        {u"/a/b.txt", u"b.txt", u"b", u"txt", u"/a"},
        {u"/a", u"a", u"a", u"", u"/"},
        {u"/", u"", u"", u"", u""},
        {u"", u"", u"", u"", u""},
        {u"x.tar.gz", u"x.tar.gz", u"x.tar", u"gz", u""},
        {u"a/b/", u"b", u"b", u"", u"a"},
        {u"a//b", u"b", u"b", u"", u"a"},
        {u"/dir.d/.bashrc", u".bashrc", u"", u"bashrc", u"/dir.d"},
        {u"C:\\dir\\f.txt", u"C:\\dir\\f.txt", u"C:\\dir\\f", u"txt", u""},
        {u"/x/name.", u"name.", u"name", u"", u"/x"},
    };
    Ptr<Object> fso = create(u"Scripting.FileSystemObject");
    for (const PathCase &c : cases) {
        const QString p = QString::fromUtf16(c.path);
        SCOPED_TRACE(p.toStdString());
        EXPECT_EQ(invoke(*fso, u"GetFileName", {p}).toString(), QString::fromUtf16(c.fileName));
        EXPECT_EQ(invoke(*fso, u"GetBaseName", {p}).toString(), QString::fromUtf16(c.baseName));
        EXPECT_EQ(invoke(*fso, u"GetExtensionName", {p}).toString(),
                  QString::fromUtf16(c.extension));
        EXPECT_EQ(invoke(*fso, u"GetParentFolderName", {p}).toString(),
                  QString::fromUtf16(c.parent));
    }
    EXPECT_EQ(invoke(*fso, u"BuildPath", {u"/a"_s, u"b"_s}).toString(), u"/a/b"_s);
    EXPECT_EQ(invoke(*fso, u"BuildPath", {u"/a/"_s, u"/b"_s}).toString(), u"/a/b"_s);
    EXPECT_EQ(invoke(*fso, u"BuildPath", {u"/"_s, u"b"_s}).toString(), u"/b"_s);
    EXPECT_EQ(invoke(*fso, u"GetAbsolutePathName", {u"/a/./b/../c/"_s}).toString(), u"/a/c"_s);
    EXPECT_EQ(invoke(*fso, u"GetAbsolutePathName", {u"/../../x/.."_s}).toString(), u"/"_s);
    EXPECT_EQ(invoke(*fso, u"GetAbsolutePathName", {u"/../a"_s}).toString(), u"/a"_s);
    EXPECT_EQ(invoke(*fso, u"GetAbsolutePathName", {u"rel"_s}).toString(),
              QDir::current().absoluteFilePath(u"rel"_s));
    const QString temp = invoke(*fso, u"GetTempName").toString();
    EXPECT_TRUE(QRegularExpression(u"^rad[0-9A-F]{5}\\.tmp$"_s).match(temp).hasMatch())
        << temp.toStdString();
}

class Fixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        QDir(root).mkpath(u"sub/deeper"_s);
        write(u"b.txt"_s, "line1\r\nline2\nlast");
        write(u"A.bin"_s, QByteArray("\xFF\xD8\xFF\xE0\x89P", 6));
        write(u".hidden"_s, "");
        write(u"sub/deeper/x"_s, "12345");
        write(u"bom8.txt"_s, "\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC");
        write(u"bom16.txt"_s, QByteArray("\xFF\xFE\xE5\x65\x2C\x67", 6));
        fso = create(u"Scripting.FileSystemObject");
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(root + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Value get(const Value &o, QStringView member, std::vector<Value> args = {})
    {
        return invoke(*o.rawObject(), member, std::move(args));
    }
    QTemporaryDir dir;
    QString root;
    Ptr<Object> fso;
};

TEST_F(Fixture, FilesAndFolders)
{
    EXPECT_TRUE(invoke(*fso, u"FileExists", {root + u"/b.txt"_s}).toBool());
    EXPECT_FALSE(invoke(*fso, u"FileExists", {root}).toBool());
    EXPECT_TRUE(invoke(*fso, u"FolderExists", {root + u"/sub/"_s}).toBool());
    EXPECT_EQ(errorOf([&] { invoke(*fso, u"GetFile", {root + u"/none"_s}); }), err::FileNotFound);
    EXPECT_EQ(errorOf([&] { invoke(*fso, u"GetFile", {root}); }), err::FileNotFound);
    EXPECT_EQ(errorOf([&] { invoke(*fso, u"GetFolder", {root + u"/b.txt"_s}); }),
              err::PathNotFound);

    Value f = invoke(*fso, u"GetFile", {root + u"/sub/../b.txt"_s});
    EXPECT_EQ(f.rawObject()->typeName(), u"File"_s);
    EXPECT_EQ(get(f, u"").toString(), root + u"/b.txt"_s);
    EXPECT_EQ(get(f, u"Name").toString(), u"b.txt"_s);
    EXPECT_EQ(get(f, u"Size").type(), Type::Long);
    EXPECT_EQ(get(f, u"Size").toLong(), 17);
    EXPECT_EQ(get(f, u"Attributes").toLong() & ~1, 0);
    EXPECT_EQ(get(f, u"Type").toString(),
              QMimeDatabase().mimeTypeForName(u"text/plain"_s).comment());
    EXPECT_EQ(get(f, u"DateLastModified").type(), Type::Date);
    EXPECT_EQ(get(get(f, u"ParentFolder"), u"Path").toString(), root);
    EXPECT_EQ(
        errorOf([&] { invoke(*f.rawObject(), u"Size", {Value::longValue(1)}, CallKind::Let); }),
        err::NoSuchMember);
    EXPECT_EQ(errorOf([&] { invoke(*f.rawObject(), u"Name", {u"x"_s}, CallKind::Let); }),
              err::PermissionDenied);
    EXPECT_EQ(errorOf([&] { invoke(*f.rawObject(), u"Delete"); }), err::PermissionDenied);
    EXPECT_EQ(get(invoke(*fso, u"GetFile", {root + u"/.hidden"_s}), u"Attributes").toLong() & 2, 2);

    Value folder = invoke(*fso, u"GetFolder", {root});
    Value files = get(folder, u"Files");
    QStringList names;
    for (const Value &e : enumerate(*files.rawObject()))
        names << get(e, u"Name").toString();
    EXPECT_EQ(names,
              (QStringList {u".hidden"_s, u"A.bin"_s, u"b.txt"_s, u"bom16.txt"_s, u"bom8.txt"_s}));
    EXPECT_EQ(get(files, u"Count").toLong(), 5);
    EXPECT_EQ(get(get(files, u"", {u"A.bin"_s}), u"Size").toLong(), 6);
    EXPECT_EQ(errorOf([&] { get(files, u"Item", {u"sub"_s}); }), err::FileNotFound);
    EXPECT_EQ(errorOf([&] { get(files, u"Item", {u"sub/deeper/x"_s}); }), err::FileNotFound);
    Value subs = get(folder, u"SubFolders");
    EXPECT_EQ(get(subs, u"Count").toLong(), 1);
    EXPECT_EQ(errorOf([&] { get(subs, u"Item", {u".."_s}); }), err::PathNotFound);
    Value sub = get(subs, u"Item", {u"sub"_s});
    EXPECT_EQ(get(sub, u"Size").toLong(), 5);
    EXPECT_EQ(get(sub, u"Attributes").toLong() & 16, 16);
    EXPECT_FALSE(get(sub, u"IsRootFolder").toBool());

    Value rootFolder = invoke(*fso, u"GetFolder", {u"/"_s});
    EXPECT_TRUE(get(rootFolder, u"IsRootFolder").toBool());
    EXPECT_TRUE(get(rootFolder, u"ParentFolder").isObject());
    EXPECT_EQ(get(rootFolder, u"ParentFolder").rawObject(), nullptr);
    EXPECT_EQ(get(rootFolder, u"Name").toString(), QString());
}

TEST_F(Fixture, DrivesAreMountedVolumes)
{
    Value drive = get(invoke(*fso, u"GetFile", {root + u"/b.txt"_s}), u"Drive");
    EXPECT_EQ(drive.rawObject()->typeName(), u"Drive"_s);
    EXPECT_EQ(get(drive, u"").toString(), QStorageInfo(root).rootPath());
    EXPECT_TRUE(get(get(drive, u"RootFolder"), u"IsRootFolder").toBool()
                || QStorageInfo(root).rootPath() != u"/"_s);
    EXPECT_TRUE(invoke(*fso, u"DriveExists", {u"/"_s}).toBool());
    EXPECT_FALSE(invoke(*fso, u"DriveExists", {root + u"/sub"_s}).toBool());
    EXPECT_EQ(errorOf([&] { invoke(*fso, u"GetDrive", {u"/no/such/place"_s}); }), 68);
    EXPECT_EQ(errorOf([&] { invoke(*fso, u"GetDrive", {u""_s}); }), err::IllegalCall);
}

TEST_F(Fixture, LargeSizesAreDoubles)
{
    QFile big(root + u"/big"_s);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    if (!big.resize(qint64(3) << 30))
        GTEST_SKIP() << "no sparse files here";
    big.close();
    Value size = get(invoke(*fso, u"GetFile", {big.fileName()}), u"Size");
    EXPECT_EQ(size.type(), Type::Double);
    EXPECT_EQ(size.toDouble(), 3221225472.0);
}

TEST_F(Fixture, OddNamesDoNotBreakAnything)
{
    const QString odd = u"q\"uo'te\nnew\\line:x.txt"_s;
    write(odd, "x");
    const QByteArray raw = QFile::encodeName(root) + "/bad\xFF.txt";
    {
        FILE *fp = fopen(raw.constData(), "w"); // a name that is not UTF-8
        ASSERT_NE(fp, nullptr);
        fclose(fp);
    }
    Value f = invoke(*fso, u"GetFile", {root + u'/' + odd});
    EXPECT_EQ(get(f, u"Name").toString(), odd);
    int visited = 0;
    for (const Value &e :
         enumerate(*get(invoke(*fso, u"GetFolder", {root}), u"Files").rawObject())) {
        ++visited;
        errorOf([&] { get(e, u"Size"); });
        errorOf([&] { get(e, u"Type"); });
    }
    EXPECT_GE(visited, 6); // a name that cannot be decoded may stay invisible
    std::remove(raw.constData());
}

TEST_F(Fixture, TextStreamReading)
{
    auto open = [&](const QString &name, std::vector<Value> more = {}) {
        std::vector<Value> args {root + u'/' + name};
        for (Value &v : more)
            args.push_back(std::move(v));
        return invoke(*fso, u"OpenTextFile", std::move(args));
    };
    Value ts = open(u"b.txt"_s);
    EXPECT_EQ(ts.rawObject()->typeName(), u"TextStream"_s);
    EXPECT_EQ(get(ts, u"Read", {Value::longValue(2)}).toString(), u"li"_s);
    EXPECT_EQ(get(ts, u"Column").toLong(), 3);
    EXPECT_EQ(get(ts, u"ReadLine").toString(), u"ne1"_s);
    EXPECT_EQ(get(ts, u"Line").toLong(), 2);
    get(ts, u"Skip", {Value::longValue(5)});
    EXPECT_TRUE(get(ts, u"AtEndOfLine").toBool());
    get(ts, u"SkipLine");
    EXPECT_EQ(get(ts, u"ReadAll").toString(), u"last"_s);
    EXPECT_TRUE(get(ts, u"AtEndOfStream").toBool());
    EXPECT_EQ(errorOf([&] { get(ts, u"ReadLine"); }), err::InputPastEnd);
    EXPECT_EQ(errorOf([&] { get(ts, u"Read", {Value::longValue(1)}); }), err::InputPastEnd);
    EXPECT_EQ(errorOf([&] { get(ts, u"Write", {u"x"_s}); }), err::BadFileMode);

    EXPECT_EQ(errorOf([&] { get(open(u".hidden"_s), u"ReadAll"); }), err::InputPastEnd);
    EXPECT_EQ(get(open(u"bom8.txt"_s), u"ReadAll").toString(), u"\u65e5\u672c"_s);
    EXPECT_EQ(get(open(u"bom16.txt"_s), u"ReadAll").toString(), u"\u65e5\u672c"_s);
    // As UTF-16 every byte pair of a binary file arrives, unpaired surrogates included.
    Value bin = open(u"A.bin"_s, {Value::longValue(1), Value(false), Value::longValue(-1)});
    const QString units = get(bin, u"ReadAll").toString();
    ASSERT_EQ(units.size(), 3);
    EXPECT_EQ(units[0].unicode(), 0xD8FF);
    EXPECT_EQ(units[1].unicode(), 0xE0FF);
    EXPECT_EQ(units[2].unicode(), 0x5089);

    EXPECT_EQ(errorOf([&] { open(u"b.txt"_s, {Value::longValue(2)}); }), err::PermissionDenied);
    EXPECT_EQ(errorOf([&] { open(u"b.txt"_s, {Value::longValue(8)}); }), err::PermissionDenied);
    EXPECT_EQ(errorOf([&] { open(u"b.txt"_s, {Value::longValue(3)}); }), err::IllegalCall);
    EXPECT_EQ(errorOf([&] { open(u"nope"_s); }), err::FileNotFound);
    EXPECT_EQ(errorOf([&] { open(u"no/such/dir/f"_s); }), err::PathNotFound);
    EXPECT_EQ(errorOf([&] {
                  open(u"nope"_s, {Value::longValue(1), Value(true)});
              }),
              err::PermissionDenied);
    EXPECT_EQ(errorOf([&] { invoke(*fso, u"CreateTextFile", {root + u"/n"_s}); }),
              err::PermissionDenied);
    EXPECT_FALSE(QFile::exists(root + u"/n"_s));
}

// What a path names may change between a check and the open (a FIFO put in a file's place):
// the descriptor decides, and nothing waits for a writer or for data.
TEST_F(Fixture, OnlyRegularFilesAreOpened)
{
    const QByteArray fifo = QFile::encodeName(root + u"/fifo"_s);
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    struct Case
    {
        QString path;
        fileinfo::Opened expected;
    } cases[] = {
        {root + u"/b.txt"_s, fileinfo::Opened::Regular},
        {root + u"/fifo"_s, fileinfo::Opened::NotRegular},
        {root + u"/sub"_s, fileinfo::Opened::NotRegular},
        {u"/dev/null"_s, fileinfo::Opened::NotRegular},
        {root + u"/nope"_s, fileinfo::Opened::Failed},
    };
    for (const Case &c : cases) {
        QFile f;
        EXPECT_EQ(fileinfo::openRegularFile(c.path, f), c.expected) << c.path.toStdString();
    }
    QFile f;
    ASSERT_EQ(fileinfo::openRegularFile(root + u"/b.txt"_s, f), fileinfo::Opened::Regular);
    EXPECT_EQ(f.readAll(), QByteArray("line1\r\nline2\nlast"));
    // The FIFO has its kind's type, by name and kind, unread.
    EXPECT_EQ(fileinfo::mimeTypeOf(QFileInfo(root + u"/fifo"_s)).name(), u"inode/fifo"_s);
    // /proc/kmsg waits for the next kernel message; read without waiting it ends.
    if (QFile::exists(u"/proc/kmsg"_s)) {
        QFile kmsg;
        if (fileinfo::openRegularFile(u"/proc/kmsg"_s, kmsg) == fileinfo::Opened::Regular) {
            kmsg.readAll();
            EXPECT_TRUE(kmsg.readAll().isEmpty());
        }
        EXPECT_FALSE(fileinfo::mimeTypeOf(QFileInfo(u"/proc/kmsg"_s)).name().isEmpty());
    }
}

} // namespace fs

// The Details view's sizes: bytes below 1 KB, then three significant digits, cut not rounded.
TEST(ShellApplication, SizeTextKeepsThreeDigits)
{
    const struct
    {
        qint64 bytes;
        const char16_t *text;
    } cases[] = {
        {0, u"0 bytes"},       {1023, u"1023 bytes"},    {1024, u"1.00 KB"},
        {1536, u"1.50 KB"},    {2047, u"1.99 KB"},       {12345, u"12.0 KB"},
        {123456, u"120 KB"},   {1023999, u"999 KB"},     {1024000, u"0.97 MB"},
        {1048576, u"1.00 MB"}, {5000000000, u"4.65 GB"}, {qint64(1) << 50, u"1.00 PB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShellApplication::sizeText(c.bytes), QString::fromUtf16(c.text)) << c.bytes;
}
