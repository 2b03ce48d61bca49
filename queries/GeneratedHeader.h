// The statements the generated-statement query puts before the script: the chosen file's
// folder and name as globals, and RetStr = FileType(APath, AName), then an empty line.
#pragma once

#include "FileNameParts.h"

#include <QString>

class TLineList;

// The number of lines the header puts before the script's first line.
constexpr int kGeneratedHeaderLines = 4;

void insertGeneratedHeader(TLineList &lines, const FileNameParts &chosen);

// The header's third line: "RetStr = FileType(APath, AName)".
QString generatedCallStatement();
