#include "vartelv3/batch/connection_log.h"

#include "common/plain_file_holder.h"
#include "host/document.h"
#include "host/memory.h"
#include "host/plainfile.h"
#include "vartelv3/cities/text_lines.h"

namespace vartel {

using host::Int32;
using host::Int64;

namespace {

// The log beside the document: its name without the suffix, then ".txt". A document that
// is itself named so (scene.txt) keeps its whole name before the ".txt" (scene.txt.txt), or
// every logged line would land inside the document.
host::Filename LogPath(const host::Document& doc) {
  const host::Filename documentName = doc.GetDocumentName();
  String name = documentName.WithoutSuffix().ToString() + ".txt";
  host::Filename folder = doc.GetDocumentPath();
  if (folder == host::Filename()) {
    folder = host::HostFolder(host::kFolderWritable);
  } else if (host::Filename(name) == documentName) {
    name = documentName.ToString() + ".txt";
  }
  return folder + host::Filename(name);
}

// Writes the whole line or, when the disk takes only part of it, nothing: a cut line would
// glue the next one onto it.
bool AppendWholeLine(host::PlainFile* file, const char* bytes, Int64 count) {
  const Int64 before = file->Length();
  if (file->WriteBlock(bytes, count)) return true;
  file->Truncate(before);
  return false;
}

}  // namespace

bool AppendLineLog(const String& fromCountry, const String& fromName, const String& toCountry,
                   const String& toName) {
  const String line = fromCountry + "," + fromName + " > " + toCountry + "," + toName + " \n";
  const host::Filename path = LogPath(*host::GetActiveDocument());

  // One byte per character: its low eight bits.
  const Int32 length = line.Length();
  char* bytes = static_cast<char*>(host::Alloc(Int64{length} + 1));
  if (!bytes) return false;
  line.Encode(bytes, length + 1, host::Encoding::kLatin1);

  bool written = false;
  {
    PlainFileHolder file;
    if (file && OpenTextFile(file.get(), path, host::kFileAppend, 2)) {
      written = AppendWholeLine(file.get(), bytes, length);
    }
  }
  host::Free(bytes);
  return written;
}

}  // namespace vartel
