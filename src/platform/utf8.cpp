/*
 * Converts between UTF-8 bytes and wide text without losing bytes that are not valid UTF-8.
 * DecodeUtf8 tries a whole sequence at each position and, when that fails, stores the one byte as
 * an escape in the surrogate range. EncodeUtf8 turns those escapes back into bytes and puts U+FFFD
 * for other values that UTF-8 cannot carry. The scheme rests on valid sequences never decoding to
 * a surrogate.
 */
#include "platform/utf8.h"

namespace ldporter::platform {
namespace {

constexpr char32_t kEscapeBase = 0xDC00;  // + byte value, for bytes 0x80 to 0xFF
constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

// Length and payload bits of a sequence's lead byte; 0 for a byte that cannot lead.
struct LeadByte {
  int Length;
  char32_t Bits;
  char32_t Minimum;  // smallest code point that needs this length (no overlong forms)
};

// Only the bit pattern is judged here. 0xC0 and 0xF5 pass, for instance, and are refused later by
// the Minimum and 0x10FFFF tests in DecodeUtf8.
LeadByte ClassifyLead(unsigned char byte) {
  if (byte < 0x80U) return {1, byte, 0};
  if ((byte & 0xE0U) == 0xC0U) return {2, byte & 0x1FU, 0x80};
  if ((byte & 0xF0U) == 0xE0U) return {3, byte & 0x0FU, 0x800};
  if ((byte & 0xF8U) == 0xF0U) return {4, byte & 0x07U, 0x10000};
  return {0, 0, 0};
}

// Does not check for surrogates or values past 0x10FFFF; EncodeUtf8 filters them out first.
void AppendUtf8(std::string& out, char32_t code) {
  auto put = [&out](char32_t value) { out.push_back(static_cast<char>(static_cast<unsigned char>(value))); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | (code >> 6));
    put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | (code >> 12));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | (code >> 18));
    put(0x80 | ((code >> 12) & 0x3F));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::wstring DecodeUtf8(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const LeadByte shape = ClassifyLead(lead);
    char32_t code = shape.Bits;
    // The whole sequence must fit in the input before the loop below reads its later bytes.
    bool valid = shape.Length != 0 && i + static_cast<std::size_t>(shape.Length) <= bytes.size();
    for (int k = 1; valid && k < shape.Length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      valid = IsContinuation(next);
      // For C3 A9 the lead gives 3, and 3 << 6 | 0x29 is 0xE9.
      code = (code << 6) | (next & 0x3FU);
    }
    // C0 80 decodes to 0, which is below the minimum of 0x80 for two bytes, so it is refused as
    // overlong.
    valid = valid && code >= shape.Minimum && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (valid) {
      text.push_back(static_cast<wchar_t>(code));
      i += static_cast<std::size_t>(shape.Length);
    } else {
      text.push_back(static_cast<wchar_t>(kEscapeBase + lead));
      // Only the lead is used up, so the next byte gets its own try: E2 41 becomes U+DCE2 and then
      // "A".
      ++i;
    }
  }
  return text;
}

std::string EncodeUtf8(std::wstring_view text) {
  // ASCII, the most of what is written, a byte for each character up to the first other one.
  std::string out(text.size(), '\0');
  std::size_t ascii = 0;
  for (; ascii < text.size() && static_cast<char32_t>(text[ascii]) < 0x80; ++ascii) {
    out[ascii] = static_cast<char>(text[ascii]);
  }
  out.resize(ascii);
  for (const wchar_t wide : text.substr(ascii)) {
    const auto code = static_cast<char32_t>(wide);
    // Must come before the surrogate test, whose range includes these escapes and would turn them
    // into U+FFFD.
    if (code >= kEscapeBase + 0x80 && code <= kEscapeBase + 0xFF) {
      out.push_back(static_cast<char>(static_cast<unsigned char>(code - kEscapeBase)));
    } else if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, code);
    }
  }
  return out;
}

}  // namespace ldporter::platform
