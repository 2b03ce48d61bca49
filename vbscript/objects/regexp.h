// New RegExp: the language's regular expressions (an ECMAScript-style dialect) run on PCRE2.
// The pattern is validated and translated by our own parser, so syntax errors carry the
// language's numbers (5017-5021) and constructs that PCRE reads differently ("$" before a
// final newline, "." and line ends, "\v", "[]", unset backreferences, ...) keep their
// ECMAScript meaning. A match the matcher's limits hold back is looked for again with larger
// limits and without the JIT; one that needs more raises "Out of stack space", never "no
// match".
#pragma once

#include "vbscript/objects/builtin.h"

#include <memory>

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
    class Program;
    class Matcher;
    std::shared_ptr<const Program> compiled();

    QString pattern_;
    bool global_ = false;
    bool ignoreCase_ = false;
    bool multiLine_ = false;
    // A Replace (or Execute) keeps the program it started with, whatever its callbacks set.
    std::shared_ptr<const Program> re_;
};

} // namespace vbs
