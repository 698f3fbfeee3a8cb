// The text forms of the promotion protocol: escaped store identifiers, the cleaned device identifier,
// query values, and the reading of the server's replies.
#pragma once

#include <string>
#include <vector>

namespace hr::game::promo {

/// A store identifier as it travels: every "." written as "_DOT_" (a.b.c becomes a_DOT_b_DOT_c).
std::string EscapeID(const std::string& id);
/// The dotted form back, for store links.
std::string UnescapeID(const std::string& id);
/// The device identifier with everything but letters and digits removed.
std::string CleanDeviceID(const std::string& id);
/// `text` without any of the characters in `chars`.
std::string RemoveChars(std::string text, const std::string& chars);
/// A value for a query: letters, digits and "-._~" stay, every other byte becomes %XX, so nothing a
/// server sends back can add parameters or change the request's path.
std::string PercentEncode(const std::string& value);
/// A promoted app's identifier we accept: letters, digits, "." and "_", not empty.
bool IsValidPromoAppID(const std::string& id);
/// The list reply: double quotes, "[" and "]" removed, split at ",", each piece trimmed of white
/// space; empty pieces and pieces that are no valid identifier (logged) are dropped.
std::vector<std::string> ParseAppIDList(const std::string& reply);
/// For log lines: at most `max` bytes, those outside printable ASCII written as \xNN.
std::string Printable(const std::string& text, size_t max = 200);

}  // namespace hr::game::promo
