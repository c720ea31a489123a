/*
 * Converts text between encodings and runs digests, ciphers, escapes and gzip decompression on it.
 * Public methods first bring text into a fixed byte form, mostly through SanitizeUtf8, then call a
 * helper that works on raw bytes, and turn the result into hex, Base64 or text. Encrypting and
 * decrypting methods mirror each other's steps, so a change of encoding, key rule or padding on
 * one side must be made on the other. No state is kept between calls; OpenSSL objects belong to
 * unique_ptr.
 */
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>
#include <zlib.h>

#include <cstring>
#include <memory>

#include "framework/text_codec.h"
#include "framework/util.h"

namespace HallFramework {
namespace {

std::string HexLower(const unsigned char* data, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// Hashes the bytes as given, so the caller's choice of encoding is part of the result.
std::string Md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_md5(), nullptr);
    return HexLower(digest, n);
}

// Writes each UTF-16 unit low byte first, so "A" becomes 41 00. FromUtf16LeBytes reads this layout
// back.
std::string Utf16LeBytes(const std::string& utf8) {
    std::u16string units = text::Utf8ToUtf16(utf8);
    std::string out;
    for (char16_t u : units) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

std::string FromUtf16LeBytes(const std::string& bytes) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    // A left-over single byte shows up as one replacement character instead of vanishing.
    if (bytes.size() % 2) units += u'\uFFFD';
    return text::Utf16ToUtf8(units);
}

std::string Trim(const std::string& s) {
    const char* ws = " \t\n\r\v\f";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

bool IsHex(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsAsciiAlnum(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// AES-128 needs exactly 16 bytes. A password of 20 bytes is cut to its first 16, and "abc" is
// followed by 13 zero bytes. The count is in bytes, so the cut can fall inside a multi-byte
// character.
std::string AesKey(const std::string& password) {
    std::string key = password.substr(0, 16);
    key.resize(16, '\0');
    return key;
}

std::string AesRun(bool encrypt, const std::string& input, const std::string& password) {
    std::string key = AesKey(password);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                           nullptr, encrypt ? 1 : 0))
        throw std::runtime_error("AES set-up failed");
    // Padding adds between 1 and 16 bytes, so 32 spare bytes are enough. Encrypting 20 bytes
    // yields 16 from the update and 16 from the final step, and the text is then cut to 32.
    std::string out(input.size() + 32, '\0');
    int n1 = 0, n2 = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (!EVP_CipherUpdate(ctx.get(), dst, &n1, reinterpret_cast<const unsigned char*>(input.data()),
                          static_cast<int>(input.size())) ||
        !EVP_CipherFinal_ex(ctx.get(), dst + n1, &n2))
        throw std::runtime_error(encrypt ? "AES encryption failed" : "AES decryption failed: bad data or padding");
    out.resize(static_cast<std::size_t>(n1 + n2));
    return out;
}

// The Base64 content of <tag>...</tag> in an RSA key-value XML text, decoded.
std::string XmlField(const std::string& xml, const std::string& tag, bool required) {
    // The angle brackets are part of the search, which keeps "P" from matching inside "DP".
    auto open = xml.find("<" + tag + ">");
    auto close = xml.find("</" + tag + ">");
    if (open == std::string::npos || close == std::string::npos || close < open) {
        if (required) throw FormatError("RSA key lacks " + tag);
        return "";
    }
    // Skips the tag name and its two brackets, so open points at the first character of the
    // content.
    open += tag.size() + 2;
    return text::Base64Decode(xml.substr(open, close - open));
}

using PkeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Builds an OpenSSL key from the XML form. Each number is Base64 of its big-endian bytes. A
// private key needs all eight elements, and a missing one raises FormatError with its name.
PkeyPtr RsaKeyFromXml(const std::string& xml, bool isPrivate) {
    struct Field {
        const char* tag;
        const char* param;
    };
    static const Field publicFields[] = {{"Modulus", OSSL_PKEY_PARAM_RSA_N}, {"Exponent", OSSL_PKEY_PARAM_RSA_E}};
    static const Field privateFields[] = {
        {"D", OSSL_PKEY_PARAM_RSA_D},          {"P", OSSL_PKEY_PARAM_RSA_FACTOR1},
        {"Q", OSSL_PKEY_PARAM_RSA_FACTOR2},    {"DP", OSSL_PKEY_PARAM_RSA_EXPONENT1},
        {"DQ", OSSL_PKEY_PARAM_RSA_EXPONENT2}, {"InverseQ", OSSL_PKEY_PARAM_RSA_COEFFICIENT1}};
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> bld(OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
    // The builder keeps pointers to the numbers until OSSL_PARAM_BLD_to_param copies them, so this
    // list must hold them alive until then.
    std::vector<std::unique_ptr<BIGNUM, decltype(&BN_free)>> numbers;
    auto add = [&](const Field& f) {
        std::string bytes = XmlField(xml, f.tag, true);
        numbers.emplace_back(
            BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr),
            BN_free);
        OSSL_PARAM_BLD_push_BN(bld.get(), f.param, numbers.back().get());
    };
    for (const auto& f : publicFields) add(f);
    if (isPrivate)
        for (const auto& f : privateFields) add(f);
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(bld.get()), OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr),
                                                                    EVP_PKEY_CTX_free);
    EVP_PKEY* key = nullptr;
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0 ||
        EVP_PKEY_fromdata(ctx.get(), &key, isPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
        throw FormatError("RSA key is not usable");
    return PkeyPtr(key, EVP_PKEY_free);
}

// Handles a single RSA block without splitting. PKCS#1 padding takes at least 11 bytes, so a
// 2048-bit key encrypts at most 256 - 11 = 245 bytes, which is 122 UTF-16 units from RSAEncrypt.
std::string RsaRun(bool encrypt, EVP_PKEY* key, const std::string& input) {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key, nullptr), EVP_PKEY_CTX_free);
    if (!ctx || (encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get())) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        throw std::runtime_error("RSA set-up failed");
    auto* in = reinterpret_cast<const unsigned char*>(input.data());
    std::size_t outLen = 0;
    auto run = [&](unsigned char* out) {
        return encrypt ? EVP_PKEY_encrypt(ctx.get(), out, &outLen, in, input.size())
                       : EVP_PKEY_decrypt(ctx.get(), out, &outLen, in, input.size());
    };
    // The first call has no output buffer and just stores the largest possible size in outLen. The
    // second call fills the buffer and sets outLen to the real length, which is shorter after
    // decryption, hence the second resize.
    if (run(nullptr) <= 0) throw std::runtime_error("RSA operation failed");
    std::string out(outLen, '\0');
    if (run(reinterpret_cast<unsigned char*>(out.data())) <= 0)
        throw std::runtime_error(encrypt ? "RSA encryption failed: content too long for the key"
                                         : "RSA decryption failed");
    out.resize(outLen);
    return out;
}

}  // namespace

bool Util::IsNullOrEmpty(const std::optional<std::string>& str) { return !str || str->empty(); }

Bytes Util::ToUTF8Bytes(const std::string& input) {
    std::string s = text::SanitizeUtf8(input);
    return Bytes(s.begin(), s.end());
}

std::string Util::FromUTF8Bytes(const Bytes& input) {
    return text::SanitizeUtf8(std::string(input.begin(), input.end()));
}

Bytes Util::StrEncode(const std::string& str) {
    std::string gb = text::EncodeAs(str, "GB2312");
    return Bytes(gb.begin(), gb.end());
}

std::string Util::Base64(const std::string& input) { return text::Base64Encode(text::SanitizeUtf8(input)); }
std::string Util::EncodeBase64(const std::string& input) { return Base64(input); }
// The decoded bytes are treated as text and pass through SanitizeUtf8, so this is not a route for
// binary data.
std::string Util::DecodeBase64(const std::string& input) { return text::SanitizeUtf8(text::Base64Decode(input)); }

std::string Util::Md5(const std::string& input) { return Md5Hex(text::SanitizeUtf8(input)); }
// For plain ASCII this equals Md5, because GB2312 and UTF-8 share those bytes; for Chinese text
// the digests differ.
std::string Util::Md5_GB(const std::string& input) { return Md5Hex(text::EncodeAs(input, "GB2312")); }

// The result is 64 lower-case hex digits for the 32 digest bytes.
std::string Util::HmacSHA256(const std::string& input, const std::optional<std::string>& secret) {
    std::string key = secret ? text::SanitizeUtf8(*secret) : std::string();
    std::string data = text::SanitizeUtf8(input);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), digest, &n);
    return HexLower(digest, n);
}

// The mode names the target text encoding. Each byte is escaped, letters and digits included, so
// "a b" in UTF-8 becomes "%61%20%62" and the output is three times as long as the bytes.
std::string Util::UrlEncode(const std::string& str, const std::string& mode) {
    static const char* digits = "0123456789ABCDEF";
    std::string bytes = text::EncodeAs(str, mode);
    std::string out;
    out.reserve(bytes.size() * 3);
    for (unsigned char b : bytes) {
        out += '%';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string Util::EncodeNonAsciiCharacters(const std::string& value) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (char16_t u : text::Utf8ToUtf16(value)) {
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            out += "\\u";
            // Takes four bits at a time from the top, so there are exactly four digits: U+00E9
            // gives 00e9.
            for (int shift = 12; shift >= 0; shift -= 4) out += digits[(u >> shift) & 15];
        }
    }
    return out;
}

std::string Util::DecodeEncodedNonAsciiCharacters(const std::string& value) {
    std::u16string in = text::Utf8ToUtf16(value);
    std::u16string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == u'\\' && i + 5 < in.size() && in[i + 1] == u'u' && IsAsciiAlnum(in[i + 2]) &&
            IsAsciiAlnum(in[i + 3]) && IsAsciiAlnum(in[i + 4]) && IsAsciiAlnum(in[i + 5])) {
            char16_t unit = 0;
            for (std::size_t k = 2; k < 6; ++k) {
                char16_t c = in[i + k];
                if (!IsHex(c))
                    throw FormatError("not a hexadecimal escape: \\u" + text::Utf16ToUtf8(in.substr(i + 2, 4)));
                // Setting bit 0x20 makes a letter lower-case, so both cases count from 10. For
                // "00e9" the unit grows 0, 0, 14, 233.
                unit = static_cast<char16_t>(unit * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10));
            }
            out += unit;
            // The loop's own step adds the sixth position of the escape.
            i += 5;
        } else {
            out += in[i];
        }
    }
    // Converting at the end lets two escaped halves of a surrogate pair join into one character.
    return text::Utf16ToUtf8(out);
}

// Returns the trimmed, non-empty lines of a section, each closed by a newline. From
// "[a]\r\nx=1\r\n[b]\r\ny=2" the section "a" gives "x=1\n".
std::string Util::GetAllSectionsItems(const std::string& fileStrs, const std::string& sections) {
    std::string result;
    bool collecting = false;
    std::size_t start = 0;
    const std::string header = "[" + sections + "]";
    while (true) {
        // Lines are divided at the carriage return. The line feed after it starts the next piece
        // and is removed by Trim.
        std::size_t cr = fileStrs.find('\r', start);
        std::string line = fileStrs.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
        std::string trimmed = Trim(line);
        if (collecting) {
            // Any line holding both brackets ends the section, even if they stand inside an item.
            if (line.find('[') != std::string::npos && line.find(']') != std::string::npos) {
                collecting = false;
            } else if (!trimmed.empty()) {
                result += trimmed + "\n";
            }
        }
        // This test comes after the collecting step, so the header itself is not collected. A
        // repeated header switches collecting on again, and the items of both parts are joined.
        if (trimmed == header) collecting = true;
        if (cr == std::string::npos) break;
        start = cr + 1;
    }
    return result;
}

std::string Util::AESEncrypt(const std::string& text, const std::string& password) {
    return text::Base64Encode(AesRun(true, text::SanitizeUtf8(text), text::SanitizeUtf8(password)));
}

std::string Util::AESDecrypt(const std::string& text, const std::string& password) {
    return text::SanitizeUtf8(AesRun(false, text::Base64Decode(text), text::SanitizeUtf8(password)));
}

// The content is encrypted as UTF-16LE, not UTF-8, and RSADecrypt expects the same.
std::string Util::RSAEncrypt(const std::string& publickey, const std::string& content) {
    PkeyPtr key = RsaKeyFromXml(publickey, false);
    return text::Base64Encode(RsaRun(true, key.get(), Utf16LeBytes(content)));
}

std::string Util::RSADecrypt(const std::string& privatekey, const std::string& content) {
    PkeyPtr key = RsaKeyFromXml(privatekey, true);
    return FromUtf16LeBytes(RsaRun(false, key.get(), text::Base64Decode(content)));
}

Bytes Util::DecompressGZip(const Bytes& bytes) {
    z_stream zs{};
    // Adding 16 to the window size makes zlib expect a gzip header and trailer, so a raw or zlib
    // stream is refused.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("gzip set-up failed");
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    Bytes out;
    unsigned char buf[1024];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            throw std::runtime_error("not a valid gzip stream");
        }
        // Appends what this round produced. An output of 2500 bytes arrives as 1024, 1024 and 452.
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
        // Spare room in the buffer with no input left means nothing more can come, so the stream
        // was cut. A full buffer proves nothing, as zlib may still hold output, and the loop goes
        // on.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs);
            throw std::runtime_error("gzip stream ends early");
        }
    }
    inflateEnd(&zs);
    return out;
}

// Takes over the caller's bytes by move where possible; LuaByteBufferToByte copies and leaves its
// source intact.
LuaByteBuffer Util::ByteToLuaByteBuffer(Bytes buf) { return LuaByteBuffer{std::move(buf)}; }
Bytes Util::LuaByteBufferToByte(const LuaByteBuffer& data) { return data.buffer; }

}  // namespace HallFramework
