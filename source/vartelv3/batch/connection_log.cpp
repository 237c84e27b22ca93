#include "vartelv3/batch/connection_log.h"

#include "common/plain_file_holder.h"
#include "host/document.h"
#include "host/feedback.h"
#include "host/memory.h"
#include "host/plainfile.h"
#include "vartelv3/cities/text_lines.h"

namespace vartel {

using host::Int32;
using host::Int64;
using host::UInt16;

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
// glue the next one onto it. The open holds the log locked, so its length is still the end
// and the cut takes back no line of another process.
bool AppendWholeLine(host::PlainFile* file, const char* bytes, Int64 count) {
  const Int64 before = file->Length();
  if (file->WriteBlock(bytes, count)) return true;
  file->Truncate(before);
  return false;
}

// One byte per character, the character's own code up to 255. A character above that is
// written "?": its low eight bits alone could make a ">" or a line feed and break the line.
char LogByte(UInt16 c) { return c <= 0xFF ? static_cast<char>(c) : '?'; }

}  // namespace

bool AppendLineLog(const String& fromCountry, const String& fromName, const String& toCountry,
                   const String& toName) {
  const String line = fromCountry + "," + fromName + " > " + toCountry + "," + toName + " \n";
  const host::Document& doc = *host::GetActiveDocument();
  const host::Filename path = LogPath(doc);
  // A document never saved logs into the writable folder; without one, the bare name would
  // land in whatever folder the host was started from.
  if (doc.GetDocumentPath() == host::Filename()) {
    const String problem = host::WritableFolderProblem();
    if (!problem.IsEmpty()) {
      host::ConsoleLine("Cannot write the connection log " + path.ToString() + ": " + problem);
      return false;
    }
  }

  const Int32 length = line.Length();
  char* bytes = static_cast<char*>(host::Alloc(Int64{length}));
  if (!bytes) return false;
  for (Int32 i = 0; i < length; ++i) bytes[i] = LogByte(line.At(i));

  bool written = false;
  {
    PlainFileHolder file;
    if (file) {
      written = OpenTextFile(file.get(), path, host::kFileAppend, 2) && AppendWholeLine(file.get(), bytes, length);
      // The connection is built all the same; the user learns why its line is missing.
      if (!written) host::ConsoleLine("Cannot write the connection log " + path.ToString() + ": " + file->ErrorReason());
    }
  }
  host::Free(bytes);
  return written;
}

}  // namespace vartel
