// docs/language.md lists every built-in function the engine has, and no other.
#include "vbscript/library/builtins.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The names in backticks in the second column of the table under "## Functions".
QSet<QString> documentedFunctions(const QString &page)
{
    QSet<QString> names;
    const qsizetype start = page.indexOf(u"\n## Functions\n"_s);
    if (start < 0)
        return names;
    const qsizetype end = page.indexOf(u"\n## "_s, start + 1);
    const QStringList lines = page.mid(start, end < 0 ? -1 : end - start).split(u'\n');
    static const QRegularExpression name(u"`([A-Za-z]+)`"_s);
    for (const QString &line : lines) {
        const QStringList columns = line.split(u'|');
        if (!line.startsWith(u'|') || columns.size() < 3 || columns[1].trimmed() == u"family"_s)
            continue;
        for (const auto &match : name.globalMatch(columns[2]))
            names.insert(match.captured(1));
    }
    return names;
}

TEST(LanguageDoc, ListsEveryBuiltinFunction)
{
    QFile file(QStringLiteral(LANGUAGE_DOC));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << LANGUAGE_DOC;
    const QSet<QString> documented = documentedFunctions(QString::fromUtf8(file.readAll()));

    // The compiler handles these itself; they are functions to the script all the same.
    QSet<QString> engine {u"Eval"_s, u"GetRef"_s};
    for (const auto table : {vbs::conversionBuiltins(), vbs::typeInfoBuiltins(),
                             vbs::stringBuiltins(), vbs::mathBuiltins(), vbs::dateBuiltins(),
                             vbs::formatBuiltins(), vbs::arrayBuiltins(), vbs::hostBuiltins()})
        for (const vbs::Builtin &builtin : table)
            engine.insert(QString::fromLatin1(builtin.name));

    QStringList missing = (engine - documented).values();
    QStringList unknown = (documented - engine).values();
    missing.sort();
    unknown.sort();
    EXPECT_TRUE(missing.isEmpty())
        << "not in docs/language.md: " << missing.join(u", "_s).toStdString();
    EXPECT_TRUE(unknown.isEmpty())
        << "in docs/language.md but not in the engine: " << unknown.join(u", "_s).toStdString();
}

} // namespace
