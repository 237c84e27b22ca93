/*
 * Reads text files one byte at a time. ReadTextLine takes bytes up to a line feed or the end of
 * the file, each byte as its character code. CountFilledLines calls it until the position stops
 * moving, and TrimBlanks cuts names.
 */
#include "vartelv3/cities/text_lines.h"

#include "host/types.h"

namespace vartel {

using host::FourCC;
using host::Int32;
using host::Int64;

bool OpenTextFile(host::PlainFile* file, const host::Filename& name, Int32 mode, Int32 errorFlags) {
  return file->Open(name, mode, errorFlags, 1, FourCC("C4DC"), FourCC("C4D1"));
}

String ReadTextLine(host::PlainFile* file) {
  String line;
  // An empty file gives an empty line at once.
  if (file->Length() <= 0) return line;
  char byte = 0;
  while (file->ReadByte(&byte)) {
    if (byte == '\n') break;
    line.AppendChar(static_cast<unsigned char>(byte));
    // Stopping at the length ends a last line that has no line feed.
    if (file->Position() >= file->Length()) break;
  }
  return line;
}

Int64 CountFilledLines(host::PlainFile* file) {
  Int64 filled = 0;
  for (;;) {
    const Int64 start = file->Position();
    const bool filledLine = !ReadTextLine(file).IsEmpty();
    // The end of the file, or a read error, moves on no byte.
    if (file->Position() == start) return filled;
    if (filledLine) ++filled;
  }
}

String TrimBlanks(const String& text) {
  Int32 first = 0;
  while (first < text.Length() && text.At(first) == ' ') ++first;
  Int32 last = text.Length() - 1;
  while (last >= first && text.At(last) <= 32) --last;
  return text.Sub(first, last - first + 1);
}

}  // namespace vartel
