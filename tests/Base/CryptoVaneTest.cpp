/*
 * Checks the hex, Base64 and AES-256-CBC helpers against fixed inputs with known answers.
 * Decryption stands at the end of the chain: its data comes out of the Base64 decoder, and its key
 * and IV go in as hex text. Where failure is tested, the outputs start with junk, so a value left
 * over from the caller would show. The tests share only constants, so they can run in any order.
 */
#include "Base/CryptoVane.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Made with: printf 'hello, time' | openssl enc -aes-256-cbc -K <kKey> -iv <kIv> -base64 -A
constexpr const char* kKey = "676AAD76DAAA04905937C35E20355FD2E3104E444E0B2EA17614101B21D138E7";
// The key has 64 hex digits for 32 bytes and the IV has 32 for 16 bytes. Key, IV and ciphertext
// belong together: a change to one means running the command again.
constexpr const char* kIv = "311B34C27B1569A0269B961E561B7E78";
constexpr const char* kHelloCipher = "YJx3kYm6cj0OnRQYR4EDew==";

std::vector<unsigned char> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

}  // namespace

TEST(CryptoVaneTest, HexDigits) {
    const std::string good = "0123456789ABCDEFabcdef";
    for (std::size_t i = 0; i < good.size(); ++i) {
        // The letters come twice, so the second run is moved back by 6: 'a' at index 16 gives 10
        // and 'f' at 21 gives 15.
        const int expected = i < 16 ? static_cast<int>(i) : static_cast<int>(i) - 6;
        EXPECT_EQ(CryptoVane::hexCharacterToInt(good[i]), expected) << good[i];
    }
    // These sit just outside the valid ranges, such as '/' below '0' and ':' above '9'. The length
    // of 8 keeps the NUL in the string.
    for (char c : std::string("gG/:@` \0", 8)) EXPECT_EQ(CryptoVane::hexCharacterToInt(c), -1) << int(c);
}

TEST(CryptoVaneTest, HexStringToBinary) {
    struct Case {
        const char* hex;
        std::size_t capacity;
        bool ok;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"0A1b", 4, true, {0x0A, 0x1B}},
        {"0A1", 4, true, {0x0A}},  // a last single digit is ignored
        {"", 4, true, {}},
        {"0A1b", 1, false, {0x0A}},  // never writes past the room given
        {"0AxZ", 4, false, {0x0A}},
        {"zz", 4, false, {}},
    };
    for (const auto& c : cases) {
        char out[8];
        // The fill marks untouched bytes, so out[capacity] must still hold 0x55. The largest
        // capacity is 4, which keeps that index inside the buffer.
        std::memset(out, 0x55, sizeof out);
        // No case expects 99, so the count must be set on failure too: "0AxZ" fails at 'x' but
        // reports one byte.
        std::size_t written = 99;
        EXPECT_EQ(CryptoVane::hexStringToBinary(c.hex, out, c.capacity, &written), c.ok) << c.hex;
        ASSERT_EQ(written, c.bytes.size()) << c.hex;
        for (std::size_t i = 0; i < written; ++i) EXPECT_EQ(static_cast<unsigned char>(out[i]), c.bytes[i]);
        EXPECT_EQ(out[c.capacity], 0x55) << c.hex;
    }
    EXPECT_FALSE(CryptoVane::hexStringToBinary(nullptr, nullptr, 0));
}

TEST(CryptoVaneTest, Base64) {
    struct Case {
        const char* text;
        bool ok;
        const char* plain;
    };
    const Case cases[] = {
        {"", true, ""},          {"QUJD", true, "ABC"}, {"QUI=", true, "AB"}, {"QQ==", true, "A"},
        {"QU\nJD", true, "ABC"}, {"QUJ", false, ""},    {"QU=I", false, ""},  {"####", false, ""},
        {"QQ=", false, ""},      {"=QUJ", false, ""},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> out{1, 2, 3};
        EXPECT_EQ(CryptoVane::base64Decode(c.text, out), c.ok) << c.text;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.plain) << c.text;
    }
    const auto abc = bytesOf("ABCD");
    EXPECT_EQ(CryptoVane::base64Encode(abc.data(), abc.size()), "QUJDRA==");
    EXPECT_EQ(CryptoVane::base64Encode(nullptr, 0), "");
}

TEST(CryptoVaneTest, DecryptsOpensslCiphertext) {
    std::vector<unsigned char> cipher;
    ASSERT_TRUE(CryptoVane::base64Decode(kHelloCipher, cipher));
    std::vector<unsigned char> plain;
    // The 11 characters of text fill one 16-byte block with 5 bytes of padding, which must be gone
    // from the result.
    ASSERT_TRUE(CryptoVane::decryptAES_256_CBC(cipher.data(), cipher.size(), kKey, kIv, plain));
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "hello, time");

    // lower-case digits are the same key
    std::string lowerKey = kKey;
    for (char& c : lowerKey) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_TRUE(CryptoVane::decryptAES_256_CBC(cipher.data(), cipher.size(), lowerKey.c_str(), kIv, plain));
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "hello, time");
}

TEST(CryptoVaneTest, RejectsBadKeysAndData) {
    std::vector<unsigned char> cipher;
    ASSERT_TRUE(CryptoVane::base64Decode(kHelloCipher, cipher));
    const std::string key = kKey;
    const std::string iv = kIv;
    const std::string otherKey = "FCC96BEDAF9E9F10B134D3D6FC585E3B000C2550136D862E019BD9F2182AF414";
    struct Case {
        const char* what;
        std::string key, iv;
        std::vector<unsigned char> data;
    };
    auto damaged = cipher;
    damaged.back() ^= 0x01;
    // Each row spoils one input. The bad lengths are off by a whole byte, and the non-hex key
    // keeps its 64 digits so that only the Z can be the reason.
    const Case cases[] = {
        {"wrong key", otherKey, iv, cipher},
        {"damaged last byte", key, iv, damaged},
        {"short key", key.substr(0, 62), iv, cipher},
        {"long key", key + "00", iv, cipher},
        {"short iv", key, iv.substr(0, 30), cipher},
        {"non-hex key", "Z" + key.substr(1), iv, cipher},
        {"no data", key, iv, {}},
        {"partial block", key, iv, std::vector<unsigned char>(cipher.begin(), cipher.begin() + 15)},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> plain{9};
        EXPECT_FALSE(CryptoVane::decryptAES_256_CBC(c.data.empty() ? nullptr : c.data.data(), c.data.size(),
                                                    c.key.c_str(), c.iv.c_str(), plain))
            << c.what;
        EXPECT_TRUE(plain.empty()) << c.what;
    }
    std::vector<unsigned char> plain;
    EXPECT_FALSE(CryptoVane::decryptAES_256_CBC(cipher.data(), cipher.size(), nullptr, kIv, plain));
}
