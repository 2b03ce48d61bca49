#include "vbscript/objects/shellapp.h"

#include "vbscript/datetime.h"
#include "vbscript/locale.h"
#include "vbscript/messages.h"
#include "vbscript/objects/fileinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

namespace vbs {

using namespace builtin;
using namespace Qt::StringLiterals;

namespace {

Ptr<Object> newFolder(const QString &path, const Ptr<HostLink> &host);
Ptr<Object> newItem(const QString &path, const Ptr<HostLink> &host);

QString parentOf(const QString &path)
{
    if (path == u"/"_s)
        return QString();
    return QFileInfo(path).absolutePath();
}

QString nameOf(const QString &path)
{
    return path == u"/"_s ? path : QFileInfo(path).fileName();
}

// A path as the shell names it: absolute and clean, without a trailing "/".
QString cleanPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool present(const QFileInfo &fi)
{
    return fi.exists() || fi.isSymLink();
}

const QString &heading(int column)
{
    static const QString en[] = {u"Name"_s, u"Size"_s, u"Type"_s, u"Date modified"_s};
    static const QString ja[] = {u"名前"_s, u"サイズ"_s, u"種類"_s, u"更新日時"_s};
    static const QString none;
    if (column < 0 || column > 3)
        return none;
    return japaneseMessages() ? ja[column] : en[column];
}

QString dateText(const QDateTime &t)
{
    const RegionalSettings &rs = currentSettings();
    return datetime::format(fileinfo::dateOf(t).rawDouble(), rs.shortDate + u' ' + rs.shortTime);
}

// ---- FolderItem ---------------------------------------------------------------------------

enum ItemId {
    IName = 1,
    IPath,
    ISize,
    IType,
    IModifyDate,
    IIsFolder,
    IIsLink,
    IIsFileSystem,
    IIsBrowsable,
    IParent,
    IGetFolder,
    IExtendedProperty,
    IInvokeVerb,
    IInvokeVerbEx,
    IVerbs,
    IGetLink,
};

class FolderItem : public BuiltinObject
{
public:
    FolderItem(QString path, Ptr<HostLink> host)
        : path_(std::move(path))
        , host_(std::move(host))
    { }
    QString typeName() const override { return u"FolderItem2"_s; }
    const QString &path() const { return path_; }

    // The Details view's column for this item.
    QString detail(int column) const
    {
        const QFileInfo fi(path_);
        switch (column) {
        case 0: return nameOf(path_);
        case 1: return fi.isDir() ? QString() : ShellApplication::sizeText(fi.size());
        case 2: return fileinfo::typeText(fi);
        case 3: return dateText(fi.lastModified());
        default: return QString();
        }
    }

protected:
    const MemberTable &members() const override
    {
        static const MemberTable table(
            {
                {u"Name", IName, Kind::Property, 0, 0, kGet | kLet},
                {u"Path", IPath, Kind::Property, 0, 0},
                {u"Size", ISize, Kind::Property, 0, 0},
                {u"Type", IType, Kind::Property, 0, 0},
                {u"ModifyDate", IModifyDate, Kind::Property, 0, 0, kGet | kLet},
                {u"IsFolder", IIsFolder, Kind::Property, 0, 0},
                {u"IsLink", IIsLink, Kind::Property, 0, 0},
                {u"IsFileSystem", IIsFileSystem, Kind::Property, 0, 0},
                {u"IsBrowsable", IIsBrowsable, Kind::Property, 0, 0},
                {u"Parent", IParent, Kind::Property, 0, 0},
                {u"GetFolder", IGetFolder, Kind::Property, 0, 0},
                {u"ExtendedProperty", IExtendedProperty, Kind::Method, 1, 1},
                {u"InvokeVerb", IInvokeVerb, Kind::Method, 0, 1},
                {u"InvokeVerbEx", IInvokeVerbEx, Kind::Method, 0, 2},
                {u"Verbs", IVerbs, Kind::Method, 0, 0},
                {u"GetLink", IGetLink, Kind::Property, 0, 0},
            },
            IName);
        return table;
    }

    Value call(int id, CallKind kind, const Args &args) override
    {
        // Renaming, touching, running a verb or editing a link would change something.
        if (kind == CallKind::Let || id == IInvokeVerb || id == IInvokeVerbEx || id == IVerbs
            || id == IGetLink)
            raise(err::PermissionDenied);
        const QFileInfo fi(path_);
        switch (id) {
        case IName: return Value(nameOf(path_));
        case IPath: return Value(path_);
        case ISize: return fileinfo::sizeValue(fi.isDir() ? 0 : fi.size());
        case IType: return Value(fileinfo::typeText(fi));
        case IModifyDate: return fileinfo::dateOf(fi.lastModified());
        case IIsFolder: return Value(fi.isDir());
        case IIsLink: return Value(fi.isSymLink());
        case IIsFileSystem: return Value(true);
        case IIsBrowsable: return Value(false);
        case IParent: {
            const QString parent = parentOf(path_);
            return parent.isEmpty() ? Value::nothing() : Value(newFolder(parent, host_));
        }
        case IGetFolder: return fi.isDir() ? Value(newFolder(path_, host_)) : Value::nothing();
        case IExtendedProperty: return extended(args.string(0), fi);
        default: raise(err::NoSuchMember);
        }
    }

private:
    Value extended(const QString &name, const QFileInfo &fi) const
    {
        auto is = [&](const char16_t *n) {
            return name.compare(QStringView(n), Qt::CaseInsensitive) == 0;
        };
        if (is(u"System.ItemTypeText"))
            return Value(fileinfo::typeText(fi));
        if (is(u"System.ItemNameDisplay"))
            return Value(nameOf(path_));
        if (is(u"System.DateModified"))
            return fileinfo::dateOf(fi.lastModified());
        if (fi.isDir())
            return Value();
        if (is(u"System.Size"))
            return fileinfo::sizeValue(fi.size());
        if (is(u"System.MIMEType"))
            return Value(fileinfo::mimeTypeOf(fi).name());
        const bool dimensions = is(u"System.Image.Dimensions");
        const bool width = is(u"System.Image.HorizontalSize");
        const bool height = is(u"System.Image.VerticalSize");
        if (!dimensions && !width && !height)
            return Value();
        const QSize size = host_ && host_->host ? host_->host->imageSize(path_) : QSize();
        if (!size.isValid())
            return Value();
        if (dimensions)
            return Value(u"%1 x %2"_s.arg(size.width()).arg(size.height()));
        return Value::longValue(width ? size.width() : size.height());
    }

    QString path_;
    Ptr<HostLink> host_;
};

// ---- FolderItems --------------------------------------------------------------------------

enum ItemsId { LItem = 1, LCount };

class FolderItems : public BuiltinObject
{
public:
    FolderItems(const QString &dir, Ptr<HostLink> host)
        : dir_(dir)
        , host_(std::move(host))
    {
        // What the shell shows by default: hidden (dot) files stay out, folders come first.
        const QDir d(dir);
        for (const QFileInfo &fi :
             d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                             QDir::Name | QDir::IgnoreCase | QDir::DirsFirst))
            paths_.push_back(cleanPath(fi.absoluteFilePath()));
    }
    QString typeName() const override { return u"FolderItems3"_s; }
    Ptr<Enumerator> newEnum() override
    {
        std::vector<Value> items;
        for (const QString &p : paths_)
            items.emplace_back(newItem(p, host_));
        return Ptr<Enumerator>(new ListEnumerator(std::move(items)));
    }

protected:
    const MemberTable &members() const override
    {
        static const MemberTable table(
            {
                {u"Item", LItem, Kind::Method, 0, 1},
                {u"Count", LCount, Kind::Property, 0, 0},
            },
            LItem);
        return table;
    }
    Value call(int id, CallKind, const Args &args) override
    {
        if (id == LCount)
            return Value::longValue(static_cast<int32_t>(paths_.size()));
        if (!args.has(0))
            return Value(newItem(dir_, host_));
        const Value &key = args[0];
        if (key.isString()) {
            for (const QString &p : paths_)
                if (nameOf(p) == key.rawString())
                    return Value(newItem(p, host_));
            return Value::nothing();
        }
        const int32_t i = key.toLong();
        if (i < 0 || i >= static_cast<int32_t>(paths_.size()))
            return Value::nothing();
        return Value(newItem(paths_[static_cast<size_t>(i)], host_));
    }

private:
    QString dir_;
    Ptr<HostLink> host_;
    std::vector<QString> paths_;
};

// ---- Folder -------------------------------------------------------------------------------

enum FolderId {
    DTitle = 1,
    DItems,
    DParseName,
    DGetDetailsOf,
    DSelf,
    DParentFolder,
    DCopyHere,
    DMoveHere,
    DNewFolder,
    DSynchronize,
};

class Folder : public BuiltinObject
{
public:
    Folder(QString path, Ptr<HostLink> host)
        : path_(std::move(path))
        , host_(std::move(host))
    { }
    QString typeName() const override { return u"Folder3"_s; }

protected:
    const MemberTable &members() const override
    {
        static const MemberTable table(
            {
                {u"Title", DTitle, Kind::Property, 0, 0},
                {u"Items", DItems, Kind::Method, 0, 0},
                {u"ParseName", DParseName, Kind::Method, 1, 1},
                {u"GetDetailsOf", DGetDetailsOf, Kind::Method, 2, 2},
                {u"Self", DSelf, Kind::Property, 0, 0},
                {u"ParentFolder", DParentFolder, Kind::Property, 0, 0},
                {u"CopyHere", DCopyHere, Kind::Method, 1, 2},
                {u"MoveHere", DMoveHere, Kind::Method, 1, 2},
                {u"NewFolder", DNewFolder, Kind::Method, 1, 2},
                {u"Synchronize", DSynchronize, Kind::Method, 0, 0},
            },
            DTitle);
        return table;
    }

    Value call(int id, CallKind, const Args &args) override
    {
        switch (id) {
        case DTitle: return Value(nameOf(path_));
        case DItems: return Value(Ptr<Object>(new FolderItems(path_, host_)));
        case DParseName: {
            const QString name = args.string(0);
            if (name.isEmpty() || name.startsWith(u'/'))
                return Value::nothing();
            QFileInfo fi(QDir(path_), name);
            if (!present(fi) && name.contains(u'\\'))
                fi = QFileInfo(fileinfo::pathOnDisk(path_ + u'/' + name));
            if (!present(fi))
                return Value::nothing();
            return Value(newItem(cleanPath(fi.absoluteFilePath()), host_));
        }
        case DGetDetailsOf: {
            const int32_t column = args[1].toLong();
            const Value &item = args[0];
            // Anything but an item asks for the heading; scripts pass Items or Nothing.
            if (item.isObject()) {
                if (auto *fi = dynamic_cast<FolderItem *>(item.rawObject()))
                    return Value(fi->detail(column));
            } else if (!item.isEmpty() && !item.isNull() && !item.isMissing()) {
                raise(err::TypeMismatch);
            }
            return Value(heading(column));
        }
        case DSelf: return Value(newItem(path_, host_));
        case DParentFolder: {
            const QString parent = parentOf(path_);
            return parent.isEmpty() ? Value::nothing() : Value(newFolder(parent, host_));
        }
        default:
            // CopyHere, MoveHere, NewFolder, Synchronize change files.
            raise(err::PermissionDenied);
        }
    }

private:
    QString path_;
    Ptr<HostLink> host_;
};

Ptr<Object> newFolder(const QString &path, const Ptr<HostLink> &host)
{
    return Ptr<Object>(new Folder(path, host));
}

Ptr<Object> newItem(const QString &path, const Ptr<HostLink> &host)
{
    return Ptr<Object>(new FolderItem(path, host));
}

// The folders of ShellSpecialFolderConstants that have a counterpart here.
QString specialFolder(int32_t code)
{
    switch (code) {
    case 0x00: // the desktop
    case 0x10: return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case 0x05: return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case 0x0D: return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    case 0x0E: return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    case 0x11: return u"/"_s; // the computer
    case 0x14: return QStandardPaths::writableLocation(QStandardPaths::FontsLocation);
    case 0x27: return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    case 0x28: return QDir::homePath();
    default: return QString();
    }
}

enum AppId {
    ANamespace = 1,
    AShellExecute,
    AOpen,
    AExplore,
    AFileRun,
    AControlPanelItem,
    AShutdownWindows,
    ASuspend,
    AEjectPC,
    AServiceStart,
    AServiceStop,
};

} // namespace

QString ShellApplication::sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + (japaneseMessages() ? u" バイト"_s : u" bytes"_s);
    static const char16_t *units[] = {u"KB", u"MB", u"GB", u"TB", u"PB"};
    double v = static_cast<double>(bytes) / 1024.0;
    int u = 0;
    while (v >= 1000.0 && u < 4) {
        v /= 1024.0;
        ++u;
    }
    // Three significant digits, cut rather than rounded, as the original's shell shows them.
    const int decimals = v < 10 ? 2 : v < 100 ? 1 : 0;
    double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const double cut = std::floor(v * scale + 1e-9) / scale;
    QString number = QString::number(cut, 'f', decimals);
    number.replace(u'.', currentSettings().decimal);
    return number + u' ' + QString::fromUtf16(units[u]);
}

const MemberTable &ShellApplication::members() const
{
    static const MemberTable table({
        {u"Namespace", ANamespace, Kind::Method, 1, 1},
        {u"ShellExecute", AShellExecute, Kind::Method, 1, 5},
        {u"Open", AOpen, Kind::Method, 1, 1},
        {u"Explore", AExplore, Kind::Method, 1, 1},
        {u"FileRun", AFileRun, Kind::Method, 0, 0},
        {u"ControlPanelItem", AControlPanelItem, Kind::Method, 1, 1},
        {u"ShutdownWindows", AShutdownWindows, Kind::Method, 0, 0},
        {u"Suspend", ASuspend, Kind::Method, 0, 0},
        {u"EjectPC", AEjectPC, Kind::Method, 0, 0},
        {u"ServiceStart", AServiceStart, Kind::Method, 2, 2},
        {u"ServiceStop", AServiceStop, Kind::Method, 2, 2},
    });
    return table;
}

Value ShellApplication::call(int id, CallKind, const Args &args)
{
    if (id != ANamespace)
        // Each of the others starts a program, opens a window of the system's or changes
        // the machine's state.
        raise(err::PermissionDenied);
    const Value &where = args[0];
    QString path;
    if (where.isString())
        path = where.rawString();
    else if (where.isNumericType())
        path = specialFolder(where.toLong());
    else if (where.isObject() && where.rawObject()) {
        if (auto *item = dynamic_cast<FolderItem *>(where.rawObject()))
            path = item->path();
    }
    if (path.isEmpty())
        return Value::nothing();
    path = fileinfo::pathOnDisk(path);
    const QFileInfo fi(path);
    if (!fi.isDir())
        return Value::nothing();
    return Value(newFolder(cleanPath(path), host_));
}

} // namespace vbs
