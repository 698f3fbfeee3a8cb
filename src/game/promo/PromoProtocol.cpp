// The protocol's text forms.
#include "game/promo/PromoProtocol.h"

#include <cctype>

#include "core/Log.h"

namespace hr::game::promo {
namespace {
// Turns identifiers, query values and server replies into the forms the promotion requests and
// logs need, working on bytes without shared state. PercentEncode and Printable differ only in the
// rule, prefix and digits they hand to EscapeBytes. ParseAppIDList strips the list punctuation,
// splits and trims, then lets IsValidPromoAppID decide what is kept.
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement containing `from` is not
    // replaced again. `from` must not be empty, or the loop would keep finding matches.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Every byte `keep` refuses written as `prefix` and two hex digits.
std::string EscapeBytes(const std::string& text, bool (*keep)(unsigned char), const char* prefix, const char* hex) {
    std::string out;
    // Reading bytes as unsigned keeps both digit indices within 0 to 15, even from 0x80 up. For
    // "/" (0x2F) they are 2 and 15, giving %2F.
    for (unsigned char c : text) {
        if (keep(c)) {
            out += static_cast<char>(c);
        } else {
            out += prefix;
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string Printable(const std::string& text, size_t max) {
    // The cut is made before escaping, so the result can be up to four times `max` long: 40 bytes
    // may become 160.
    return EscapeBytes(text.substr(0, max), [](unsigned char c) { return c >= 0x20 && c < 0x7f; }, "\\x", "0123456789abcdef");
}

std::string EscapeID(const std::string& id) { return ReplaceAll(id, ".", "_DOT_"); }
std::string UnescapeID(const std::string& id) { return ReplaceAll(id, "_DOT_", "."); }

std::string CleanDeviceID(const std::string& id) {
    std::string out;
    for (char c : id)
        if (IsAlnum(c)) out += c;
    return out;
}

std::string RemoveChars(std::string text, const std::string& chars) {
    std::string out;
    for (char c : text)
        if (chars.find(c) == std::string::npos) out += c;
    return out;
}

std::string PercentEncode(const std::string& value) {
    return EscapeBytes(
        value, [](unsigned char c) { return IsAlnum(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' || c == '~'; }, "%",
        "0123456789ABCDEF");
}

bool IsValidPromoAppID(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!IsAlnum(c) && c != '.' && c != '_') return false;
    return true;
}

std::vector<std::string> ParseAppIDList(const std::string& reply) {
    std::string text = RemoveChars(reply, "\"[]");
    std::vector<std::string> out;
    int dropped = 0;
    std::string example;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t b = piece.find_first_not_of(" \t\r\n"), e = piece.find_last_not_of(" \t\r\n");
        piece = b == std::string::npos ? std::string() : piece.substr(b, e - b + 1);
        if (IsValidPromoAppID(piece)) {
            out.push_back(piece);
        } else if (!piece.empty() && dropped++ == 0) {
            example = Printable(piece, 40);
        }
        // The test comes after the piece is handled, so the last one, which has no comma behind
        // it, still counts. For `["a.b", "c d",]` the result is a.b; "c d" is dropped and counted,
        // and the empty end is skipped silently.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (dropped > 0)
        Log("AppPromoButton: " + std::to_string(dropped) +
            " promoted app ids dropped (only letters, digits, '.' and '_' are accepted), the first: " + example);
    return out;
}

}  // namespace hr::game::promo
