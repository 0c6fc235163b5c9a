#pragma once

// Texts of a DXF file in the form R2000 readers write and decode: the file is in the drawing's
// code page, and a character outside ASCII stands as \U+XXXX, four hexadecimal digits of its
// UTF-16 unit (two such units, a surrogate pair, for a character beyond U+FFFF). The system's
// texts are UTF-8.

#include <string>

// The UTF-8 text with every character outside ASCII written as \U+XXXX (upper-case digits);
// bytes that are not UTF-8 become '_'.
std::string DxfEncodeUnicode(std::string const& utf8);

// The text with every \U+XXXX (digits of either case) turned into the character's UTF-8; a
// surrogate pair gives one character. A lone surrogate and \U+0000 stay as they are written.
std::string DxfDecodeUnicode(std::string const& text);
