// The plug-in kit that every module links: the module entry c4d_main and what it keeps.
// The module defines the three hooks; the kit calls them.
#pragma once
#include "host/filename.h"

namespace host {

// The interface version that modules built with this kit need and announce.
constexpr Int32 kKitApiVersion = 16049;

// Actions of the module entry.
constexpr Int32 kActionLoad = 1;     // p1: const Int32* host interface version, p2: const char* module path
constexpr Int32 kActionStart = 2;
constexpr Int32 kActionEnd = 3;
constexpr Int32 kActionVersion = 4;
constexpr Int32 kActionMessage = 6;  // p1: const Int32* message number, p2: the message's data

// Answers of the entry.
constexpr Int32 kEntryRefused = -3;

// The module file's path as the host gave it at load, and its folder.
Filename ModulePath();
Filename ModuleFolder();

}  // namespace host

// Hooks defined by the module.
bool ModuleStart();
bool ModuleMessage(host::Int32 id, void* data);
void ModuleEnd();

extern "C" host::Int32 c4d_main(host::Int32 action, void* p1, void* p2, void* p3);
