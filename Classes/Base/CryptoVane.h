#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Deciphering helpers of the time-service reply: hexadecimal keys, Base64 and AES-256-CBC
// through OpenSSL EVP. Every operation reports failure by its result; none throws.
class CryptoVane {
public:
    // '0'-'9', 'A'-'F', 'a'-'f' give 0 to 15; any other character gives -1.
    static int hexCharacterToInt(char c);

    // Two digits at a time into one byte each, while neither is the terminating NUL (a last
    // single digit is ignored). False for a non-hex digit or when the bytes would not fit in
    // `capacity`; `written` (optional) gets the bytes stored.
    static bool hexStringToBinary(const char* hex, char* out, std::size_t capacity,
                                  std::size_t* written = nullptr);

    // AES-256-CBC with PKCS#7 padding. The key is exactly 64 hexadecimal digits and the vector
    // exactly 32. False when either is malformed, the input is not whole blocks, or the padding
    // is rejected (wrong key, damaged data); `plain` is then empty.
    static bool decryptAES_256_CBC(const unsigned char* data, std::size_t size, const char* keyHex,
                                   const char* ivHex, std::vector<unsigned char>& plain);

    // Standard Base64 (RFC 4648 alphabet, "=" padding); line breaks and blanks are skipped.
    // False for any other character or an incomplete group; `out` is then empty.
    static bool base64Decode(const std::string& text, std::vector<unsigned char>& out);
    static std::string base64Encode(const unsigned char* data, std::size_t size);
};
