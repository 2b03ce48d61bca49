// ADODB.Stream: an in-memory stream of bytes, read and written as binary data (Byte()) or as
// text in a character set, loaded from a file. The tool writes no file: SaveToFile raises
// "Permission denied" and nothing is created. Errors carry the object model's numbers (3001
// wrong argument, 3002 file not opened, 3219 not allowed now, 3704 closed, 3705 open) with
// Err.Source "ADODB.Stream".
#pragma once

#include "vbscript/objects/builtin.h"

#include <QByteArray>

namespace vbs {

class Stream : public builtin::BuiltinObject
{
public:
    QString typeName() const override { return QStringLiteral("Stream"); }

protected:
    const builtin::MemberTable &members() const override;
    Value call(int id, CallKind kind, const builtin::Args &args) override;

private:
    bool text() const { return type_ == 2; }
    void requireOpen() const;
    void setPosition(qint64 position);
    void write(QByteArrayView bytes);
    // The text of up to maxUnits UTF-16 units (-1: all) from the position, which moves past it;
    // from tells where it started (after a byte-order mark).
    QString readText(qint64 maxUnits, qsizetype *from = nullptr);
    // The position of the next line separator at or after the position, or -1.
    qsizetype findSeparator() const;
    QByteArray separatorBytes() const;
    void copyTo(Stream &dest, qint64 count);

    QByteArray data_;
    qsizetype position_ = 0;
    bool open_ = false;
    int type_ = 2; // 1 binary, 2 text
    int mode_ = 0;
    int lineSeparator_ = -1; // -1 CR LF, 13 CR, 10 LF
    QString charset_ = QStringLiteral("Unicode");
};

} // namespace vbs
