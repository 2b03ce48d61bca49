#include "vbscript/objects/fileinfo.h"

#include <QDate>
#include <QMimeDatabase>

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vbs::fileinfo {

namespace {

const QMimeDatabase &mimeDatabase()
{
    static const QMimeDatabase db;
    return db;
}

} // namespace

Opened openRegularFile(const QString &path, QFile &file)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Opened::Failed;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Opened::NotRegular;
    }
    // O_NONBLOCK stays: a regular file ignores it, and a file of /proc that would wait for
    // data reads as empty instead.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return Opened::Failed;
    }
    return Opened::Regular;
}

QMimeType mimeTypeOf(const QFileInfo &fi)
{
    if (fi.isDir())
        return mimeDatabase().mimeTypeForName(u"inode/directory"_s);
    // The contents are read through a descriptor of our own: the database would open the
    // path as it is now, and wait on a FIFO for good.
    QFile file;
    if (openRegularFile(fi.absoluteFilePath(), file) == Opened::Regular)
        return mimeDatabase().mimeTypeForFileNameAndData(fi.fileName(), &file);
    // Unreadable, or no regular file: by its name and its kind (FIFO, device, ...).
    return mimeDatabase().mimeTypeForFile(fi, QMimeDatabase::MatchExtension);
}

QString typeText(const QFileInfo &fi)
{
    return mimeTypeOf(fi).comment();
}

QMimeType mimeTypeForExtension(const QString &extension)
{
    if (extension.isEmpty() || extension.contains(u'/') || extension.contains(QChar(0)))
        return {};
    const QList<QMimeType> types = mimeDatabase().mimeTypesForFileName(u"x."_s + extension);
    if (!types.isEmpty())
        return types.front();
    const QList<QMimeType> lower
        = mimeDatabase().mimeTypesForFileName(u"x."_s + extension.toLower());
    return lower.isEmpty() ? QMimeType() : lower.front();
}

QString pathOnDisk(const QString &path)
{
    if (!path.contains(u'\\') || QFileInfo::exists(path))
        return path;
    QString slashed = path;
    slashed.replace(u'\\', u'/');
    // "C:\data\\x" style doubles are one delimiter, as there.
    while (slashed.contains(QStringLiteral("//")))
        slashed.replace(QStringLiteral("//"), QStringLiteral("/"));
    return QFileInfo::exists(slashed) ? slashed : path;
}

Value dateOf(const QDateTime &t)
{
    if (!t.isValid())
        return Value::date(0);
    const QDateTime local = t.toLocalTime();
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    const double days = static_cast<double>(local.date().toJulianDay() - epoch);
    const int secs = local.time().msecsSinceStartOfDay() / 1000;
    // Before the epoch the time of day still counts away from zero (-1.25 is 29 Dec, 06:00).
    return Value::date(days < 0 ? days - secs / 86400.0 : days + secs / 86400.0);
}

Value sizeValue(qint64 size)
{
    if (size <= std::numeric_limits<int32_t>::max())
        return Value::longValue(static_cast<int32_t>(size));
    return Value::real(static_cast<double>(size));
}

} // namespace vbs::fileinfo
