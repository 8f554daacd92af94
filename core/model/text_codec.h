#pragma once
// Model texts are held as Windows-1252 bytes; terminals, JSON and the GUI speak UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace velda {

/// Windows-1252 bytes as UTF-8. The five bytes that Windows-1252 leaves undefined are taken as
/// the C1 control characters of the same value.
std::string cp1252ToUtf8(std::string_view bytes);

/// UTF-8 as Windows-1252 bytes; empty when the text is not valid UTF-8 or holds a character that
/// Windows-1252 cannot hold. `bad` (when given) receives that character, as UTF-8.
std::optional<std::string> utf8ToCp1252(std::string_view text, std::string* bad = nullptr);

}  // namespace velda
