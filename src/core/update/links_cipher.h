#pragma once
// The cipher of the links file: Blowfish in ECB mode over 8-byte blocks
// (each read as two big-endian halves), carried as one line of text in the
// XXencode alphabet. The key is the bytes of the key string.
#include <string>
#include <string_view>

namespace corvane {

// "+", "-", digits, upper-case letters, lower-case letters: values 0 to 63.
extern const char XXAlphabet[65];

// Four characters per three bytes, the first character carrying the top six
// bits; a last group of one or two bytes takes two or three characters.
std::string XXEncode(std::string_view bytes);
// False (reason set) on a character outside the alphabet, a line break
// included, or a single character left over at the end.
bool XXDecode(std::string_view text, std::string& bytes, std::string& reason);

// Blowfish ECB over whole blocks. False (reason set) on an empty key or an
// input that is not a whole number of blocks.
bool BlowfishEcb(std::string_view key, std::string_view input, bool encipher, std::string& output, std::string& reason);

// The whole cipher step of the links file. Deciphering drops the padding
// named by the last byte n: n bytes when n is 1 to 8, otherwise one byte.
// Empty text deciphers to empty text.
bool DecipherLinksText(std::string_view key, std::string_view text, std::string& plain, std::string& reason);
// The reverse, padding with n bytes of value n (1 to 8) so that a reader
// drops exactly what was added.
bool EncipherLinksText(std::string_view key, std::string_view plain, std::string& text, std::string& reason);

} // namespace corvane
