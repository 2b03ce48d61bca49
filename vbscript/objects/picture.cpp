#include "picture.h"

#include "builtin.h"
#include "fileinfo.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace vbs {

namespace {

using namespace builtin;

// The picture types a Picture's Type gives.
enum PicType : int16_t { None = 0, Bitmap = 1, Metafile = 2, Icon = 3, EnhMetafile = 4 };

struct Picture
{
    PicType type = None;
    int64_t width = 0; // HIMETRIC (0.01 mm)
    int64_t height = 0;
};

uint32_t le16(const QByteArray &b, qsizetype at)
{
    return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8;
}

uint32_t le32(const QByteArray &b, qsizetype at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

// Pixels at the screen's usual 96 per inch.
int64_t himetric(int64_t pixels)
{
    return (pixels * 2540 + 48) / 96;
}

std::optional<Picture> bitmap(int64_t w, int64_t h, PicType type = Bitmap)
{
    if (w <= 0 || h <= 0)
        return std::nullopt;
    return Picture {type, himetric(w), himetric(h)};
}

// A JPEG's size is in its frame header, after any number of other segments.
std::optional<Picture> jpeg(QFile &f)
{
    f.seek(2);
    for (int segments = 0; segments < 10000; ++segments) {
        const QByteArray m = f.read(2);
        if (m.size() < 2 || uint8_t(m[0]) != 0xFF)
            return std::nullopt;
        const uint8_t marker = uint8_t(m[1]);
        if (marker == 0xFF) { // fill byte
            f.seek(f.pos() - 1);
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt; // the image data starts before any frame header
        const QByteArray len = f.read(2);
        if (len.size() < 2)
            return std::nullopt;
        const int length = uint8_t(len[0]) << 8 | uint8_t(len[1]);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
            && marker != 0xCC;
        if (frame) {
            const QByteArray h = f.read(5);
            if (h.size() < 5)
                return std::nullopt;
            return bitmap(uint8_t(h[3]) << 8 | uint8_t(h[4]), uint8_t(h[1]) << 8 | uint8_t(h[2]));
        }
        if (length < 2 || !f.seek(f.pos() + length - 2))
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Picture> readPicture(QFile &f)
{
    const QByteArray b = f.read(64);
    if (b.size() >= 26 && b.startsWith("BM")) {
        if (le32(b, 14) == 12) // the old OS/2 header: 16-bit sizes
            return bitmap(le16(b, 18), le16(b, 20));
        return bitmap(int32_t(le32(b, 18)), std::abs(int64_t(int32_t(le32(b, 22)))));
    }
    if (b.size() >= 10 && (b.startsWith("GIF87a") || b.startsWith("GIF89a")))
        return bitmap(le16(b, 6), le16(b, 8));
    if (b.size() >= 4 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8 && uint8_t(b[2]) == 0xFF)
        return jpeg(f);
    if (b.size() >= 22 && le32(b, 0) == 0x00010000 && le16(b, 4) > 0) {
        // The first image of the icon file; a size byte of 0 stands for 256.
        const int w = uint8_t(b[6]), h = uint8_t(b[7]);
        return bitmap(w ? w : 256, h ? h : 256, Icon);
    }
    if (b.size() >= 22 && le32(b, 0) == 0x9AC6CDD7) { // placeable metafile
        const int64_t w = int16_t(le16(b, 10)) - int64_t(int16_t(le16(b, 6)));
        const int64_t h = int16_t(le16(b, 12)) - int64_t(int16_t(le16(b, 8)));
        const int64_t inch = le16(b, 14);
        if (inch == 0 || w == 0 || h == 0)
            return std::nullopt;
        return Picture {Metafile, std::abs(w) * 2540 / inch, std::abs(h) * 2540 / inch};
    }
    if (b.size() >= 44 && le32(b, 0) == 1 && le32(b, 40) == 0x464D4520) { // " EMF"
        // The frame is in 0.01 mm already.
        const int64_t w = int64_t(int32_t(le32(b, 32))) - int32_t(le32(b, 24));
        const int64_t h = int64_t(int32_t(le32(b, 36))) - int32_t(le32(b, 28));
        if (w <= 0 || h <= 0)
            return std::nullopt;
        return Picture {EnhMetafile, w, h};
    }
    return std::nullopt;
}

class PictureObject : public BuiltinObject
{
public:
    explicit PictureObject(const Picture &p)
        : p_(p)
    {
        static std::atomic<int32_t> handles {0};
        if (p.type != None)
            handle_ = (handles.fetch_add(1) & 0x3FFFFFFF) + 1;
    }
    QString typeName() const override { return u"Picture"_s; }

protected:
    enum Id { Handle = 1, HPal, Type, Width, Height };
    const MemberTable &members() const override
    {
        static const MemberTable t(
            {
                {u"Handle", Handle, Kind::Property, 0, 0},
                {u"hPal", HPal, Kind::Property, 0, 0},
                {u"Type", Type, Kind::Property, 0, 0},
                {u"Width", Width, Kind::Property, 0, 0},
                {u"Height", Height, Kind::Property, 0, 0},
            },
            Handle);
        return t;
    }
    Value call(int id, CallKind, const Args &) override
    {
        switch (id) {
        case Handle: return Value::longValue(handle_);
        case HPal: return Value::longValue(0);
        case Type: return Value::integer(p_.type);
        case Width: return Value::longValue(static_cast<int32_t>(p_.width));
        default: return Value::longValue(static_cast<int32_t>(p_.height));
        }
    }

private:
    Picture p_;
    int32_t handle_ = 0; // the system's handle of the image; here only a number of its own
};

} // namespace

Ptr<Object> loadPicture(const QString &path)
{
    if (path.isEmpty())
        return Ptr<Object>(new PictureObject(Picture {}));
    QFile f;
    switch (fileinfo::openRegularFile(path, f)) {
    case fileinfo::Opened::Failed:
        raise(QFileInfo::exists(path) ? err::PermissionDenied : err::FileNotFound);
    case fileinfo::Opened::NotRegular: raise(err::InvalidPicture);
    case fileinfo::Opened::Regular: break;
    }
    const std::optional<Picture> p = readPicture(f);
    if (!p || p->width > INT32_MAX || p->height > INT32_MAX)
        raise(err::InvalidPicture);
    return Ptr<Object>(new PictureObject(*p));
}

} // namespace vbs
