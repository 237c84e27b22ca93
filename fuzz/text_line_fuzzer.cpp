// A text file read line by line as the city list and the batch run read it, each line trimmed.
#include "fuzz_support.h"
#include "host/plainfile.h"
#include "vartelv3/cities/text_lines.h"

using namespace vartel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vfuzz::WriteInput("lines.txt", data, size);
  host::PlainFile* file = host::PlainFile::Alloc();
  if (!file) vfuzz::Fail("no plain file");
  if (OpenTextFile(file, host::Filename(path), host::kFileRead, 0)) {
    // Every read that is not at the end must move on, or a reader loops for ever.
    for (size_t reads = 0; file->Position() < file->Length(); ++reads) {
      if (reads > size) vfuzz::Fail("a line read stood still");
      TrimBlanks(ReadTextLine(file));
    }
    if (!ReadTextLine(file).IsEmpty()) vfuzz::Fail("a line after the end");
    file->Close();
  }
  host::PlainFile::Free(file);
  return 0;
}
