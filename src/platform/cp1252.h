#pragma once

#include <string>
#include <string_view>

namespace sv {

// Text is held as Windows-1252 bytes everywhere in the program (files, configuration, records);
// these turn it into UTF-8 for the view and back.

// Every byte has a code point: the five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the C1 controls of the same value, so any byte string survives a round trip.
std::string Cp1252ToUtf8(std::string_view text);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points beyond
// U+10FFFF) with at least one character beyond ASCII: a text written on Linux, not in the code page.
bool IsUtf8Beyond7Bit(std::string_view text);

// Stored text as the view shows it: UTF-8 when IsUtf8Beyond7Bit holds, otherwise Windows-1252.
// Only the showing differs; the stored bytes are kept as they are.
std::string StoredTextToUtf8(std::string_view text);

// Characters without a Windows-1252 byte, and malformed UTF-8 (one '?' per bad byte), become '?'.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace sv
