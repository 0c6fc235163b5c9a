#pragma once

// UTF-8 <-> wide text. The per-sequence cores below work on raw buffers; the whole-string
// conversions (UTF8_to_UCS2, UCS2_to_UTF8 and their adapters) are static members of
// DynamicString<T> and are built on these cores.
//
// Wide text holds every character: where wchar_t is 32 bits wide (this build) a character
// above the basic plane is one unit, where it is 16 bits wide a UTF-16 surrogate pair. The
// encoder accepts single units and surrogate pairs on both, so UTF-8 -> wide -> UTF-8 gives the
// same bytes back for every well-formed text.

template <class T>
class DynamicString;

// Number of continuation bytes announced by a lead byte (0 for 0x00-0xBF, 1 for 0xC0-0xDF,
// 2 for 0xE0-0xEF, 3 for 0xF0-0xF7, 4 for 0xF8-0xFB, 5 for 0xFC-0xFF).
extern const int UTF8trailingBytesCount[256];

// Decodes the UTF-8 sequence that starts at src[i], where src holds n bytes. On success the
// code point is stored in code, i moves past the sequence and the result is true. A sequence
// that is malformed (overlong, a surrogate, above U+10FFFF, a stray continuation byte, a 5- or
// 6-byte form) or that runs past byte n - 1 gives false; i and code are then unchanged. Never
// reads at or beyond src[n].
bool UTF8DecodeNext(const unsigned char* src, int n, int& i, unsigned& code);

// Encodes the wide text unit at src[i], where src holds n units, into out. A high surrogate
// followed by a low one is combined into one code point and both are consumed; any other unit,
// a lone surrogate included, is taken as the code point itself. A code point above U+10FFFF
// becomes '?'. Returns the number of bytes written (1 to 4) and moves i past the consumed
// units; returns 0 and leaves i unchanged when a high surrogate is the last unit.
int UCS2EncodeNext(const wchar_t* src, int n, int& i, unsigned char out[4]);

// Whole-text conversions behind the DynamicString static members, over the n bytes or units
// at src (a null src with n 0 is an empty text). Each replaces dst and reports a malformed
// source through its result; dst then keeps what was converted before the fault.
bool UTF8DecodeText(const char* src, int n, DynamicString<wchar_t>& dst);
bool UCS2EncodeText(const wchar_t* src, int n, DynamicString<char>& dst);
