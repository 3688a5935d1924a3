/*
 * Converts hex and Base64 text and decrypts AES-256-CBC data, using OpenSSL for the cipher and
 * Base64 work. Decryption reads its key and IV through the hex converter and checks all input
 * before the cipher starts. The functions share no state. Decryption and Base64 decoding clear
 * their output vector first, so a false return leaves it empty; the encoder reports failure as an
 * empty string.
 */
#include "Base/CryptoVane.h"

#include <cstring>
#include <memory>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

constexpr std::size_t kKeyBytes = 32;
// Also the AES block size, hence its use in the length test and the spare output space.
constexpr std::size_t kIvBytes = 16;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct EncodeCtxFree {
    void operator()(EVP_ENCODE_CTX* ctx) const { EVP_ENCODE_CTX_free(ctx); }
};

// Key material is wiped on every path out.
struct Secret {
    // Sized for the key; an IV fills only the first 16 bytes.
    unsigned char bytes[kKeyBytes] = {};
    // OPENSSL_cleanse is used because a plain memset before destruction may be optimised away.
    ~Secret() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

bool readExactHex(const char* hex, std::size_t bytes, unsigned char* out) {
    // A 32-byte key needs exactly 64 digits. The converter alone would accept shorter text and
    // ignore an odd last digit.
    if (hex == nullptr || std::strlen(hex) != bytes * 2) return false;
    std::size_t written = 0;
    return CryptoVane::hexStringToBinary(hex, reinterpret_cast<char*>(out), bytes, &written) &&
           written == bytes;
}

}  // namespace

int CryptoVane::hexCharacterToInt(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool CryptoVane::hexStringToBinary(const char* hex, char* out, std::size_t capacity, std::size_t* written) {
    std::size_t n = 0;
    if (written != nullptr) *written = 0;
    if (hex == nullptr) return false;
    // Works in pairs: "1aF" gives the single byte 0x1a, and the lone F is ignored without an
    // error.
    for (; hex[0] != '\0' && hex[1] != '\0'; hex += 2) {
        const int high = hexCharacterToInt(hex[0]);
        const int low = hexCharacterToInt(hex[1]);
        // On failure the bytes converted so far stay in out, and written holds their count.
        if (high < 0 || low < 0 || n >= capacity) return false;
        out[n++] = static_cast<char>(high * 16 + low);
        if (written != nullptr) *written = n;
    }
    return true;
}

bool CryptoVane::decryptAES_256_CBC(const unsigned char* data, std::size_t size, const char* keyHex,
                                    const char* ivHex, std::vector<unsigned char>& plain) {
    plain.clear();
    Secret key;
    Secret iv;
    if (!readExactHex(keyHex, kKeyBytes, key.bytes) || !readExactHex(ivHex, kIvBytes, iv.bytes)) return false;
    // CBC input must be whole blocks. The upper bound keeps the size, plus one spare block, within
    // the int lengths OpenSSL takes.
    if (data == nullptr || size == 0 || size % kIvBytes != 0 || size > 0x7fffffff - kIvBytes) return false;

    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.bytes, iv.bytes) != 1) return false;

    // the update step may write up to one block more than its input
    std::vector<unsigned char> out(size + kIvBytes);
    int updated = 0;
    int finished = 0;
    if (EVP_DecryptUpdate(ctx.get(), out.data(), &updated, data, static_cast<int>(size)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out.data() + updated, &finished) != 1) {
        // Some plaintext may already have been written when the final padding check fails, so it
        // is wiped before the memory is freed.
        OPENSSL_cleanse(out.data(), out.size());
        return false;
    }
    // The padding is dropped here: 20 bytes of text arrive as 32, the update step yields 16 and
    // the final step 4.
    out.resize(static_cast<std::size_t>(updated + finished));
    plain = std::move(out);
    return true;
}

bool CryptoVane::base64Decode(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    std::unique_ptr<EVP_ENCODE_CTX, EncodeCtxFree> ctx(EVP_ENCODE_CTX_new());
    if (!ctx || text.size() > 0x7fffffff) return false;
    EVP_DecodeInit(ctx.get());
    // Four characters give at most three bytes, and 3 more cover a remainder: 10 characters
    // reserve 9 bytes.
    std::vector<unsigned char> buffer(text.size() / 4 * 3 + 3);
    int updated = 0;
    int finished = 0;
    // The update step returns 0 or 1 on success, so only a negative result is an error.
    if (EVP_DecodeUpdate(ctx.get(), buffer.data(), &updated,
                         reinterpret_cast<const unsigned char*>(text.data()),
                         static_cast<int>(text.size())) < 0 ||
        EVP_DecodeFinal(ctx.get(), buffer.data() + updated, &finished) < 0) {
        return false;
    }
    buffer.resize(static_cast<std::size_t>(updated + finished));
    out = std::move(buffer);
    return true;
}

std::string CryptoVane::base64Encode(const unsigned char* data, std::size_t size) {
    if (size == 0 || data == nullptr || size > 0x5fffffff) return "";
    // Four characters for each started group of three bytes, plus the terminating zero
    // EVP_EncodeBlock writes: 5 bytes reserve 9, and the resize below leaves 8.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), data, static_cast<int>(size));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}
