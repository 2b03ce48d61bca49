#include "vbscript/objects/shell.h"

#include "vbscript/messages.h"
#include "vbscript/objects/fileinfo.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSysInfo>

namespace vbs {

using namespace builtin;
using namespace Qt::StringLiterals;

namespace {

// What the original raises for a key it cannot open (HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)).
constexpr int32_t kKeyNotFound = static_cast<int32_t>(0x80070002u);

[[noreturn]] void missingKey(const QString &key)
{
    ScriptError e = ScriptError::runtime(
        kKeyNotFound,
        japaneseMessages() ? u"レジストリ キー \"%1\" を読み取り用に開けません。"_s.arg(key)
                           : u"Unable to open registry key \"%1\" for reading"_s.arg(key));
    e.source = u"WshShell.RegRead"_s;
    throw e;
}

// The class the original's registry gives an extension: its name and "file" ("pngfile").
QString classOf(const QString &extension)
{
    return extension.toLower() + u"file"_s;
}

// A variable of the process; names compare without case, as the original's do. Windows
// names a script may rely on stand for their counterparts here when they are not set.
QString variable(const QString &name, bool *found = nullptr)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (found)
        *found = true;
    if (env.contains(name))
        return env.value(name);
    for (const QString &k : env.keys())
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return env.value(k);
    const QString upper = name.toUpper();
    if (upper == u"TEMP"_s || upper == u"TMP"_s)
        return QDir::tempPath();
    if (upper == u"USERPROFILE"_s)
        return QDir::homePath();
    if (upper == u"USERNAME"_s) {
        const QString user = env.value(u"USER"_s, env.value(u"LOGNAME"_s));
        if (!user.isEmpty())
            return user;
    }
    if (upper == u"COMPUTERNAME"_s)
        return QSysInfo::machineHostName();
    if (upper == u"APPDATA"_s)
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (upper == u"LOCALAPPDATA"_s)
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (found)
        *found = false;
    return QString();
}

// A folder of the XDG user directories that Qt has no name for (XDG_TEMPLATES_DIR ...).
QString userDir(const char *key, const QString &fallback)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QFile f(config + u"/user-dirs.dirs"_s);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray prefix = QByteArray(key) + "=";
        while (!f.atEnd()) {
            QByteArray line = f.readLine(4096).trimmed();
            if (!line.startsWith(prefix))
                continue;
            QString value = QString::fromUtf8(line.mid(prefix.size()));
            if (value.startsWith(u'"') && value.endsWith(u'"') && value.size() >= 2)
                value = value.mid(1, value.size() - 2);
            value.replace(u"$HOME"_s, QDir::homePath());
            return value;
        }
    }
    return QDir::homePath() + u'/' + fallback;
}

struct SpecialFolderName
{
    const char16_t *name;
    QString (*path)();
};

QString located(QStandardPaths::StandardLocation where)
{
    return QStandardPaths::writableLocation(where);
}

// The system-wide copy of a location: the last of its folders, below the user's own.
QString systemWide(QStandardPaths::StandardLocation where)
{
    const QStringList all = QStandardPaths::standardLocations(where);
    return all.size() > 1 ? all.back() : QString();
}

const SpecialFolderName kSpecialFolders[] = {
    {u"AllUsersDesktop", [] { return QString(); }},
    {u"AllUsersStartMenu", [] { return systemWide(QStandardPaths::ApplicationsLocation); }},
    {u"AllUsersPrograms", [] { return systemWide(QStandardPaths::ApplicationsLocation); }},
    {u"AllUsersStartup", [] { return u"/etc/xdg/autostart"_s; }},
    {u"Desktop", [] { return located(QStandardPaths::DesktopLocation); }},
    {u"Favorites", [] { return QString(); }},
    {u"Fonts", [] { return located(QStandardPaths::FontsLocation); }},
    {u"MyDocuments", [] { return located(QStandardPaths::DocumentsLocation); }},
    {u"NetHood", [] { return QString(); }},
    {u"PrintHood", [] { return QString(); }},
    {u"Programs", [] { return located(QStandardPaths::ApplicationsLocation); }},
    {u"Recent", [] { return QString(); }},
    {u"SendTo", [] { return QString(); }},
    {u"StartMenu", [] { return located(QStandardPaths::ApplicationsLocation); }},
    {u"Startup", [] { return located(QStandardPaths::GenericConfigLocation) + u"/autostart"_s; }},
    {u"Templates", [] { return userDir("XDG_TEMPLATES_DIR", u"Templates"_s); }},
};

// ---- WshEnvironment: the variables of the process ----------------------------------------

enum EnvironmentId { NItem = 1, NCount, NLength, NRemove };

class WshEnvironment : public BuiltinObject
{
public:
    QString typeName() const override { return u"IWshEnvironment"_s; }
    Ptr<Enumerator> newEnum() override
    {
        std::vector<Value> items;
        for (const QString &entry : QProcessEnvironment::systemEnvironment().toStringList())
            items.emplace_back(entry);
        return Ptr<Enumerator>(new ListEnumerator(std::move(items)));
    }

protected:
    const MemberTable &members() const override
    {
        static const MemberTable table(
            {
                {u"Item", NItem, Kind::Property, 1, 1, kGet | kLet},
                {u"Count", NCount, Kind::Method, 0, 0},
                {u"length", NLength, Kind::Property, 0, 0},
                {u"Remove", NRemove, Kind::Method, 1, 1},
            },
            NItem);
        return table;
    }
    Value call(int id, CallKind kind, const Args &args) override
    {
        // Setting or removing a variable would change the process for whatever runs next.
        if (kind == CallKind::Let || id == NRemove)
            raise(err::PermissionDenied);
        switch (id) {
        case NItem: return Value(variable(args.string(0)));
        case NCount:
        case NLength:
            return Value::longValue(
                static_cast<int32_t>(QProcessEnvironment::systemEnvironment().keys().size()));
        default: raise(err::NoSuchMember);
        }
    }
};

// ---- WshSpecialFolders -------------------------------------------------------------------

enum FoldersId { FItem = 1, FCount, FLength };

class WshSpecialFolders : public BuiltinObject
{
public:
    QString typeName() const override { return u"IWshCollection"_s; }
    Ptr<Enumerator> newEnum() override
    {
        std::vector<Value> items;
        for (const SpecialFolderName &f : kSpecialFolders)
            if (const QString p = f.path(); !p.isEmpty())
                items.emplace_back(p);
        return Ptr<Enumerator>(new ListEnumerator(std::move(items)));
    }

protected:
    const MemberTable &members() const override
    {
        static const MemberTable table(
            {
                {u"Item", FItem, Kind::Method, 1, 1},
                {u"Count", FCount, Kind::Method, 0, 0},
                {u"length", FLength, Kind::Property, 0, 0},
            },
            FItem);
        return table;
    }
    Value call(int id, CallKind, const Args &args) override
    {
        switch (id) {
        case FItem: {
            const Value &key = args[0];
            if (key.isString())
                return Value(WshShell::specialFolder(key.rawString()));
            // By number: the folders in their order, those without a counterpart included.
            const int32_t i = key.toLong();
            if (i < 0 || i >= static_cast<int32_t>(std::size(kSpecialFolders)))
                raise(err::SubscriptOutOfRange);
            return Value(kSpecialFolders[i].path());
        }
        case FCount:
        case FLength: return Value::longValue(static_cast<int32_t>(std::size(kSpecialFolders)));
        default: raise(err::NoSuchMember);
        }
    }
};

enum ShellId {
    HRegRead = 1,
    HExpandEnvironmentStrings,
    HEnvironment,
    HSpecialFolders,
    HCurrentDirectory,
    HPopup,
    HRun,
    HExec,
    HRegWrite,
    HRegDelete,
    HSendKeys,
    HAppActivate,
    HCreateShortcut,
    HLogEvent,
};

} // namespace

QString WshShell::regRead(const QString &key)
{
    const qsizetype slash = key.indexOf(u'\\');
    const QString root = key.left(slash).toUpper();
    if (slash < 0 || (root != u"HKCR"_s && root != u"HKEY_CLASSES_ROOT"_s))
        missingKey(key);
    // "path\" is the key's default value, "path\name" the value of that name.
    const QString rest = key.mid(slash + 1);
    const qsizetype last = rest.lastIndexOf(u'\\');
    if (last <= 0)
        missingKey(key);
    const QString path = rest.left(last);
    const QString value = rest.mid(last + 1);
    if (path.contains(u'\\'))
        missingKey(key);
    if (path.startsWith(u'.')) {
        const QMimeType type = fileinfo::mimeTypeForExtension(path.mid(1));
        if (!type.isValid() || type.isDefault())
            missingKey(key);
        if (value.isEmpty())
            return classOf(path.mid(1));
        if (value.compare(u"Content Type"_s, Qt::CaseInsensitive) == 0)
            return type.name();
        missingKey(key);
    }
    // A class this object named: its extension's type gives the description.
    if (!value.isEmpty() || !path.endsWith(u"file"_s, Qt::CaseInsensitive) || path.size() <= 4)
        missingKey(key);
    const QMimeType type = fileinfo::mimeTypeForExtension(path.chopped(4));
    if (!type.isValid() || type.isDefault())
        missingKey(key);
    return type.comment();
}

QString WshShell::expand(const QString &text)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'%', i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'%', open + 1);
        if (close < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        const QString name = text.mid(open + 1, close - open - 1);
        bool found = false;
        const QString value = name.isEmpty() ? QString() : variable(name, &found);
        if (found) {
            out += value;
            i = close + 1;
        } else {
            // Not a variable: the first "%" stays, and the second may open the next name.
            out += u'%';
            i = open + 1;
        }
    }
    return out;
}

QString WshShell::specialFolder(const QString &name)
{
    for (const SpecialFolderName &f : kSpecialFolders)
        if (name.compare(QStringView(f.name), Qt::CaseInsensitive) == 0)
            return f.path();
    return QString();
}

const MemberTable &WshShell::members() const
{
    static const MemberTable table({
        {u"RegRead", HRegRead, Kind::Method, 1, 1},
        {u"ExpandEnvironmentStrings", HExpandEnvironmentStrings, Kind::Method, 1, 1},
        {u"Environment", HEnvironment, Kind::Property, 0, 1},
        {u"SpecialFolders", HSpecialFolders, Kind::Property, 0, 0},
        {u"CurrentDirectory", HCurrentDirectory, Kind::Property, 0, 0, kGet | kLet},
        {u"Popup", HPopup, Kind::Method, 1, 4},
        {u"Run", HRun, Kind::Method, 1, 3},
        {u"Exec", HExec, Kind::Method, 1, 1},
        {u"RegWrite", HRegWrite, Kind::Method, 2, 3},
        {u"RegDelete", HRegDelete, Kind::Method, 1, 1},
        {u"SendKeys", HSendKeys, Kind::Method, 1, 2},
        {u"AppActivate", HAppActivate, Kind::Method, 1, 2},
        {u"CreateShortcut", HCreateShortcut, Kind::Method, 1, 1},
        {u"LogEvent", HLogEvent, Kind::Method, 2, 3},
    });
    return table;
}

Value WshShell::call(int id, CallKind kind, const Args &args)
{
    switch (id) {
    case HRegRead: return Value(regRead(args.string(0)));
    case HExpandEnvironmentStrings: return Value(expand(args.string(0)));
    case HEnvironment: {
        const QString type = args.string(0, u"SYSTEM"_s).toUpper();
        // This system keeps one set of variables: every kind reads the process's.
        if (type != u"SYSTEM"_s && type != u"USER"_s && type != u"VOLATILE"_s
            && type != u"PROCESS"_s)
            raise(err::IllegalCall);
        return Value(Ptr<Object>(new WshEnvironment));
    }
    case HSpecialFolders: return Value(Ptr<Object>(new WshSpecialFolders));
    case HCurrentDirectory:
        if (kind == CallKind::Let)
            raise(err::PermissionDenied);
        return Value(QDir::currentPath());
    case HPopup: {
        const QString text = args.string(0);
        const int32_t seconds = args.longValue(1, 0);
        const QString title = args.string(2, u"Windows Script Host"_s);
        const int32_t type = args.longValue(3, 0);
        Host fallback;
        Host &host = host_ && host_->host ? *host_->host : fallback;
        return Value::longValue(host.popup(text, seconds, title, type));
    }
    default:
        // Run, Exec, RegWrite, RegDelete, SendKeys, AppActivate, CreateShortcut, LogEvent:
        // each would run something or write something.
        raise(err::PermissionDenied);
    }
}

} // namespace vbs
