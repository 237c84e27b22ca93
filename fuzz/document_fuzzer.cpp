// A saved document, loaded as vartel-host loads --document. A document that loads must save,
// and what it saves must load again and save the same.
#include "document_json.h"
#include "fuzz_support.h"
#include "support/module_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::StartModuleOnce();  // the generator's objects need its plug-in
  const std::string path = vfuzz::WriteInput("document.json", data, size);
  const std::string saved = vfuzz::Folder() + "/saved.json";
  const std::string again = vfuzz::Folder() + "/again.json";
  std::string error;
  host::Document doc;
  if (!app::LoadDocument(&doc, path, &error)) return 0;
  if (!app::SaveDocument(doc, saved, &error)) vfuzz::Fail(error);
  host::Document reloaded;
  if (!app::LoadDocument(&reloaded, saved, &error)) vfuzz::Fail("a saved document does not load: " + error);
  if (!app::SaveDocument(reloaded, again, &error)) vfuzz::Fail(error);
  if (vtest::ReadFile(saved) != vtest::ReadFile(again)) vfuzz::Fail("a reloaded document saves differently");
  return 0;
}
