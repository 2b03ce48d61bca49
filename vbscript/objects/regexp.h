// New RegExp: the language's regular expressions (an ECMAScript-style dialect) run on
// QRegularExpression. The pattern is validated and translated by our own parser, so syntax
// errors carry the language's numbers (5017-5021) and constructs that PCRE reads differently
// ("$" before a final newline, "." and line ends, "\v", "[]", unset backreferences, ...) keep
// their ECMAScript meaning.
#pragma once

#include "vbscript/objects/builtin.h"

#include <QRegularExpression>

#include <optional>

namespace vbs {

class RegExp : public builtin::BuiltinObject
{
public:
    QString typeName() const override { return QStringLiteral("IRegExp2"); }

    void setPattern(const QString &p);
    void setGlobal(bool on) { global_ = on; }
    void setIgnoreCase(bool on);
    void setMultiLine(bool on);

    bool test(const QString &subject);
    Ptr<Object> execute(const QString &subject);
    // replacement is a text with $-substitutions, or an object whose default member is
    // called with (match, submatches..., position, subject).
    QString replace(const QString &subject, const Value &replacement);
    static QString argumentText(const Value &v);

    // The translation to PCRE syntax, and the number of capturing groups. Throws the
    // language's error for a bad pattern. Exposed for tests.
    static QString translate(const QString &pattern, bool multiLine, int *groups = nullptr);

protected:
    const builtin::MemberTable &members() const override;
    Value call(int id, CallKind kind, const builtin::Args &args) override;

private:
    struct Found
    {
        qsizetype start;
        qsizetype length;
        QRegularExpressionMatch match;
    };
    const QRegularExpression &compiled();
    // Every match (only the first unless Global), advancing past empty matches by one.
    std::vector<Found> findAll(const QString &subject, bool all);

    QString pattern_;
    bool global_ = false;
    bool ignoreCase_ = false;
    bool multiLine_ = false;
    std::optional<QRegularExpression> re_;
    int groups_ = 0;
};

} // namespace vbs
