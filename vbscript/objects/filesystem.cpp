#include "vbscript/objects/filesystem.h"

#include "vbscript/codepage.h"
#include "vbscript/objects/fileinfo.h"

#include "vbscript/sourcetext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <optional>

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace vbs {

using namespace builtin;
using fileinfo::dateOf;
using fileinfo::sizeValue;
using namespace Qt::StringLiterals;

namespace {

// Attribute bits as the language names them.
constexpr int kReadOnly = 1;
constexpr int kHidden = 2;
constexpr int kDirectory = 16;
constexpr int kAlias = 1024;

QString stripTrailingSlashes(const QString &path)
{
    qsizetype n = path.size();
    while (n > 0 && path[n - 1] == u'/')
        --n;
    return path.left(n);
}

int attributesOf(const QFileInfo &fi)
{
    int a = 0;
    if (!(fi.permissions() & QFileDevice::WriteOwner))
        a |= kReadOnly;
    if (fi.fileName().startsWith(u'.'))
        a |= kHidden;
    if (fi.isDir())
        a |= kDirectory;
    if (fi.isSymLink())
        a |= kAlias;
    return a;
}

QDateTime createdOf(const QFileInfo &fi)
{
    QDateTime t = fi.birthTime();
    if (t.isValid())
        return t;
    // Without a birth time the oldest time we know stands in for it.
    const QDateTime m = fi.lastModified();
    const QDateTime c = fi.metadataChangeTime();
    return c.isValid() && c < m ? c : m;
}

bool isRegularFile(const QFileInfo &fi)
{
    return fi.isFile(); // follows links; false for FIFOs, sockets and devices
}

Ptr<Object> newFile(const QString &path);
Ptr<Object> newFolder(const QString &path);

// ---- Drives: the mounted volumes --------------------------------------------------------

enum DriveId {
    DPath = 1,
    DAvailableSpace,
    DDriveLetter,
    DDriveType,
    DFileSystem,
    DFreeSpace,
    DIsReady,
    DRootFolder,
    DSerialNumber,
    DShareName,
    DTotalSize,
    DVolumeName,
};

// DriveType: 0 unknown, 1 removable, 2 fixed, 3 network, 4 CD-ROM, 5 RAM disk.
int driveTypeOf(const QStorageInfo &si)
{
    const QByteArray fs = si.fileSystemType();
    static const char *const network[]
        = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "9p"};
    for (const char *n : network) {
        if (fs == n)
            return 3;
    }
    if (fs == "iso9660" || fs == "udf")
        return 4;
    if (fs == "tmpfs" || fs == "ramfs")
        return 5;
    return si.device().startsWith("/dev/") ? 2 : 0;
}

class Drive : public BuiltinObject
{
public:
    explicit Drive(const QStorageInfo &si)
        : si_(si)
    { }
    QString typeName() const override { return u"Drive"_s; }

protected:
    const MemberTable &members() const override
    {
        static const MemberTable t(
            {
                {u"Path", DPath, Kind::Property, 0, 0},
                {u"AvailableSpace", DAvailableSpace, Kind::Property, 0, 0},
                {u"DriveLetter", DDriveLetter, Kind::Property, 0, 0},
                {u"DriveType", DDriveType, Kind::Property, 0, 0},
                {u"FileSystem", DFileSystem, Kind::Property, 0, 0},
                {u"FreeSpace", DFreeSpace, Kind::Property, 0, 0},
                {u"IsReady", DIsReady, Kind::Property, 0, 0},
                {u"RootFolder", DRootFolder, Kind::Property, 0, 0},
                {u"SerialNumber", DSerialNumber, Kind::Property, 0, 0},
                {u"ShareName", DShareName, Kind::Property, 0, 0},
                {u"TotalSize", DTotalSize, Kind::Property, 0, 0},
                {u"VolumeName", DVolumeName, Kind::Property, 0, 0, kGet | kLet},
            },
            DPath);
        return t;
    }
    Value call(int id, CallKind kind, const Args &) override
    {
        if (kind == CallKind::Let)
            raise(err::PermissionDenied);
        si_.refresh();
        switch (id) {
        case DPath: return si_.rootPath();
        case DAvailableSpace: return Value::real(static_cast<double>(si_.bytesAvailable()));
        case DDriveLetter: return QString();
        case DDriveType: return Value::longValue(driveTypeOf(si_));
        case DFileSystem: return QString::fromLatin1(si_.fileSystemType());
        case DFreeSpace: return Value::real(static_cast<double>(si_.bytesFree()));
        case DIsReady: return si_.isReady();
        case DRootFolder: return Value(newFolder(si_.rootPath()));
        case DSerialNumber: return Value::longValue(0);
        case DShareName:
            return driveTypeOf(si_) == 3 ? QString::fromLocal8Bit(si_.device()) : QString();
        case DTotalSize: return Value::real(static_cast<double>(si_.bytesTotal()));
        case DVolumeName: return si_.name();
        default: raise(err::NoSuchMember);
        }
    }

private:
    QStorageInfo si_;
};

constexpr int32_t kDeviceUnavailable = 68;

// The drive a path lies on; "Device unavailable" when there is none.
Ptr<Object> driveOf(const QString &path)
{
    const QStorageInfo si(path);
    if (path.isEmpty() || !si.isValid())
        raise(kDeviceUnavailable);
    return Ptr<Object>(new Drive(si));
}

std::vector<QStorageInfo> volumes()
{
    std::vector<QStorageInfo> out;
    for (const QStorageInfo &si : QStorageInfo::mountedVolumes()) {
        if (si.isValid())
            out.push_back(si);
    }
    std::sort(out.begin(), out.end(), [](const QStorageInfo &a, const QStorageInfo &b) {
        return a.rootPath() < b.rootPath();
    });
    return out;
}

class DriveCollection : public BuiltinObject
{
public:
    DriveCollection()
        : volumes_(volumes())
    { }
    QString typeName() const override { return u"Drives"_s; }
    Ptr<Enumerator> newEnum() override
    {
        std::vector<Value> items;
        for (const QStorageInfo &si : volumes_)
            items.emplace_back(Ptr<Object>(new Drive(si)));
        return Ptr<Enumerator>(new ListEnumerator(std::move(items)));
    }

protected:
    const MemberTable &members() const override
    {
        static const MemberTable t(
            {
                {u"Item", 1, Kind::Property, 1, 1},
                {u"Count", 2, Kind::Property, 0, 0},
            },
            1);
        return t;
    }
    Value call(int id, CallKind, const Args &args) override
    {
        if (id == 2)
            return Value::longValue(static_cast<int32_t>(volumes_.size()));
        const QString key = QDir::cleanPath(args.string(0));
        for (const QStorageInfo &si : volumes_) {
            if (si.rootPath() == key)
                return Value(Ptr<Object>(new Drive(si)));
        }
        raise(kDeviceUnavailable);
    }

private:
    std::vector<QStorageInfo> volumes_;
};

// ---- TextStream ---------------------------------------------------------------------------

enum StreamId {
    SRead = 1,
    SReadLine,
    SReadAll,
    SSkip,
    SSkipLine,
    SAtEndOfStream,
    SAtEndOfLine,
    SLine,
    SColumn,
    SClose,
    SWrite,
    SWriteLine,
    SWriteBlankLines,
};

class TextStream : public BuiltinObject
{
public:
    // format: -1 UTF-16LE, 0 or -2 UTF-8 or the user's code page (textCharsetOf) unless a
    // byte-order mark says otherwise. The file must be open for reading.
    TextStream(std::unique_ptr<QFile> file, int format)
        : file_(std::move(file))
    {
        const QByteArray head = file_->peek(3);
        if (format == -1) {
            enc_ = Enc::Utf16LE;
            if (head.startsWith("\xFF\xFE"))
                file_->skip(2);
        } else if (head.startsWith("\xEF\xBB\xBF")) {
            file_->skip(3);
            decoder_.emplace("UTF-8");
        } else if (head.startsWith("\xFF\xFE")) {
            file_->skip(2);
            enc_ = Enc::Utf16LE;
        } else if (head.startsWith("\xFE\xFF")) {
            file_->skip(2);
            enc_ = Enc::Utf16BE;
        } else {
            const QByteArray sample = file_->peek(kChunk);
            decoder_.emplace(textCharsetOf(sample, sample.size() < kChunk).constData());
            if (!decoder_->isValid())
                decoder_.emplace("UTF-8");
        }
    }
    QString typeName() const override { return u"TextStream"_s; }

protected:
    const MemberTable &members() const override
    {
        static const MemberTable t({
            {u"Read", SRead, Kind::Method, 1, 1},
            {u"ReadLine", SReadLine, Kind::Method, 0, 0},
            {u"ReadAll", SReadAll, Kind::Method, 0, 0},
            {u"Skip", SSkip, Kind::Method, 1, 1},
            {u"SkipLine", SSkipLine, Kind::Method, 0, 0},
            {u"AtEndOfStream", SAtEndOfStream, Kind::Property, 0, 0},
            {u"AtEndOfLine", SAtEndOfLine, Kind::Property, 0, 0},
            {u"Line", SLine, Kind::Property, 0, 0},
            {u"Column", SColumn, Kind::Property, 0, 0},
            {u"Close", SClose, Kind::Method, 0, 0},
            {u"Write", SWrite, Kind::Method, 1, 1},
            {u"WriteLine", SWriteLine, Kind::Method, 0, 1},
            {u"WriteBlankLines", SWriteBlankLines, Kind::Method, 1, 1},
        });
        return t;
    }

    Value call(int id, CallKind, const Args &args) override
    {
        if (id == SWrite || id == SWriteLine || id == SWriteBlankLines)
            raise(err::BadFileMode);
        if (id == SClose) {
            closed_ = true;
            file_->close();
            buf_.clear();
            pos_ = 0;
            return {};
        }
        if (closed_)
            raise(err::BadFileNameOrNumber);
        switch (id) {
        case SRead: {
            const int32_t n = args[0].toLong();
            if (n < 0)
                raise(err::IllegalCall);
            if (n == 0)
                return QString();
            if (atEnd())
                raise(err::InputPastEnd);
            fill(n);
            return take(std::min<qsizetype>(n, available()));
        }
        case SReadLine: {
            if (atEnd())
                raise(err::InputPastEnd);
            return readLine();
        }
        case SReadAll: {
            if (atEnd())
                raise(err::InputPastEnd);
            while (!eof_)
                readChunk();
            return take(available());
        }
        case SSkip: {
            const int32_t n = args[0].toLong();
            if (n < 0)
                raise(err::IllegalCall);
            if (n == 0)
                return {};
            if (atEnd())
                raise(err::InputPastEnd);
            fill(n);
            take(std::min<qsizetype>(n, available()));
            return {};
        }
        case SSkipLine:
            if (atEnd())
                raise(err::InputPastEnd);
            readLine();
            return {};
        case SAtEndOfStream: return atEnd();
        case SAtEndOfLine: {
            if (atEnd())
                return true;
            const QChar c = buf_[pos_];
            if (c == u'\n')
                return true;
            return c == u'\r' && fill(2) && buf_[pos_ + 1] == u'\n';
        }
        case SLine: return Value::longValue(line_);
        case SColumn: return Value::longValue(column_);
        default: raise(err::NoSuchMember);
        }
    }

private:
    enum class Enc : uint8_t { Decoder, Utf16LE, Utf16BE };
    static constexpr qint64 kChunk = 64 * 1024;
    // A text this long cannot be held: the script runs out of memory instead of the process.
    static constexpr qsizetype kMaxText = qsizetype(1) << 29;

    qsizetype available() const { return buf_.size() - pos_; }
    bool atEnd() { return !fill(1); }

    bool fill(qsizetype need)
    {
        while (available() < need && !eof_)
            readChunk();
        return available() >= need;
    }

    void readChunk()
    {
        if (pos_ > kChunk && pos_ * 2 > buf_.size()) {
            buf_.remove(0, pos_);
            pos_ = 0;
        }
        if (available() > kMaxText)
            raise(err::OutOfMemory);
        QByteArray bytes = file_->read(kChunk);
        if (bytes.isEmpty()) {
            eof_ = true;
            return;
        }
        if (enc_ == Enc::Decoder) {
            buf_ += (*decoder_)(bytes);
            return;
        }
        // UTF-16 is taken unit by unit, unpaired surrogates included, so every byte pair of a
        // binary file arrives as one character; an odd last byte is dropped.
        bytes.prepend(odd_);
        odd_.clear();
        if (bytes.size() % 2) {
            odd_ = bytes.right(1);
            bytes.chop(1);
        }
        const qsizetype n = bytes.size() / 2;
        const qsizetype at = buf_.size();
        buf_.resize(at + n);
        const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
        for (qsizetype i = 0; i < n; ++i) {
            const uchar lo = enc_ == Enc::Utf16LE ? b[2 * i] : b[2 * i + 1];
            const uchar hi = enc_ == Enc::Utf16LE ? b[2 * i + 1] : b[2 * i];
            buf_[at + i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
        }
    }

    QString take(qsizetype n)
    {
        QString s = buf_.mid(pos_, n);
        for (QChar c : s) {
            if (c == u'\n') {
                ++line_;
                column_ = 1;
            } else {
                ++column_;
            }
        }
        pos_ += n;
        return s;
    }

    // Up to LF or CR LF; the terminator is consumed, not returned. A lone CR is text.
    QString readLine()
    {
        qsizetype scan = pos_;
        while (true) {
            const qsizetype nl = buf_.indexOf(u'\n', scan);
            if (nl >= 0) {
                QString s = buf_.mid(pos_, nl - pos_);
                pos_ = nl + 1;
                ++line_;
                column_ = 1;
                if (s.endsWith(u'\r'))
                    s.chop(1);
                return s;
            }
            scan = buf_.size();
            if (eof_)
                return take(available());
            const qsizetype before = pos_;
            readChunk();
            scan -= before - pos_; // the buffer may have moved down
        }
    }

    std::unique_ptr<QFile> file_;
    Enc enc_ = Enc::Decoder;
    std::optional<codepage::Decoder> decoder_;
    QByteArray odd_;
    QString buf_;
    qsizetype pos_ = 0;
    bool eof_ = false;
    bool closed_ = false;
    int32_t line_ = 1;
    int32_t column_ = 1;
};

// iomode 1 reads; writing (2) and appending (8) are refused; anything else is invalid.
Ptr<Object> openText(const QString &path, int iomode, bool create, int format)
{
    if (iomode == 2 || iomode == 8)
        raise(err::PermissionDenied);
    if (iomode != 1 || (format != 0 && format != -1 && format != -2))
        raise(err::IllegalCall);
    const QFileInfo fi(path);
    if (fi.isDir())
        raise(err::PermissionDenied);
    if (!isRegularFile(fi)) {
        if (create)
            raise(err::PermissionDenied); // creating it would write
        raise(fi.absoluteDir().exists() ? err::FileNotFound : err::PathNotFound);
    }
    auto file = std::make_unique<QFile>();
    switch (fileinfo::openRegularFile(fi.absoluteFilePath(), *file)) {
    case fileinfo::Opened::Regular: break;
    case fileinfo::Opened::NotRegular: raise(err::FileNotFound); // it changed since the check
    case fileinfo::Opened::Failed:
        raise(errno == ENOENT ? err::FileNotFound : err::PermissionDenied);
    }
    return Ptr<Object>(new TextStream(std::move(file), format));
}

// ---- Files and Folders collections --------------------------------------------------------

enum CollectionId { CItem = 1, CCount };

class EntryCollection : public BuiltinObject
{
public:
    EntryCollection(const QString &dir, bool folders)
        : dir_(dir)
        , folders_(folders)
    {
        const QDir::Filters filter
            = (folders ? QDir::Dirs : QDir::Files) | QDir::Hidden | QDir::NoDotAndDotDot;
        for (const QFileInfo &fi : QDir(dir).entryInfoList(filter, QDir::Name | QDir::IgnoreCase))
            paths_.push_back(fi.absoluteFilePath());
    }
    QString typeName() const override { return folders_ ? u"Folders"_s : u"Files"_s; }
    Ptr<Enumerator> newEnum() override
    {
        std::vector<Value> items;
        items.reserve(paths_.size());
        for (const QString &p : paths_)
            items.emplace_back(folders_ ? newFolder(p) : newFile(p));
        return Ptr<Enumerator>(new ListEnumerator(std::move(items)));
    }

protected:
    const MemberTable &members() const override
    {
        static const MemberTable t(
            {
                {u"Item", CItem, Kind::Property, 1, 1},
                {u"Count", CCount, Kind::Property, 0, 0},
            },
            CItem);
        return t;
    }
    Value call(int id, CallKind, const Args &args) override
    {
        if (id == CCount)
            return Value::longValue(static_cast<int32_t>(paths_.size()));
        // Only the collection's own members, not paths through them.
        const QString name = args.string(0);
        const bool plain
            = !name.isEmpty() && !name.contains(u'/') && name != u"."_s && name != u".."_s;
        const QFileInfo fi(QDir(dir_), name);
        if (folders_) {
            if (!plain || !fi.isDir())
                raise(err::PathNotFound);
            return Value(newFolder(QDir::cleanPath(fi.absoluteFilePath())));
        }
        if (!plain || !isRegularFile(fi))
            raise(err::FileNotFound);
        return Value(newFile(QDir::cleanPath(fi.absoluteFilePath())));
    }

private:
    QString dir_;
    bool folders_;
    std::vector<QString> paths_;
};

// ---- File and Folder ----------------------------------------------------------------------

enum EntryId {
    EPath = 1,
    EName,
    EShortName,
    EShortPath,
    EParentFolder,
    ESize,
    EType,
    EAttributes,
    EDateCreated,
    EDateLastModified,
    EDateLastAccessed,
    EOpenAsTextStream,
    ECopy,
    EMove,
    EDelete,
    EFiles,
    ESubFolders,
    EIsRootFolder,
    ECreateTextFile,
    EDrive,
};

class Entry : public BuiltinObject
{
public:
    Entry(QString path, bool folder)
        : path_(std::move(path))
        , folder_(folder)
    { }
    QString typeName() const override { return folder_ ? u"Folder"_s : u"File"_s; }

protected:
    const MemberTable &members() const override
    {
        static const MemberTable file(
            {
                {u"Path", EPath, Kind::Property, 0, 0},
                {u"Name", EName, Kind::Property, 0, 0, kGet | kLet},
                {u"ShortName", EShortName, Kind::Property, 0, 0},
                {u"ShortPath", EShortPath, Kind::Property, 0, 0},
                {u"ParentFolder", EParentFolder, Kind::Property, 0, 0},
                {u"Size", ESize, Kind::Property, 0, 0},
                {u"Type", EType, Kind::Property, 0, 0},
                {u"Attributes", EAttributes, Kind::Property, 0, 0, kGet | kLet},
                {u"DateCreated", EDateCreated, Kind::Property, 0, 0},
                {u"DateLastModified", EDateLastModified, Kind::Property, 0, 0},
                {u"DateLastAccessed", EDateLastAccessed, Kind::Property, 0, 0},
                {u"OpenAsTextStream", EOpenAsTextStream, Kind::Method, 0, 2},
                {u"Copy", ECopy, Kind::Method, 1, 2},
                {u"Move", EMove, Kind::Method, 1, 1},
                {u"Delete", EDelete, Kind::Method, 0, 1},
                {u"Drive", EDrive, Kind::Property, 0, 0},
            },
            EPath);
        static const MemberTable folder(
            {
                {u"Path", EPath, Kind::Property, 0, 0},
                {u"Name", EName, Kind::Property, 0, 0, kGet | kLet},
                {u"ShortName", EShortName, Kind::Property, 0, 0},
                {u"ShortPath", EShortPath, Kind::Property, 0, 0},
                {u"ParentFolder", EParentFolder, Kind::Property, 0, 0},
                {u"Size", ESize, Kind::Property, 0, 0},
                {u"Type", EType, Kind::Property, 0, 0},
                {u"Attributes", EAttributes, Kind::Property, 0, 0, kGet | kLet},
                {u"DateCreated", EDateCreated, Kind::Property, 0, 0},
                {u"DateLastModified", EDateLastModified, Kind::Property, 0, 0},
                {u"DateLastAccessed", EDateLastAccessed, Kind::Property, 0, 0},
                {u"Files", EFiles, Kind::Property, 0, 0},
                {u"SubFolders", ESubFolders, Kind::Property, 0, 0},
                {u"IsRootFolder", EIsRootFolder, Kind::Property, 0, 0},
                {u"CreateTextFile", ECreateTextFile, Kind::Method, 1, 3},
                {u"Copy", ECopy, Kind::Method, 1, 2},
                {u"Move", EMove, Kind::Method, 1, 1},
                {u"Delete", EDelete, Kind::Method, 0, 1},
                {u"Drive", EDrive, Kind::Property, 0, 0},
            },
            EPath);
        return folder_ ? folder : file;
    }

    Value call(int id, CallKind kind, const Args &args) override
    {
        if (kind == CallKind::Let || id == ECopy || id == EMove || id == EDelete
            || id == ECreateTextFile)
            raise(err::PermissionDenied);
        const bool root = folder_ && path_ == u"/"_s;
        switch (id) {
        case EPath:
        case EShortPath: return path_;
        case EName:
        case EShortName: return root ? QString() : FileSystemObject::fileName(path_);
        case EParentFolder:
            if (root)
                return Value::nothing();
            return Value(newFolder(FileSystemObject::parentFolderName(path_)));
        case EIsRootFolder: return root;
        case EFiles: return Value(Ptr<Object>(new EntryCollection(existing(), false)));
        case ESubFolders: return Value(Ptr<Object>(new EntryCollection(existing(), true)));
        case EDrive: return Value(driveOf(existing()));
        case EOpenAsTextStream:
            return Value(openText(existing(), args.longValue(0, 1), false, args.longValue(1, 0)));
        default: break;
        }
        const QFileInfo fi(existing());
        switch (id) {
        case ESize: return sizeValue(folder_ ? folderSize() : fi.size());
        case EType: return fileinfo::typeText(fi);
        case EAttributes: return Value::longValue(attributesOf(fi));
        case EDateCreated: return dateOf(createdOf(fi));
        case EDateLastModified: return dateOf(fi.lastModified());
        case EDateLastAccessed: return dateOf(fi.lastRead());
        default: raise(err::NoSuchMember);
        }
    }

private:
    // The path, still there as what it was when found.
    const QString &existing() const
    {
        const QFileInfo fi(path_);
        if (folder_ ? !fi.isDir() : !isRegularFile(fi))
            raise(folder_ ? err::PathNotFound : err::FileNotFound);
        return path_;
    }

    qint64 folderSize() const
    {
        // The bytes of the regular files below, on this volume only (another mounted volume is
        // another drive). Links are not followed, so a cycle cannot loop; unreadable folders
        // count 0. Raw names are used, so files whose names are not UTF-8 count too.
        struct stat rootStat;
        const QByteArray root = QFile::encodeName(path_);
        if (::lstat(root.constData(), &rootStat) != 0)
            return 0;
        qint64 total = 0;
        std::vector<QByteArray> pending {root};
        while (!pending.empty()) {
            const QByteArray dir = std::move(pending.back());
            pending.pop_back();
            DIR *d = ::opendir(dir.constData());
            if (!d)
                continue;
            while (const dirent *e = ::readdir(d)) {
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                    continue;
                QByteArray child = dir;
                if (!child.endsWith('/'))
                    child += '/';
                child += e->d_name;
                struct stat st;
                if (::lstat(child.constData(), &st) != 0)
                    continue;
                if (S_ISREG(st.st_mode))
                    total += st.st_size;
                else if (S_ISDIR(st.st_mode) && st.st_dev == rootStat.st_dev)
                    pending.push_back(std::move(child));
            }
            ::closedir(d);
        }
        return total;
    }

    QString path_;
    bool folder_;
};

Ptr<Object> newFile(const QString &path)
{
    return Ptr<Object>(new Entry(path, false));
}

Ptr<Object> newFolder(const QString &path)
{
    return Ptr<Object>(new Entry(path, true));
}

// ---- FileSystemObject ---------------------------------------------------------------------

enum FsoId {
    BuildPath = 1,
    CopyFile,
    CopyFolder,
    CreateFolder,
    CreateTextFile,
    DeleteFile,
    DeleteFolder,
    DriveExists,
    Drives,
    GetDrive,
    FileExists,
    FolderExists,
    GetAbsolutePathName,
    GetBaseName,
    GetDriveName,
    GetExtensionName,
    GetFile,
    GetFileName,
    GetFileVersion,
    GetFolder,
    GetParentFolderName,
    GetSpecialFolder,
    GetTempName,
    MoveFile,
    MoveFolder,
    OpenTextFile,
};

} // namespace

QString FileSystemObject::fileName(const QString &path)
{
    const QString p = stripTrailingSlashes(path);
    return p.mid(p.lastIndexOf(u'/') + 1);
}

QString FileSystemObject::extensionName(const QString &path)
{
    const QString name = fileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString FileSystemObject::baseName(const QString &path)
{
    const QString name = fileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString FileSystemObject::parentFolderName(const QString &path)
{
    const QString p = stripTrailingSlashes(path);
    const qsizetype slash = p.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    const QString parent = stripTrailingSlashes(p.left(slash));
    if (parent.isEmpty())
        return u"/"_s; // the root keeps its delimiter
    return parent;
}

QString FileSystemObject::absolutePathName(const QString &path)
{
    QString p = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // Above the root is the root.
    while (p == u"/.."_s || p.startsWith(u"/../"_s))
        p = p.size() == 3 ? u"/"_s : p.mid(3);
    return p;
}

QString FileSystemObject::buildPath(const QString &path, const QString &name)
{
    if (path.isEmpty())
        return name;
    const bool a = path.endsWith(u'/');
    const bool b = name.startsWith(u'/');
    if (a && b)
        return path + name.mid(1);
    if (a || b)
        return path + name;
    return path + u'/' + name;
}

const MemberTable &FileSystemObject::members() const
{
    static const MemberTable t({
        {u"BuildPath", BuildPath, Kind::Method, 2, 2},
        {u"CopyFile", CopyFile, Kind::Method, 2, 3},
        {u"CopyFolder", CopyFolder, Kind::Method, 2, 3},
        {u"CreateFolder", CreateFolder, Kind::Method, 1, 1},
        {u"CreateTextFile", CreateTextFile, Kind::Method, 1, 3},
        {u"DeleteFile", DeleteFile, Kind::Method, 1, 2},
        {u"DeleteFolder", DeleteFolder, Kind::Method, 1, 2},
        {u"DriveExists", DriveExists, Kind::Method, 1, 1},
        {u"Drives", Drives, Kind::Property, 0, 0},
        {u"GetDrive", GetDrive, Kind::Method, 1, 1},
        {u"FileExists", FileExists, Kind::Method, 1, 1},
        {u"FolderExists", FolderExists, Kind::Method, 1, 1},
        {u"GetAbsolutePathName", GetAbsolutePathName, Kind::Method, 1, 1},
        {u"GetBaseName", GetBaseName, Kind::Method, 1, 1},
        {u"GetDriveName", GetDriveName, Kind::Method, 1, 1},
        {u"GetExtensionName", GetExtensionName, Kind::Method, 1, 1},
        {u"GetFile", GetFile, Kind::Method, 1, 1},
        {u"GetFileName", GetFileName, Kind::Method, 1, 1},
        {u"GetFileVersion", GetFileVersion, Kind::Method, 1, 1},
        {u"GetFolder", GetFolder, Kind::Method, 1, 1},
        {u"GetParentFolderName", GetParentFolderName, Kind::Method, 1, 1},
        {u"GetSpecialFolder", GetSpecialFolder, Kind::Method, 1, 1},
        {u"GetTempName", GetTempName, Kind::Method, 0, 0},
        {u"MoveFile", MoveFile, Kind::Method, 2, 2},
        {u"MoveFolder", MoveFolder, Kind::Method, 2, 2},
        {u"OpenTextFile", OpenTextFile, Kind::Method, 1, 4},
    });
    return t;
}

Value FileSystemObject::call(int id, CallKind, const Args &args)
{
    switch (id) {
    case CopyFile:
    case CopyFolder:
    case CreateFolder:
    case CreateTextFile:
    case DeleteFile:
    case DeleteFolder:
    case MoveFile:
    case MoveFolder: raise(err::PermissionDenied);
    case BuildPath: return buildPath(args.string(0), args.string(1));
    case DriveExists: {
        // A drive is a mounted volume, named by the folder it is mounted on.
        const QString p = args.string(0);
        const QStorageInfo si(p);
        return !p.isEmpty() && si.isValid() && si.rootPath() == absolutePathName(p);
    }
    case Drives: return Value(Ptr<Object>(new DriveCollection));
    case GetDrive: {
        const QString p = args.string(0);
        if (p.isEmpty())
            raise(err::IllegalCall);
        return Value(driveOf(p));
    }
    case FileExists: {
        const QString p = fileinfo::pathOnDisk(args.string(0));
        return !p.isEmpty() && isRegularFile(QFileInfo(p));
    }
    case FolderExists: {
        const QString p = fileinfo::pathOnDisk(args.string(0));
        return !p.isEmpty() && QFileInfo(p).isDir();
    }
    case GetAbsolutePathName: return absolutePathName(args.string(0));
    case GetBaseName: return baseName(args.string(0));
    case GetDriveName: args.string(0); return QString();
    case GetExtensionName: return extensionName(args.string(0));
    case GetFileName: return fileName(args.string(0));
    case GetParentFolderName: return parentFolderName(args.string(0));
    case GetFileVersion: args.string(0); return QString();
    case GetFile: {
        const QString p = fileinfo::pathOnDisk(args.string(0));
        if (p.isEmpty())
            raise(err::IllegalCall);
        if (!isRegularFile(QFileInfo(p)))
            raise(err::FileNotFound);
        return Value(newFile(absolutePathName(p)));
    }
    case GetFolder: {
        const QString p = fileinfo::pathOnDisk(args.string(0));
        if (p.isEmpty())
            raise(err::IllegalCall);
        if (!QFileInfo(p).isDir())
            raise(err::PathNotFound);
        return Value(newFolder(absolutePathName(p)));
    }
    case GetSpecialFolder: {
        QString p;
        switch (args[0].toLong()) {
        case 0: p = u"/"_s; break; // the system's own folder
        case 1: p = u"/usr/bin"_s; break;
        case 2: p = QDir::cleanPath(QDir::tempPath()); break;
        default: raise(err::IllegalCall);
        }
        if (!QFileInfo(p).isDir())
            raise(err::PathNotFound);
        return Value(newFolder(p));
    }
    case GetTempName: {
        const uint n = QRandomGenerator::global()->bounded(0x100000u);
        return u"rad"_s + QString::number(n, 16).toUpper().rightJustified(5, u'0') + u".tmp"_s;
    }
    case OpenTextFile: {
        const QString p = fileinfo::pathOnDisk(args.string(0));
        if (p.isEmpty())
            raise(err::IllegalCall);
        return Value(
            openText(p, args.longValue(1, 1), args.boolValue(2, false), args.longValue(3, 0)));
    }
    default: raise(err::NoSuchMember);
    }
}

} // namespace vbs
