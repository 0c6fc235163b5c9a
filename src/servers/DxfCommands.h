#pragma once

// The DXF exchange commands (class "CommandSequence"): "DXF Import" reads a DXF drawing into a
// new object, one host layer per DXF layer named after it; "DXF Export" writes the current
// object as a DXF drawing. The drawings are read and written by the library's DXF code (through
// dxflib); this is the host glue: the file request, the host commands that make the object and
// name and show its layers, the mesh edits and the messages.
//
// Every text that comes from a file and goes into a host command is made safe first
// (DxfCommandLayerName): a layer name never closes the command's quotes or brings control
// characters along.
//
// Both run on the host's user-interface thread inside their activation.

#include "hostsdk/ModuleDescriptor.h"

#include <string>

// Activations: 1 for an interface version other than 3, 2 when the host has no "File Request
// 2", otherwise 0 (also when the user cancels or the file cannot be read or written, which
// shows "DXF import failed!" or "DXF export failed!").
int Activate_w_DXFimport(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_DXFexport(int version, HostGlobalFunc* global, void* local, void* serverData);

// The layer name as it may stand between the double quotes of a host command: double quotes
// and backslashes become single quotes and slashes, control characters blanks.
std::string DxfCommandLayerName(std::string const& name);

// The folder buffer both commands hand to the file request (the folder last used), 260 bytes:
// the legacy option block's DXF folder, which the options files keep; a module buffer while
// there is no option block. Both commands load the options first and save them at the end
// (also after a cancelled request), not after a file that could not be read or created.
char* DxfFolderBuffer();
