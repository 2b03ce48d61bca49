// What the objects tell of a file the same way wherever they tell it: its type from the
// system's type database (shared-mime-info), its size and its times as script values.
#pragma once

#include "vbscript/value.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeType>

namespace vbs::fileinfo {

// The file's type as the desktop names it, in the user's language ("PNG image"); folders
// have the folder type's name. File.Type, the shell objects and RegRead all give this text.
QString typeText(const QFileInfo &fi);
// The type of a file, by its name and, where that does not tell, its contents.
QMimeType mimeTypeOf(const QFileInfo &fi);
// Opens a file for reading without blocking, and keeps it open only when the descriptor names
// a regular file. The path may name something else by the time it is opened than when it was
// checked: a FIFO that waits for a writer, a device or /proc/kmsg that waits for data.
enum class Opened : uint8_t { Regular, NotRegular, Failed };
Opened openRegularFile(const QString &path, QFile &file);
// The type registered for a file name extension (without the dot); invalid when none is.
QMimeType mimeTypeForExtension(const QString &extension);
// The path a script means: itself when something is there, else with each "\" read as "/",
// when that names something. Scripts written on Windows join their paths with "\"
// (APath & "\" & AName); here a "\" is a file name's own character, so it goes second.
QString pathOnDisk(const QString &path);
// A time in local time to whole seconds, as a Date.
Value dateOf(const QDateTime &t);
// A size in bytes: a Long, or a Double past a Long's range.
Value sizeValue(qint64 size);

} // namespace vbs::fileinfo
