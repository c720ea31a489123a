/*
 * Fixes the exact output of Util's text helpers: encodings, digests, AES, RSA, gzip and section
 * parsing. Known inputs are compared with literal results, so a change of character set, padding
 * or letter case shows up at once. Malformed input must raise an exception, and the tests also fix
 * its type. The RSA test builds its XML keys from a freshly generated pair, so there only the
 * round trip and the cipher size can be compared.
 */
#include <gtest/gtest.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "framework/text_codec.h"
#include "framework/util.h"

using HallFramework::Bytes;
using HallFramework::FormatError;
using HallFramework::Util;

namespace {

TEST(UtilText, EncodingsAndDigests) {
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {Util::UrlEncode("a b", "utf-8"), "%61%20%62"},
        {Util::UrlEncode("中", "UTF-8"), "%E4%B8%AD"},
        {Util::UrlEncode("中", "gb2312"), "%D6%D0"},
        {Util::EncodeNonAsciiCharacters("a你"), "a\\u4f60"},
        {Util::DecodeEncodedNonAsciiCharacters("a\\u4f60"), "a你"},
        {Util::DecodeEncodedNonAsciiCharacters("x\\u00E9\\u12"), "xé\\u12"},
        {Util::EncodeNonAsciiCharacters("😀"), "\\ud83d\\ude00"},
        {Util::DecodeEncodedNonAsciiCharacters("\\ud83d\\ude00"), "😀"},
        {Util::Base64("hello"), "aGVsbG8="},
        {Util::EncodeBase64("中文"), "5Lit5paH"},
        {Util::DecodeBase64("5Lit\r\n5paH"), "中文"},
        {Util::Md5("abc"), "900150983cd24fb0d6963f7d28e17f72"},
        {Util::Md5_GB("中文"), "bcce109775e8e1972e9f5fcda3e12895"},
        {Util::HmacSHA256("data", std::nullopt), "e528c4d99e6177f5841f712a143b90843299a4aa181a06501422d9ca862bd2a5"},
        {Util::HmacSHA256("data", "key"), "5031fe3d989c6d1537a013fa6e739da23463fdaec3b70137d828e36ace221bd0"},
        {Util::AESEncrypt("hello world", "key"), "7iEoPKNPw0DGUjTgMO/M2A=="},
        {Util::AESEncrypt("你好", "0123456789abcdefXYZ"), "rRCjYXSYlWp7RZhcN/pCJQ=="},
        {Util::AESDecrypt("7iEoPKNPw0DGUjTgMO/M2A==", "key"), "hello world"},
        {Util::FromUTF8Bytes(Bytes{'a', 0xFF, 'b'}),
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(Util::StrEncode("中"), (Bytes{0xD6, 0xD0}));
    EXPECT_EQ(Util::ToUTF8Bytes("é"), (Bytes{0xC3, 0xA9}));
    EXPECT_TRUE(Util::IsNullOrEmpty(std::nullopt));
    EXPECT_TRUE(Util::IsNullOrEmpty(std::string()));
    EXPECT_FALSE(Util::IsNullOrEmpty(std::string(" ")));
}

TEST(UtilText, MalformedInputFails) {
    // Four characters follow here but they are not hex digits, which is an error, unlike the
    // escape that is merely too short.
    EXPECT_THROW(Util::DecodeEncodedNonAsciiCharacters("\\uzzzz"), FormatError);
    // Three characters are not a whole Base64 group of four; the next input has the right length
    // but a character outside the alphabet.
    EXPECT_THROW(Util::DecodeBase64("abc"), FormatError);
    EXPECT_THROW(Util::DecodeBase64("ab!="), FormatError);
    EXPECT_THROW(Util::UrlEncode("x", "no-such-encoding"), std::invalid_argument);
    EXPECT_THROW(Util::AESDecrypt("7iEoPKNPw0DGUjTgMO/M2A==", "wrong"), std::runtime_error);
    EXPECT_THROW(Util::DecompressGZip(Bytes{1, 2, 3}), std::runtime_error);
}

TEST(UtilText, GzipStreamsDecompress) {
    std::string gz = HallFramework::text::Base64Decode("H4sIAAAAAAAAA8tIzcnJV0ivyiwAABlq0t8KAAAA");
    Bytes out = Util::DecompressGZip(Bytes(gz.begin(), gz.end()));
    EXPECT_EQ(std::string(out.begin(), out.end()), "hello gzip");
    // A gzip stream ends with an 8-byte trailer holding checksum and length. Only two of those
    // bytes remain, so all the text could still be unpacked, yet the call must fail.
    gz.resize(gz.size() - 6);  // cut inside the stream
    EXPECT_THROW(Util::DecompressGZip(Bytes(gz.begin(), gz.end())), std::runtime_error);
}

// Blank lines are dropped and every item ends in a line feed, whatever followed it in the input.
// Text without carriage returns counts as one long line, so no header is found in it. A repeated
// header is not returned as an item.
TEST(UtilText, SectionsSplitAtCarriageReturnsOnly) {
    const std::string crlf = "[A]\r\nx=1\r\n\r\ny=2\r\n[B]\r\nz=3";
    const std::string lf = "[A]\nx=1\n\ny=2\n[B]\nz=3";
    EXPECT_EQ(Util::GetAllSectionsItems(crlf, "A"), "x=1\ny=2\n");
    EXPECT_EQ(Util::GetAllSectionsItems(crlf, "B"), "z=3\n");
    EXPECT_EQ(Util::GetAllSectionsItems(crlf, "C"), "");
    EXPECT_EQ(Util::GetAllSectionsItems(lf, "A"), "");
    EXPECT_EQ(Util::GetAllSectionsItems("[A]\r[A]\ra\r", "A"), "a\n");
}

std::string B64Param(EVP_PKEY* key, const char* name) {
    // A null pointer makes OpenSSL allocate the number, which the caller then has to free.
    BIGNUM* bn = nullptr;
    EVP_PKEY_get_bn_param(key, name, &bn);
    std::string bytes(static_cast<std::size_t>(BN_num_bytes(bn)), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(bn);
    return HallFramework::text::Base64Encode(bytes);
}

TEST(UtilText, RsaRoundTripsWithXmlKeys) {
    EVP_PKEY* key = EVP_RSA_gen(1024);
    ASSERT_NE(key, nullptr);
    // The lambda reads key by reference, so both XML strings must be complete before
    // EVP_PKEY_free.
    auto tag = [&](const char* t, const char* p) {
        return std::string("<") + t + ">" + B64Param(key, p) + "</" + t + ">";
    };
    std::string pub = "<RSAKeyValue>" + tag("Modulus", OSSL_PKEY_PARAM_RSA_N) + tag("Exponent", OSSL_PKEY_PARAM_RSA_E) +
                      "</RSAKeyValue>";
    std::string priv = "<RSAKeyValue>" + tag("Modulus", OSSL_PKEY_PARAM_RSA_N) +
                       tag("Exponent", OSSL_PKEY_PARAM_RSA_E) + tag("P", OSSL_PKEY_PARAM_RSA_FACTOR1) +
                       tag("Q", OSSL_PKEY_PARAM_RSA_FACTOR2) + tag("DP", OSSL_PKEY_PARAM_RSA_EXPONENT1) +
                       tag("DQ", OSSL_PKEY_PARAM_RSA_EXPONENT2) + tag("InverseQ", OSSL_PKEY_PARAM_RSA_COEFFICIENT1) +
                       tag("D", OSSL_PKEY_PARAM_RSA_D) + "</RSAKeyValue>";
    EVP_PKEY_free(key);

    std::string cipher = Util::RSAEncrypt(pub, "token 令牌");
    // A 1024-bit modulus gives cipher blocks of 1024 / 8 = 128 bytes.
    EXPECT_EQ(HallFramework::text::Base64Decode(cipher).size(), 128u);
    EXPECT_EQ(Util::RSADecrypt(priv, cipher), "token 令牌");
    EXPECT_THROW(Util::RSAEncrypt(pub, std::string(100, 'x')), std::runtime_error);  // 200 bytes of UTF-16
    EXPECT_THROW(Util::RSAEncrypt("<RSAKeyValue></RSAKeyValue>", "x"), FormatError);
}

}  // namespace
