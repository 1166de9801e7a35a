/*
 * Converts and checks text one code point at a time, giving up with an empty result at the first
 * invalid sequence. utf16ToUtf8Strict joins surrogate pairs and encodes through appendUtf8, while
 * utf8OrEmpty decodes only to validate and then copies the input unchanged. An empty result can
 * therefore also mean empty input.
 */
#include "strict_utf.h"

#include <cstdint>

namespace {
// Picks one to four bytes by the size of the code point and spreads its bits six at a time from
// the low end: U+20AC becomes E2 82 AC. It checks nothing itself, so callers must pass neither
// surrogates nor values above U+10FFFF.
void appendUtf8(std::string &out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
} // namespace

std::string utf16ToUtf8Strict(std::u16string_view text)
{
    std::string out;
    // An upper bound: a single unit needs at most three bytes, and a surrogate pair needs four for
    // its two units.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1])) {
                return {};
            }
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            const std::uint32_t code
                = 0x10000 + ((std::uint32_t(c) - 0xD800) << 10) + (std::uint32_t(text[i + 1]) - 0xDC00);
            appendUtf8(out, code);
            // Skips the low half, which would otherwise be met alone and rejected.
            ++i;
        } else if (isLowSurrogate(c)) {
            return {};
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::string utf8OrEmpty(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        // The smallest code point that needs this length; anything below it is an overlong form.
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        } else {
            // A stray continuation byte (80 to BF) or a lead from F8 up.
            return {};
        }
        // Must precede the loop, which reads up to text[i + length - 1].
        if (i + length > text.size()) {
            return {};
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return {};
            }
            code = (code << 6) | (next & 0x3F);
        }
        // The bytes C0 80 decode to 0, below the minimum 0x80, and are refused.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return {};
        }
        i += length;
    }
    return std::string(text);
}
