#pragma once

// Command-line encoding of argument values: EncodeCmdLine, DecodeCmdLine and
// SeparateArguments, members of DynamicString<char> (declared there, defined in CmdLine.cpp).
// The encoding is a byte-level escape with '_' as escape character, so UTF-8 text passes
// through unchanged: bytes 0x80 and above are never escaped.

#include "base/Container.h"
#include "base/DynamicString.h"

// The escape set: a non-zero flag for every code that EncodeCmdLine writes as '_' and two
// lower-case hex digits. Tab, line feed, space, both quotes and the backquote, the shell's
// punctuation ! # $ & ( ) * ; < = > ? [ \ { | } ~, and the letters k, l and n. Code 127 is not
// escaped.
extern const int CmdLineEscapeSet[128];
