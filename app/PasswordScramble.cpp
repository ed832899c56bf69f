/*
 * Turns passwords into the stored form and back with a reversible byte scramble. Encoding XORs
 * each byte with the key, repeated along the text, and adds 48; decoding subtracts 48 and XORs
 * again. Stored forms are read from the settings as hex pairs, and the two marker forms stand for
 * the default password.
 */
#include "app/PasswordScramble.h"

#include "app/Log.h"
#include "platform/rtl/detail/Hex.h"

#include <cstddef>
#include <string>

namespace {

// sizeof counts the terminating null, which is not part of the key.
constexpr std::size_t kKeyLength = sizeof(kPasswordKey) - 1;

AnsiString Scramble(const AnsiString& text, bool encode)
{
    try {
        const std::string& in = text.str();
        std::string out(in.size(), '\0');
        for (std::size_t i = 0; i < in.size(); ++i) {
            const auto k = static_cast<unsigned char>(kPasswordKey[i % kKeyLength]);
            const auto b = static_cast<unsigned char>(in[i]);
            const unsigned value = encode ? ((k ^ b) + 48u) : ((b - 48u) ^ k);
            // Masking to 8 bits makes the wrap-around reversible: if k ^ b is 0xF0, encoding gives
            // 0x120 and keeps 0x20, and decoding computes 0x20 − 48, which wraps, XORs it with k
            // and keeps the low byte, which is b again.
            out[i] = static_cast<char>(value & 0xFFu);
        }
        return AnsiString(out);
    } catch (Exception& e) {
        // The entry decodes the stored form before the log exists.
        LogException(e);
        return AnsiString();
    } catch (std::bad_alloc&) {
        LogError("Out of memory");
        return AnsiString();
    }
}

} // namespace

AnsiString EncodePassword(const AnsiString& password) { return Scramble(password, true); }

AnsiString DecodePassword(const AnsiString& stored) { return Scramble(stored, false); }

TStoredPassword ReadStoredPassword(const TIniFile& settings, const UnicodeString& section, const UnicodeString& key)
{
    // "p_m=0A5C..." : two upper-case hex digits a byte, no separators.
    const UnicodeString text = settings.ReadString(section, key, UnicodeString());
    const std::u16string_view digits = text.view();
    TStoredPassword stored;
    std::string bytes;
    bytes.reserve(digits.size() / 2);
    std::size_t i = 0;
    // Each byte comes from a pair of digits. "0A5" yields the single byte 0x0A and stops at 2 of 3
    // digits, so Intact is false. An empty value gives no bytes and is intact.
    for (; i + 1 < digits.size(); i += 2) {
        const int hi = rtl::detail::HexDigitValue(digits[i]);
        const int lo = rtl::detail::HexDigitValue(digits[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        bytes += static_cast<char>((hi << 4) | lo);
    }
    stored.Intact = i == digits.size();
    stored.Bytes = AnsiString(bytes);
    return stored;
}

AnsiString PasswordFromStoredForm(const AnsiString& stored)
{
    // A stored form equal to either marker means the default password and is not decoded.
    if (stored == AnsiString(kStartupPasswordMarker) || stored == AnsiString(kMainWindowPasswordMarker))
        return AnsiString(kDefaultPassword);
    return DecodePassword(stored);
}
