// LoadPicture's picture object: the kind and size of an image file, read from its header.
// There is no graphics system behind it here, so a picture cannot be drawn (no Render).
#pragma once

#include "vbscript/value.h"

#include <QString>

namespace vbs {

// The picture in a file: bitmaps (BMP, RLE), GIF and JPEG files, icons, placeable Windows
// metafiles and enhanced metafiles. An empty name gives the empty picture. A file that is not
// there is "File not found" (53); one in no such format, "Invalid picture" (481).
Ptr<Object> loadPicture(const QString &path);

} // namespace vbs
