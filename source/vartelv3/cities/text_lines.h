// Reading text files line by line, and trimming the names they hold.
#pragma once
#include "host/plainfile.h"
#include "host/string.h"

namespace vartel {

using host::String;

// Opens a text file for reading with the module's usual file settings.
bool OpenTextFile(host::PlainFile* file, const host::Filename& name, host::Int32 mode, host::Int32 errorFlags);

// The next line without its line feed (a carriage return stays); empty at the end.
String ReadTextLine(host::PlainFile* file);

// How many lines from the read position to the end hold at least one character; reads them.
host::Int64 CountFilledLines(host::PlainFile* file);

// Without leading blanks and without trailing blanks and control characters.
String TrimBlanks(const String& text);

}  // namespace vartel
