#include "wscript.h"

#include "vbscript/error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QThread>
#ifdef VBSRUN_IMAGES
#include <QImageReader>
#endif

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

using namespace Qt::StringLiterals;
using namespace vbs;

// Flushed at once: what a script showed before it hangs or is killed is not lost.
void writeUtf8(FILE *f, const QString &text)
{
    QByteArray b = text.toUtf8();
    fwrite(b.constData(), 1, static_cast<size_t>(b.size()), f);
    fflush(f);
}

void warnOfInvalidText(const QString &path, const QByteArray &bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(bytes).sliced(3));
    if (utf8.hasError())
        writeUtf8(stderr,
                  u"vbsrun: %1: not valid UTF-8 after its UTF-8 byte-order mark; "
                  u"it runs as an empty script\n"_s.arg(path));
}

namespace {

QString argText(const Value &v)
{
    const Value &d = v.deref();
    if (d.isMissing() || d.isNull())
        return QString();
    return (d.type() == Type::Object ? d.defaultValue() : d).toString();
}

bool readLine(QString &out)
{
    std::string line;
    if (!std::getline(std::cin, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    out = QString::fromStdString(line);
    return true;
}

// One character of standard input (a UTF-8 sequence), or false at its end.
bool readChar(QString &out)
{
    const int lead = std::cin.get();
    if (lead == std::char_traits<char>::eof())
        return false;
    std::string bytes(1, static_cast<char>(lead));
    const int more = (lead & 0xE0) == 0xC0 ? 1
        : (lead & 0xF0) == 0xE0            ? 2
        : (lead & 0xF8) == 0xF0            ? 3
                                           : 0;
    for (int i = 0; i < more && (std::cin.peek() & 0xC0) == 0x80; ++i)
        bytes += static_cast<char>(std::cin.get());
    out += QString::fromStdString(bytes);
    return true;
}

class ArgEnum : public Enumerator
{
public:
    explicit ArgEnum(QStringList a)
        : a_(std::move(a))
    { }
    bool next(Value &out) override
    {
        if (i_ >= a_.size())
            return false;
        out = Value(a_[i_++]);
        return true;
    }

private:
    QStringList a_;
    qsizetype i_ = 0;
};

// The /name:value switches of the command line, by name (case-insensitive).
class NamedArguments : public Object
{
public:
    void add(const QString &name, const Value &value)
    {
        const QString key = name.toLower();
        if (!index_.contains(key)) {
            index_.insert(key, names_.size());
            names_.append(name);
            values_.push_back(value);
        } else {
            values_[static_cast<size_t>(index_.value(key))] = value;
        }
    }
    QString typeName() const override { return u"Object"_s; }

    int memberId(QStringView n) override
    {
        if (n == u"item" || n.isEmpty())
            return kDefaultMember;
        if (n == u"count" || n == u"length")
            return 1;
        if (n == u"exists")
            return 2;
        return kNoMember;
    }
    Value invoke(int id, CallKind kind, std::span<Value> args) override
    {
        if (kind == CallKind::Let || kind == CallKind::Set)
            raise(err::NoSuchMember);
        if (id == 1) {
            if (!args.empty())
                raise(err::WrongArgCount);
            return Value::longValue(static_cast<int32_t>(names_.size()));
        }
        if (args.size() != 1)
            raise(err::WrongArgCount);
        const qsizetype i = index_.value(argText(args[0]).toLower(), -1);
        if (id == 2)
            return Value(i >= 0);
        return i >= 0 ? values_[static_cast<size_t>(i)] : Value();
    }
    Ptr<Enumerator> newEnum() override { return Ptr<Enumerator>(new ArgEnum(names_)); }

private:
    QStringList names_;
    std::vector<Value> values_;
    QHash<QString, qsizetype> index_;
};

// Here a path starts with "/" too: one whose name would hold a "/", or that names something
// on disk, is an ordinary argument rather than a switch.
bool isPath(const QString &arg)
{
    const qsizetype colon = arg.indexOf(u':');
    return QStringView(arg).mid(1, colon < 0 ? -1 : colon - 1).contains(u'/')
        || QFileInfo::exists(arg);
}

class Arguments : public Object
{
public:
    explicit Arguments(QStringList a, bool withParts = true)
        : a_(std::move(a))
    {
        if (!withParts)
            return;
        auto *named = new NamedArguments;
        named_ = Ptr<Object>(named);
        QStringList unnamed;
        for (const QString &arg : a_) {
            if (arg.size() > 1 && arg.startsWith(u'/') && !isPath(arg)) {
                const qsizetype colon = arg.indexOf(u':');
                if (colon > 1)
                    named->add(arg.mid(1, colon - 1), Value(arg.mid(colon + 1)));
                else
                    named->add(arg.mid(1), Value());
            } else {
                unnamed.append(arg);
            }
        }
        unnamed_ = Ptr<Object>(new Arguments(unnamed, false));
    }
    QString typeName() const override { return u"Object"_s; }
    int memberId(QStringView n) override
    {
        if (n == u"item" || n.isEmpty())
            return kDefaultMember;
        if (n == u"count")
            return 1;
        if (n == u"length")
            return 2;
        if (named_ && n == u"named")
            return 3;
        if (unnamed_ && n == u"unnamed")
            return 4;
        return kNoMember;
    }
    Value invoke(int id, CallKind kind, std::span<Value> args) override
    {
        if (kind == CallKind::Let || kind == CallKind::Set)
            raise(err::NoSuchMember);
        if (id == 3 || id == 4) {
            Ptr<Object> part = id == 3 ? named_ : unnamed_;
            if (!args.empty())
                return part->invoke(kDefaultMember, CallKind::Get, args);
            return Value(part);
        }
        if (id == 1 || id == 2) {
            if (!args.empty())
                raise(err::WrongArgCount);
            return Value::longValue(static_cast<int32_t>(a_.size()));
        }
        if (args.size() != 1)
            raise(err::WrongArgCount);
        int32_t i = args[0].deref().toLong();
        if (i < 0 || i >= a_.size())
            raise(err::SubscriptOutOfRange);
        return Value(a_[i]);
    }
    Ptr<Enumerator> newEnum() override { return Ptr<Enumerator>(new ArgEnum(a_)); }

private:
    QStringList a_;
    Ptr<Object> named_, unnamed_;
};

class Stream : public Object
{
public:
    explicit Stream(FILE *f)
        : f_(f)
    { }
    QString typeName() const override { return u"TextStream"_s; }
    int memberId(QStringView n) override
    {
        static const char16_t *names[]
            = {u"write",   u"writeline",     u"writeblanklines", u"readline",
               u"readall", u"atendofstream", u"close",           u"read",
               u"skip",    u"skipline",      u"atendofline"};
        for (int i = 0; i < 11; ++i)
            if (n == QStringView(names[i]))
                return i + 1;
        return kNoMember;
    }
    Value invoke(int id, CallKind kind, std::span<Value> args) override
    {
        if (kind == CallKind::Let || kind == CallKind::Set)
            raise(err::NoSuchMember);
        switch (id) {
        case 1:
            if (args.size() != 1)
                raise(err::WrongArgCount);
            writeUtf8(f_, argText(args[0]));
            return Value();
        case 2:
            if (args.size() > 1)
                raise(err::WrongArgCount);
            writeUtf8(f_, (args.empty() ? QString() : argText(args[0])) + u'\n');
            return Value();
        case 3: {
            if (args.size() != 1)
                raise(err::WrongArgCount);
            int32_t n = args[0].deref().toLong();
            for (int32_t i = 0; i < n; ++i)
                fputc('\n', f_);
            return Value();
        }
        case 4: {
            QString line;
            if (!readLine(line))
                raise(err::InputPastEnd);
            return Value(line);
        }
        case 5: {
            // The rest of the input as it is, line breaks included.
            std::string rest {std::istreambuf_iterator<char>(std::cin),
                              std::istreambuf_iterator<char>()};
            return Value(QString::fromStdString(rest));
        }
        case 6: return Value(std::cin.peek() == std::char_traits<char>::eof());
        case 7: return Value();
        case 8:
        case 9: {
            if (args.size() != 1)
                raise(err::WrongArgCount);
            const int32_t n = args[0].deref().toLong();
            if (n < 0)
                raise(err::IllegalCall);
            QString text;
            for (int32_t i = 0; i < n && readChar(text); ++i) { }
            return id == 8 ? Value(text) : Value();
        }
        case 10: {
            QString line;
            if (!readLine(line))
                raise(err::InputPastEnd);
            return Value();
        }
        case 11: {
            const int c = std::cin.peek();
            return Value(c == std::char_traits<char>::eof() || c == '\n' || c == '\r');
        }
        default: raise(err::NoSuchMember);
        }
    }

private:
    FILE *f_;
};

enum Member {
    Echo = 1,
    Quit,
    ArgumentsM,
    StdOut,
    StdErr,
    StdIn,
    ScriptName,
    ScriptFullName,
    Sleep,
    CreateObjectM,
    Name,
    Version,
    FullName,
    Interactive,
    Path,
    BuildVersion,
};

} // namespace

int ConsoleHost::msgBox(const QString &prompt, int buttons, const QString &title)
{
    (void)title;
    writeUtf8(stdout, prompt + u'\n');
    static const int sets[6][3]
        = {{1, 1, 1}, {1, 2, 2}, {3, 4, 5}, {6, 7, 2}, {6, 7, 7}, {4, 2, 2}};
    int set = buttons & 7;
    int def = (buttons >> 8) & 3;
    if (set > 5)
        set = 0;
    if (def > 2)
        def = 0;
    return sets[set][def];
}

QSize ConsoleHost::imageSize(const QString &path)
{
#ifdef VBSRUN_IMAGES
    return QImageReader(path).size();
#else
    (void)path;
    return QSize();
#endif
}

QString ConsoleHost::inputBox(const QString &prompt, const QString &title,
                              const QString &defaultText, bool &cancelled)
{
    (void)title;
    (void)defaultText;
    writeUtf8(stdout, prompt + u'\n');
    fflush(stdout);
    QString line;
    cancelled = !readLine(line);
    return line;
}

WScriptObject::WScriptObject(vbs::Engine &engine, QString scriptPath, QStringList arguments)
    : engine_(engine)
    , path_(std::move(scriptPath))
    , args_(std::move(arguments))
    , arguments_(new Arguments(args_))
    , stdOut_(new Stream(stdout))
    , stdErr_(new Stream(stderr))
    , stdIn_(new Stream(stdin))
{ }

QString WScriptObject::typeName() const
{
    return u"Object"_s;
}

int WScriptObject::memberId(QStringView n)
{
    static const std::pair<const char16_t *, int> names[] = {
        {u"echo", Echo},
        {u"quit", Quit},
        {u"arguments", ArgumentsM},
        {u"stdout", StdOut},
        {u"stderr", StdErr},
        {u"stdin", StdIn},
        {u"scriptname", ScriptName},
        {u"scriptfullname", ScriptFullName},
        {u"sleep", Sleep},
        {u"createobject", CreateObjectM},
        {u"name", Name},
        {u"version", Version},
        {u"fullname", FullName},
        {u"interactive", Interactive},
        {u"path", Path},
        {u"buildversion", BuildVersion},
    };
    if (n.isEmpty())
        return kDefaultMember;
    for (auto &[name, id] : names)
        if (n == QStringView(name))
            return id;
    return kNoMember;
}

Value WScriptObject::invoke(int id, CallKind kind, std::span<Value> args)
{
    if (kind == CallKind::Let || kind == CallKind::Set)
        raise(err::NoSuchMember);
    switch (id) {
    case kDefaultMember:
    case Name: return Value(u"Windows Script Host"_s);
    case Echo: {
        QString line;
        for (size_t i = 0; i < args.size(); ++i) {
            if (i)
                line += u' ';
            line += argText(args[i]);
        }
        line += u'\n';
        writeUtf8(stdout, line);
        return Value();
    }
    case Quit: {
        fflush(stdout);
        QuitRequest q;
        if (!args.empty() && !args[0].isMissing())
            q.code = args[0].deref().toLong();
        throw q;
    }
    case ArgumentsM:
        if (!args.empty())
            return arguments_->invoke(kDefaultMember, CallKind::Get, args);
        return Value(arguments_);
    case StdOut: return Value(stdOut_);
    case StdErr: return Value(stdErr_);
    case StdIn: return Value(stdIn_);
    case ScriptName: return Value(QFileInfo(path_).fileName());
    case ScriptFullName: return Value(QFileInfo(path_).absoluteFilePath());
    case Sleep:
        if (args.size() != 1)
            raise(err::WrongArgCount);
        fflush(stdout);
        QThread::msleep(static_cast<unsigned long>(std::max(0, args[0].deref().toLong())));
        return Value();
    case CreateObjectM: {
        if (args.empty())
            raise(err::WrongArgCount);
        return Value(engine_.createObject(argText(args[0])));
    }
    case Version: return Value(u"5.8"_s);
    case FullName: return Value(QCoreApplication::applicationFilePath());
    case Interactive: return Value(true);
    case Path: return Value(QCoreApplication::applicationDirPath());
    case BuildVersion: return Value::longValue(18005);
    default: raise(err::NoSuchMember);
    }
}
