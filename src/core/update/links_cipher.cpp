// The low-level Blowfish calls are deprecated in OpenSSL 3 in favour of the
// legacy provider, but they are the plain ECB block function this file needs.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "core/update/links_cipher.h"

#include <openssl/blowfish.h>
#include <openssl/crypto.h>

#include <array>

namespace corvane {

// A character's position is its six-bit value: '+' is 0, 'A' is 12 and 'z' is 63. Text already
// enciphered depends on this order.
const char XXAlphabet[65] = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

namespace {

std::array<int, 256> reverseAlphabet()
{
    std::array<int, 256> values;
    // -1 marks the bytes outside the alphabet, which XXDecode refuses.
    values.fill(-1);
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(XXAlphabet[i])] = i;
    return values;
}

} // namespace

// Writes three bytes as four characters, high bits first, and adds no padding characters: one or
// two bytes left over become two or three characters, and XXDecode tells these cases apart by the
// text's length.
std::string XXEncode(std::string_view bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned group = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8
                         | static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            text += XXAlphabet[(group >> shift) & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        // Eight bits are moved up to fill twelve, two characters' worth. The byte 41 becomes
        // 0x410, which splits into 16 and 16: "EE".
        unsigned group = static_cast<unsigned char>(bytes[i]) << 4;
        text += XXAlphabet[(group >> 6) & 63];
        text += XXAlphabet[group & 63];
    } else if (rest == 2) {
        unsigned group = (static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1])) << 2;
        text += XXAlphabet[(group >> 12) & 63];
        text += XXAlphabet[(group >> 6) & 63];
        text += XXAlphabet[group & 63];
    }
    return text;
}

// Undoes XXEncode. On a bad character, bytes may already hold the groups decoded before it, so use
// the result only when true is returned.
bool XXDecode(std::string_view text, std::string& bytes, std::string& reason)
{
    static const std::array<int, 256> values = reverseAlphabet();
    bytes.clear();
    // A single character left over carries six bits, too few for a byte, and XXEncode never writes
    // such a length.
    if (text.size() % 4 == 1) {
        reason = "The enciphered text is cut short.";
        return false;
    }
    bytes.reserve(text.size() / 4 * 3 + 2);
    unsigned group = 0;
    int count = 0;
    for (char c : text) {
        int v = values[static_cast<unsigned char>(c)];
        // Nothing is skipped: a line break or space within the text is refused too.
        if (v < 0) {
            reason = "The enciphered text holds a character outside its alphabet.";
            return false;
        }
        group = group << 6 | static_cast<unsigned>(v);
        if (++count == 4) {
            bytes += static_cast<char>(group >> 16 & 0xFF);
            bytes += static_cast<char>(group >> 8 & 0xFF);
            bytes += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    if (count == 2) {
        // Drops the four filler bits: "EE" gives 0x410 again, and shifting by 4 returns 41. Three
        // characters carry 18 bits, two of them filler.
        bytes += static_cast<char>(group >> 4 & 0xFF);
    } else if (count == 3) {
        bytes += static_cast<char>(group >> 10 & 0xFF);
        bytes += static_cast<char>(group >> 2 & 0xFF);
    }
    return true;
}

// Runs each block through the cipher by itself, in either direction, without padding; the callers
// add and remove that. output is cleared first, so input must not be a view of it.
bool BlowfishEcb(std::string_view key, std::string_view input, bool encipher, std::string& output, std::string& reason)
{
    output.clear();
    if (key.empty()) {
        reason = "The cipher key is empty.";
        return false;
    }
    if (input.size() % BF_BLOCK != 0) {
        reason = "The enciphered text is not a whole number of cipher blocks.";
        return false;
    }
    BF_KEY schedule;
    // Only the first 72 bytes of the key count, so longer keys that agree in those give the same
    // result.
    BF_set_key(&schedule, static_cast<int>(key.size() > 72 ? 72 : key.size()),
               reinterpret_cast<const unsigned char*>(key.data()));
    output.resize(input.size());
    for (size_t i = 0; i < input.size(); i += BF_BLOCK)
        BF_ecb_encrypt(reinterpret_cast<const unsigned char*>(input.data() + i),
                       reinterpret_cast<unsigned char*>(output.data() + i), &schedule,
                       encipher ? BF_ENCRYPT : BF_DECRYPT);
    // Wipe the key schedule once done.
    OPENSSL_cleanse(&schedule, sizeof schedule);
    return true;
}

// Reverses EncipherLinksText: decode, decipher, then strip the padding. An empty text is accepted
// as an empty result before the key is looked at.
bool DecipherLinksText(std::string_view key, std::string_view text, std::string& plain, std::string& reason)
{
    plain.clear();
    if (text.empty())
        return true;
    std::string bytes;
    if (!XXDecode(text, bytes, reason))
        return false;
    // One to seven bytes get their own reason here. Past this test and BlowfishEcb's, plain holds
    // at least one block, which back() below relies on.
    if (bytes.size() < BF_BLOCK) {
        reason = "The enciphered text is shorter than one cipher block.";
        return false;
    }
    if (!BlowfishEcb(key, bytes, false, plain, reason))
        return false;
    // The last byte tells how many padding bytes to drop: 03 removes three. A value outside 1..8
    // removes only that one byte.
    unsigned n = static_cast<unsigned char>(plain.back());
    plain.resize(plain.size() - (n >= 1 && n <= 8 ? n : 1));
    return true;
}

bool EncipherLinksText(std::string_view key, std::string_view plain, std::string& text, std::string& reason)
{
    text.clear();
    std::string padded(plain);
    // n is 1..8, never 0, so there is always a padding byte to read back. Five bytes gain three of
    // 03, making one block and 11 characters of text; eight bytes gain a whole block of 08.
    size_t n = BF_BLOCK - plain.size() % BF_BLOCK;
    padded.append(n, static_cast<char>(n));
    std::string bytes;
    if (!BlowfishEcb(key, padded, true, bytes, reason))
        return false;
    text = XXEncode(bytes);
    return true;
}

} // namespace corvane
