#pragma once

#include <string>

namespace engine::jni {

// Standard UTF-8 <-> UTF-16. Malformed input (bad or overlong sequences, encoded surrogates,
// values above U+10FFFF, unpaired surrogates) becomes U+FFFD, one per bad sequence.
std::u16string utf8ToUtf16(const std::string& utf8);
std::string utf16ToUtf8(const char16_t* text, std::size_t length);

}  // namespace engine::jni
