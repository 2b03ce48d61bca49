#include "vbscript/objects/stream.h"

#include "vbscript/bytes.h"
#include "vbscript/codepage.h"
#include "vbscript/objects/fileinfo.h"

#include <QFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vbs {

using namespace builtin;
using namespace Qt::StringLiterals;

namespace {

// The longest stream, as long as the engine's longest byte string.
constexpr qint64 kMaxSize = qint64(1) << 30;

[[noreturn]] void fail(int32_t number)
{
    ScriptError e = ScriptError::runtime(number);
    e.source = u"ADODB.Stream"_s;
    throw e;
}

// A character set by the names the original's platform knows it by.
struct Charset
{
    // UserDefined keeps each byte in a character of its own (0x80 ... 0xFF as U+F780 ...
    // U+F7FF), which scripts use to read binary data as text. Detect reads the encoding from
    // the bytes, as the "_autodetect" names ask: name says which family ("ja", "kr", "all").
    enum Kind { Utf16LE, Utf16BE, Utf8, Ascii, Named, UserDefined, Detect };
    Kind kind = Utf16LE;
    QByteArray name; // the codec, for Named; the family, for Detect

    static bool lookUp(const QString &given, Charset &out)
    {
        const QString n = given.trimmed().toLower();
        auto is = [&](std::initializer_list<const char16_t *> names) {
            for (const char16_t *x : names)
                if (n == QStringView(x))
                    return true;
            return false;
        };
        if (is({u"unicode", u"utf-16", u"utf-16le", u"ucs-2"}))
            out = {Utf16LE, {}};
        else if (is({u"unicodefffe", u"utf-16be"}))
            out = {Utf16BE, {}};
        else if (is({u"utf-8", u"utf8", u"unicode-1-1-utf-8", u"unicode-2-0-utf-8"}))
            out = {Utf8, {}};
        else if (is({u"us-ascii", u"ascii", u"iso646-us"}))
            out = {Ascii, {}};
        // The original reads Latin-1 as its Western code page, which keeps every byte.
        else if (is({u"iso-8859-1", u"latin1", u"l1", u"windows-1252", u"cp1252", u"x-ansi"}))
            out = {Named, "windows-1252"};
        else if (is({u"shift_jis", u"shift-jis", u"sjis", u"x-sjis", u"windows-31j", u"cp932",
                     u"ms932", u"csshiftjis"}))
            out = {Named, "windows-31j"};
        else if (is({u"gb2312", u"gbk", u"cp936", u"x-gbk"}))
            out = {Named, "GBK"};
        else if (is({u"big5", u"cp950"}))
            out = {Named, "Big5"};
        else if (is({u"euc-kr", u"ks_c_5601-1987", u"cp949", u"windows-949"}))
            out = {Named, "windows-949"};
        else if (is({u"x-user-defined"}))
            out = {UserDefined, {}};
        else if (is({u"_autodetect", u"_autodetect_ja"}))
            out = {Detect, "ja"};
        else if (is({u"_autodetect_all"}))
            out = {Detect, "all"};
        else if (is({u"_autodetect_kr"}))
            out = {Detect, "kr"};
        else {
            const QByteArray codec = n.toLatin1();
            if (n.isEmpty() || codec.contains('\0') || !codepage::isKnown(codec.constData()))
                return false;
            out = {Named, codec};
        }
        return true;
    }

    QByteArray bom() const
    {
        switch (kind) {
        case Utf16LE: return "\xFF\xFE";
        case Utf16BE: return "\xFE\xFF";
        case Utf8: return "\xEF\xBB\xBF";
        default: return {};
        }
    }

    // The encoding a Detect charset finds in the bytes; any other charset is itself.
    Charset resolved(QByteArrayView b) const
    {
        if (kind != Detect)
            return *this;
        if (b.startsWith("\xEF\xBB\xBF"))
            return {Utf8, {}};
        if (b.startsWith("\xFF\xFE"))
            return {Utf16LE, {}};
        if (b.startsWith("\xFE\xFF"))
            return {Utf16BE, {}};
        const bool ascii = std::all_of(b.begin(), b.end(), [](char c) { return uchar(c) < 0x80; });
        if (ascii && name != "kr" && b.contains("\x1B$"))
            return {Named, "ISO-2022-JP"};
        bool clean = false;
        if (!ascii) {
            codepage::decode("UTF-8", b, &clean);
            if (clean)
                return {Utf8, {}};
        }
        if (name == "kr")
            return {Named, "windows-949"};
        // Bytes 0x81 ... 0x9F lead only in Shift_JIS; EUC-JP has 0x8E and 0x8F there alone.
        const bool sjisLead = std::any_of(b.begin(), b.end(), [](char c) {
            const auto u = uchar(c);
            return u >= 0x81 && u <= 0x9F && u != 0x8E && u != 0x8F;
        });
        if (!sjisLead) {
            codepage::decode("EUC-JP", b, &clean);
            if (clean && !ascii)
                return {Named, "EUC-JP"};
        }
        return {Named, "windows-31j"};
    }

    QString decode(QByteArrayView b) const
    {
        if (kind == Detect) {
            QString s = resolved(b).decode(b);
            if (s.startsWith(QChar(0xFEFF)))
                s.remove(0, 1); // the mark that told the encoding is not text
            return s;
        }
        switch (kind) {
        case UserDefined: {
            QString s(b.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < b.size(); ++i) {
                const auto u = static_cast<uint8_t>(b[i]);
                s[i] = QChar(char16_t(u < 0x80 ? u : 0xF700 + u));
            }
            return s;
        }
        case Detect: break;
        case Utf16LE:
        case Utf16BE: {
            QString s(b.size() / 2, Qt::Uninitialized);
            auto *out = reinterpret_cast<char16_t *>(s.data());
            const auto *in = reinterpret_cast<const uint8_t *>(b.data());
            for (qsizetype i = 0; i < s.size(); ++i)
                out[i] = kind == Utf16LE ? char16_t(in[2 * i] | in[2 * i + 1] << 8)
                                         : char16_t(in[2 * i] << 8 | in[2 * i + 1]);
            return s;
        }
        case Utf8: return QString::fromUtf8(b);
        case Ascii: {
            // Bytes above 127 lose their high bit, as the original's ASCII page reads them.
            QString s(b.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < b.size(); ++i)
                s[i] = QChar(char16_t(static_cast<uint8_t>(b[i]) & 0x7F));
            return s;
        }
        case Named: return codepage::decode(name.constData(), b);
        }
        return {};
    }

    QByteArray encode(QStringView s) const
    {
        switch (kind) {
        case UserDefined: {
            QByteArray b(s.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < s.size(); ++i) {
                const char16_t u = s[i].unicode();
                b[i] = u < 0x80                  ? static_cast<char>(u)
                    : u >= 0xF780 && u <= 0xF7FF ? static_cast<char>(u & 0xFF)
                                                 : '?';
            }
            return b;
        }
        case Detect:
            return Charset {name == "kr"       ? Named
                                : name == "ja" ? Named
                                               : Utf8,
                            name == "kr"       ? "windows-949"
                                : name == "ja" ? "windows-31j"
                                               : ""}
                .encode(s);
        case Utf16LE:
        case Utf16BE: {
            QByteArray b(s.size() * 2, Qt::Uninitialized);
            for (qsizetype i = 0; i < s.size(); ++i) {
                const char16_t u = s[i].unicode();
                b[2 * i + (kind == Utf16LE ? 0 : 1)] = static_cast<char>(u & 0xFF);
                b[2 * i + (kind == Utf16LE ? 1 : 0)] = static_cast<char>(u >> 8);
            }
            return b;
        }
        case Utf8: return s.toUtf8();
        case Ascii: {
            QByteArray b(s.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < s.size(); ++i)
                b[i] = s[i].unicode() < 0x80 ? static_cast<char>(s[i].unicode()) : '?';
            return b;
        }
        case Named: return codepage::encode(name.constData(), s);
        }
        return {};
    }

    // How many bytes from the start of b make up to maxUnits UTF-16 units of text.
    qsizetype bytesFor(QByteArrayView b, qint64 maxUnits) const
    {
        switch (kind) {
        case UserDefined: return std::min<qint64>(b.size(), maxUnits);
        case Detect: {
            const Charset r = resolved(b);
            // The mark is read past with the first character.
            const qsizetype mark = r.bom().size() > 0 && b.startsWith(r.bom()) ? r.bom().size() : 0;
            return mark + r.bytesFor(b.sliced(mark), maxUnits);
        }
        case Utf16LE:
        case Utf16BE: return std::min<qint64>(b.size() / 2, maxUnits) * 2;
        case Ascii: return std::min<qint64>(b.size(), maxUnits);
        case Utf8: {
            qsizetype i = 0;
            qint64 units = 0;
            while (i < b.size() && units < maxUnits) {
                const auto c = static_cast<uint8_t>(b[i]);
                const qsizetype len = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                const qint64 need = len == 4 ? 2 : 1;
                if (units + need > maxUnits)
                    break;
                units += need;
                i = std::min(b.size(), i + len);
            }
            return i;
        }
        case Named: {
            // Fed a byte at a time, the decoder shows where each character ends.
            QStringDecoder decoder(name.constData());
            qint64 units = 0;
            for (qsizetype i = 0; i < b.size(); ++i) {
                const qint64 more = QString(decoder.decode(b.sliced(i, 1))).size();
                if (units + more > maxUnits)
                    return i;
                units += more;
                if (units == maxUnits && more > 0)
                    return i + 1;
            }
            return b.size();
        }
        }
        return b.size();
    }
};

Charset charsetOf(const QString &name)
{
    Charset c;
    if (!Charset::lookUp(name, c))
        c = {Charset::Utf16LE, {}};
    return c;
}

// The whole of a regular file; false when it is missing, not a regular file or unreadable.
// Opened without blocking, so that a FIFO put in its place cannot stop the script.
bool readRegularFile(const QString &path, QByteArray &out)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (st.st_size > kMaxSize) {
        ::close(fd);
        raise(err::OutOfMemory);
    }
    QByteArray data;
    data.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        if (data.size() + n > kMaxSize) {
            ::close(fd);
            raise(err::OutOfMemory);
        }
        data.append(buffer, n);
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

enum StreamId {
    SCharset = 1,
    SEOS,
    SLineSeparator,
    SMode,
    SPosition,
    SSize,
    SState,
    SType,
    SCancel,
    SClose,
    SCopyTo,
    SFlush,
    SLoadFromFile,
    SOpen,
    SRead,
    SReadText,
    SSaveToFile,
    SSetEOS,
    SSkipLine,
    SWrite,
    SWriteText,
};

} // namespace

const MemberTable &Stream::members() const
{
    static const MemberTable table({
        {u"Charset", SCharset, Kind::Property, 0, 0, kGet | kLet},
        {u"EOS", SEOS, Kind::Property, 0, 0},
        {u"LineSeparator", SLineSeparator, Kind::Property, 0, 0, kGet | kLet},
        {u"Mode", SMode, Kind::Property, 0, 0, kGet | kLet},
        {u"Position", SPosition, Kind::Property, 0, 0, kGet | kLet},
        {u"Size", SSize, Kind::Property, 0, 0},
        {u"State", SState, Kind::Property, 0, 0},
        {u"Type", SType, Kind::Property, 0, 0, kGet | kLet},
        {u"Cancel", SCancel, Kind::Method, 0, 0},
        {u"Close", SClose, Kind::Method, 0, 0},
        {u"CopyTo", SCopyTo, Kind::Method, 1, 2},
        {u"Flush", SFlush, Kind::Method, 0, 0},
        {u"LoadFromFile", SLoadFromFile, Kind::Method, 1, 1},
        {u"Open", SOpen, Kind::Method, 0, 5},
        {u"Read", SRead, Kind::Method, 0, 1},
        {u"ReadText", SReadText, Kind::Method, 0, 1},
        {u"SaveToFile", SSaveToFile, Kind::Method, 1, 2},
        {u"SetEOS", SSetEOS, Kind::Method, 0, 0},
        {u"SkipLine", SSkipLine, Kind::Method, 0, 0},
        {u"Write", SWrite, Kind::Method, 1, 1},
        {u"WriteText", SWriteText, Kind::Method, 1, 2},
    });
    return table;
}

void Stream::requireOpen() const
{
    if (!open_)
        fail(err::StreamClosed);
}

void Stream::setPosition(qint64 position)
{
    if (position < 0)
        fail(err::StreamBadArgument);
    if (position > kMaxSize)
        raise(err::OutOfMemory);
    // Past the end the stream grows, with zero bytes.
    if (position > data_.size())
        data_.resize(static_cast<qsizetype>(position), '\0');
    position_ = static_cast<qsizetype>(position);
}

void Stream::write(QByteArrayView bytes)
{
    if (qint64(position_) + bytes.size() > kMaxSize)
        raise(err::OutOfMemory);
    const qsizetype end = position_ + bytes.size();
    if (end > data_.size())
        data_.resize(end);
    std::copy(bytes.begin(), bytes.end(), data_.begin() + position_);
    position_ = end;
}

QByteArray Stream::separatorBytes() const
{
    const QString sep = lineSeparator_ == 13 ? u"\r"_s : lineSeparator_ == 10 ? u"\n"_s : u"\r\n"_s;
    return charsetOf(charset_).resolved(data_).encode(sep);
}

qsizetype Stream::findSeparator() const
{
    const QByteArray sep = separatorBytes();
    const Charset cs = charsetOf(charset_).resolved(data_);
    const bool wide = cs.kind == Charset::Utf16LE || cs.kind == Charset::Utf16BE;
    for (qsizetype at = data_.indexOf(sep, position_); at >= 0; at = data_.indexOf(sep, at + 1)) {
        // In UTF-16 a separator starts on a unit of its own.
        if (!wide || (at - position_) % 2 == 0)
            return at;
    }
    return -1;
}

QString Stream::readText(qint64 maxUnits, qsizetype *from)
{
    const Charset cs = charsetOf(charset_);
    // A byte-order mark at the very start is the stream's, not part of its text.
    const QByteArray bom = cs.bom();
    if (position_ == 0 && !bom.isEmpty() && data_.startsWith(bom))
        position_ = bom.size();
    if (from)
        *from = position_;
    const QByteArrayView rest = QByteArrayView(data_).sliced(position_);
    const qsizetype n = maxUnits < 0 ? rest.size() : cs.bytesFor(rest, maxUnits);
    position_ += n;
    return cs.decode(rest.first(n));
}

void Stream::copyTo(Stream &dest, qint64 count)
{
    dest.requireOpen();
    if (count < -1)
        fail(err::StreamBadArgument);
    QByteArray bytes;
    if (text()) {
        // Characters, re-encoded in the destination's character set when it is a text stream.
        qsizetype from = 0;
        const QString chars = readText(count, &from);
        bytes = dest.text() && dest.charset_.compare(charset_, Qt::CaseInsensitive) != 0
            ? charsetOf(dest.charset_).encode(chars)
            : data_.mid(from, position_ - from);
    } else {
        const qsizetype n = count < 0 ? data_.size() - position_
                                      : std::min<qint64>(count, data_.size() - position_);
        bytes = data_.mid(position_, n);
        position_ += n;
    }
    dest.write(bytes);
}

Value Stream::call(int id, CallKind kind, const Args &args)
{
    const bool put = kind == CallKind::Let;
    switch (id) {
    case SCharset:
        if (!put)
            return Value(charset_);
        {
            const QString name = args.assigned().toString();
            if (open_ && position_ != 0)
                fail(err::StreamNotAllowed);
            Charset c;
            if (!Charset::lookUp(name, c))
                fail(err::StreamBadArgument);
            charset_ = name;
        }
        return Value();
    case SLineSeparator:
        if (!put)
            return Value::longValue(lineSeparator_);
        {
            const int32_t v = args.assigned().toLong();
            if (v != -1 && v != 10 && v != 13)
                fail(err::StreamBadArgument);
            lineSeparator_ = v;
        }
        return Value();
    case SMode:
        if (!put)
            return Value::longValue(mode_);
        if (open_)
            fail(err::StreamOpen);
        mode_ = args.assigned().toLong();
        return Value();
    case SType:
        if (!put)
            return Value::longValue(type_);
        {
            const int32_t v = args.assigned().toLong();
            if (v != 1 && v != 2)
                fail(err::StreamBadArgument);
            // The kind of data may change only at the start.
            if (open_ && position_ != 0)
                fail(err::StreamNotAllowed);
            type_ = v;
        }
        return Value();
    case SState: return Value::longValue(open_ ? 1 : 0);
    case SSaveToFile:
        // The tool writes nothing.
        fail(err::PermissionDenied);
    case SCancel: return Value();
    case SOpen:
        if (open_)
            fail(err::StreamOpen);
        if (args.has(0) && !args[0].isEmpty()
            && !(args[0].isString() && args[0].rawString().isEmpty()))
            fail(err::PermissionDenied); // a URL or a record: nothing outside memory is opened
        if (args.has(1))
            mode_ = args[1].toLong();
        open_ = true;
        data_.clear();
        position_ = 0;
        return Value();
    default: break;
    }

    requireOpen();
    switch (id) {
    case SEOS: return Value(position_ >= data_.size());
    case SSize: return Value::longValue(static_cast<int32_t>(data_.size()));
    case SPosition:
        if (!put)
            return Value::longValue(static_cast<int32_t>(position_));
        setPosition(args.assigned().toLong());
        return Value();
    case SClose:
        open_ = false;
        data_.clear();
        position_ = 0;
        return Value();
    case SFlush: return Value();
    case SSetEOS: data_.truncate(position_); return Value();
    case SLoadFromFile: {
        QByteArray bytes;
        if (!readRegularFile(fileinfo::pathOnDisk(args.string(0)), bytes))
            fail(err::StreamCantOpenFile);
        data_ = std::move(bytes);
        position_ = 0;
        return Value();
    }
    case SRead: {
        if (text())
            fail(err::StreamNotAllowed);
        const int32_t n = args.longValue(0, -1);
        if (n < -1)
            fail(err::StreamBadArgument);
        if (position_ >= data_.size())
            return Value::null();
        const qsizetype k
            = n < 0 ? data_.size() - position_ : std::min<qsizetype>(n, data_.size() - position_);
        const Value r = bytes::array(QByteArrayView(data_).sliced(position_, k));
        position_ += k;
        return r;
    }
    case SWrite: {
        if (text())
            fail(err::StreamNotAllowed);
        const Value &b = args[0];
        if (b.type() != Type::Bytes && b.type() != Type::String)
            fail(err::StreamBadArgument);
        write(bytes::viewOf(b).toByteArray());
        return Value();
    }
    case SReadText: {
        if (!text())
            fail(err::StreamNotAllowed);
        const int32_t n = args.longValue(0, -1);
        if (n < -2)
            fail(err::StreamBadArgument);
        if (n == -2) {
            const qsizetype at = findSeparator();
            const qsizetype end = at < 0 ? data_.size() : at;
            const Charset cs = charsetOf(charset_);
            const QByteArray bom = cs.bom();
            if (position_ == 0 && !bom.isEmpty() && data_.startsWith(bom) && end >= bom.size())
                position_ = bom.size();
            const QString line
                = cs.decode(QByteArrayView(data_).sliced(position_, end - position_));
            position_ = at < 0 ? data_.size() : at + separatorBytes().size();
            return Value(line);
        }
        return Value(readText(n));
    }
    case SSkipLine: {
        if (!text())
            fail(err::StreamNotAllowed);
        const qsizetype at = findSeparator();
        position_ = at < 0 ? data_.size() : at + separatorBytes().size();
        return Value();
    }
    case SWriteText: {
        if (!text())
            fail(err::StreamNotAllowed);
        const int32_t option = args.longValue(1, 0);
        if (option != 0 && option != 1)
            fail(err::StreamBadArgument);
        const Charset cs = charsetOf(charset_);
        QString s = args[0].isNull() ? QString() : args.string(0);
        if (option == 1)
            s += lineSeparator_ == 13 ? u"\r"_s : lineSeparator_ == 10 ? u"\n"_s : u"\r\n"_s;
        if (data_.isEmpty())
            write(cs.bom());
        write(cs.encode(s));
        return Value();
    }
    case SCopyTo: {
        const Value &d = args[0];
        auto *dest = d.isObject() ? dynamic_cast<Stream *>(d.rawObject()) : nullptr;
        if (!dest)
            fail(err::StreamBadArgument);
        Ptr<Object> keep(dest);
        copyTo(*dest, args.longValue(1, -1));
        return Value();
    }
    default: raise(err::NoSuchMember);
    }
}

} // namespace vbs
