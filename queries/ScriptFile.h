// Where the script lives: "FilePropeties.txt" beside the window's executable.
#pragma once

#include <QString>

inline constexpr char16_t kScriptFileName[] = u"FilePropeties.txt";

// The script beside the running executable (the window's own).
QString scriptFilePath();
// The executable's folder without its final delimiter: the chooser's initial folder.
QString executableFolder();
