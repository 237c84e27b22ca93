// What the fuzz targets share: a module folder of the process's own holding a copy of the
// module's resources, the module started from it once, and inputs written to files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vfuzz {

// A temporary folder with a copy of res/, removed when the process ends; also the host's
// writable folder.
const std::string& Folder();
// Loads, messages and starts the module from Folder() the first time; later calls do nothing.
void StartModuleOnce();
// Writes the bytes to Folder()/name (its folders made on the way) and answers the whole path.
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);
// Closes every dialog and forgets the document and the host's events, so that no input
// sees what an earlier one left.
void ForgetInput();
// Says what went wrong on stderr and aborts, which the fuzzer reports as a crash.
[[noreturn]] void Fail(const std::string& why);

}  // namespace vfuzz
