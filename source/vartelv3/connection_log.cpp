/*
 * Appends one line, "fromCountry,fromName > toCountry,toName" plus a blank and newline, to a text
 * file named after the active document with ".txt" in place of its suffix. The file sits beside
 * the document, or in the host's writable folder while the document has no path. False when the
 * file cannot be allocated, opened or fully written.
 */
#include "vartelv3/connection_log.h"

#include "host/document.h"
#include "host/plainfile.h"
#include "vartelv3/text_lines.h"

bool AppendLineLog(const String& fromCountry, const String& fromName, const String& toCountry,
                   const String& toName) {
  host::Document* doc = host::GetActiveDocument();
  const String name = doc->GetDocumentName().WithoutSuffix().ToString() + ".txt";
  host::Filename folder = doc->GetDocumentPath();
  if (folder == host::Filename()) folder = host::HostFolder(host::kFolderWritable);
  const host::Filename path = folder + host::Filename(name);

  host::PlainFile* file = host::PlainFile::Alloc();
  if (!file) return false;
  if (!OpenTextFile(file, path, host::kFileAppend, 2)) {
    host::PlainFile::Free(file);
    return false;
  }
  const String line = fromCountry + "," + fromName + " > " + toCountry + "," + toName + " \n";
  bool written = true;
  for (host::Int32 i = 0; i < line.Length() && written; ++i) {
    // Only each character's low byte is written: U+00E9 gives byte 0xE9, U+0141 gives 0x41.
    written = file->WriteByte(static_cast<char>(line.At(i) & 0xFF));
  }
  file->Close();
  host::PlainFile::Free(file);
  return written;
}
