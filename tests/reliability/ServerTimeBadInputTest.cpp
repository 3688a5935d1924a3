// Hostile time-service replies: every one must give the failure answer, never a time.
#include <openssl/evp.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/CryptoVane.h"
#include "ReliabilitySupport.h"
#include "Utils/QVServerTimeUtil.h"

namespace {

// Drops the line ending, which would otherwise become part of the hex text: "ab12\r\n" gives
// "ab12". Text without a line break is returned whole, and a file that cannot be opened gives an
// empty string.
std::string firstLine(const std::string& name) {
    std::string text =
        reliability::readFile(std::string(GORBLE_SOURCE_DIR) + "/tests/data/servertime/" + name);
    return text.substr(0, text.find_first_of("\r\n"));
}

// Initialised before the tests run, and in the order written here. cipherText() uses kKey as its
// default key and always takes kIv.
const std::string kKey = firstLine("key.hex");
const std::string kIv = firstLine("iv.hex");
// 64 hex digits make the 32 bytes AES-256 needs, so the wrong-key case fails because of the key's
// value and not its length.
const std::string kOtherKey(64, '7');

// Takes two digits at a time, so "7f0a" gives 0x7f and 0x0a. A single digit left at the end is
// ignored, and a pair that does not start with a hex digit makes std::stoi throw.
std::vector<unsigned char> fromHex(const std::string& hex) {
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The service's side, written independently: AES-256-CBC with PKCS#7 padding, then Base64.
std::string cipherText(const std::string& plain, const std::string& keyHex = kKey) {
    const auto key = fromHex(keyHex);
    const auto iv = fromHex(kIv);
    // PKCS#7 adds 1 to 16 bytes, so 32 spare bytes are enough. The ten digits of "1480554007"
    // become one 16-byte block.
    std::vector<unsigned char> out(plain.size() + 32);
    int n1 = 0, n2 = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    EVP_EncryptUpdate(ctx, out.data(), &n1, reinterpret_cast<const unsigned char*>(plain.data()),
                      static_cast<int>(plain.size()));
    // Writes the padded last block behind the n1 bytes already produced, so the full length is n1
    // + n2. Leaving out this call would lose the end of the text.
    EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    return CryptoVane::base64Encode(out.data(), static_cast<std::size_t>(n1 + n2));
}

// `st` goes in without any JSON escaping, which suits Base64 and also lets a case put foreign
// characters in as they are.
std::string reply(const std::string& st) {
    return "{\"st\":\"" + st + "\"}";
}

// (decoded, difference) as the reply handler judges a body, with the device clock fixed.
std::pair<bool, long> judge(const std::string& body) {
    // Runs both stages in order: decrypt and read the time, then subtract the fixed clock. A
    // failure in either gives the same pair, so a case does not show which stage refused it. With
    // the clock at 1480554000, a reply of 1480554007 gives (true, 7).
    double seconds = 0;
    long difference = QVServerTimeUtil::kFailureDifference;
    if (!QVServerTimeUtil::decodeServerTime(body.data(), body.size(), kKey.c_str(), kIv.c_str(), seconds))
        return {false, QVServerTimeUtil::kFailureDifference};
    if (!QVServerTimeUtil::differenceFrom(seconds, 1480554000L, difference))
        return {false, QVServerTimeUtil::kFailureDifference};
    return {true, difference};
}

TEST(ServerTimeBadInput, EveryHostileReplyIsAFailure) {
    const std::string good = reply(cipherText("1480554007"));
    ASSERT_EQ(judge(good), std::make_pair(true, 7L)) << "the table's base reply must decode";
    std::string nul = good;
    // Index 7 is the first Base64 character after {"st":", so the NUL lands right behind it,
    // inside the string value.
    nul.insert(8, 1, '\0');
    struct Case {
        const char* what;
        std::string body;
    };
    // Cutting the Base64 to 20 characters leaves 15 bytes, one short of an AES block. Exponent,
    // inf, nan and hex are all forms that C's strtod accepts, so these rows require a stricter
    // reading of the time. Texts with a NUL pass their length explicitly, and the one split into
    // two literals keeps \0 from joining the following digits into the octal escape \055.
    const Case cases[] = {
        {"empty body", ""},
        {"truncated JSON", good.substr(0, good.size() - 3)},
        {"truncated Base64", reply(cipherText("1480554007").substr(0, 20))},
        {"Base64 of a partial block",
         reply(CryptoVane::base64Encode(reinterpret_cast<const unsigned char*>("0123456789"), 10))},
        {"oversized body", "{\"st\":\"" + cipherText("1480554007") + "\",\"pad\":\"" +
                               std::string(QVServerTimeUtil::kMaxReplyBytes, 'x') + "\"}"},
        {"wrong key", reply(cipherText("1480554007", kOtherKey))},
        {"deep nesting", "{\"st\":" + reliability::deepArrays(1500) + "}"},
        {"deep nesting at the top", reliability::deepArrays(2000)},
        {"st a number", "{\"st\":1480554007}"},
        {"st null", "{\"st\":null}"},
        {"st an object", "{\"st\":{\"st\":\"" + cipherText("1480554007") + "\"}}"},
        {"st an array", "{\"st\":[\"" + cipherText("1480554007") + "\"]}"},
        {"top level an array", "[\"" + cipherText("1480554007") + "\"]"},
        {"top level a string", "\"" + cipherText("1480554007") + "\""},
        {"no st", "{\"ts\":\"" + cipherText("1480554007") + "\"}"},
        {"time beyond a long", reply(cipherText("99999999999999999999999999"))},
        {"time with an exponent", reply(cipherText("1.480554007e9"))},
        {"time infinite", reply(cipherText("inf"))},
        {"time not a number", reply(cipherText("nan"))},
        {"time hex", reply(cipherText("0x583F9A17"))},
        {"time with letters after its blanks", reply(cipherText(" 1480554007 s"))},
        {"time with a NUL inside", reply(cipherText(std::string("1480\0"
                                                                "554007",
                                                                11)))},
        {"time only blanks and NULs", reply(cipherText(std::string(" \r\n\0\0", 5)))},
        {"time two signs", reply(cipherText("--1480554007"))},
        {"time only a point", reply(cipherText("."))},
        {"non-UTF-8 plaintext", reply(cipherText("\xff\xfe\x31\x34"))},
        {"non-UTF-8 in the body", "{\"st\":\"\xc3\x28" + cipherText("1480554007") + "\"}"},
        {"NUL inside the body", nul},
        {"Base64 with foreign characters", reply("!!!!" + cipherText("1480554007"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(judge(c.body), std::make_pair(false, QVServerTimeUtil::kFailureDifference));
    }
}

// The JSON reader throws on a number beyond a double; the reply must still be a plain failure.
TEST(ServerTimeBadInput, NumberBeyondADoubleInTheBodyIsAFailure) {
    // The number stands in st itself, in a member beside a valid st, and in a top-level array. The
    // second shows that a good st does not rescue a body the JSON reader cannot take.
    for (const std::string& body :
         {std::string("{\"st\":1e999}"), "{\"x\":-1e400,\"st\":\"" + cipherText("1480554007") + "\"}",
          std::string("[1e999]")}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(judge(body), std::make_pair(false, QVServerTimeUtil::kFailureDifference));
    }
}

TEST(ServerTimeBadInput, LargestTimesStillFitOrFailCleanly) {
    // a server time far from the device clock is reported as it is, as long as it fits a long
    EXPECT_EQ(judge(reply(cipherText("0"))), std::make_pair(true, -1480554000L));
    // -1480554000 minus 1480554000 is -2961108000, which is below the 32-bit range and so needs a
    // 64-bit long.
    EXPECT_EQ(judge(reply(cipherText("-1480554000"))), std::make_pair(true, -2961108000L));
    // 10^19 is above the 64-bit maximum of about 9.22 * 10^18, and taking off the clock's
    // 1480554000 does not bring it back into range.
    EXPECT_EQ(judge(reply(cipherText("10000000000000000000"))).first,
              false);  // the difference is beyond a long
}

}  // namespace
