#pragma once
// Reads WinZip AES entries (method 99): the key comes from the password by
// PBKDF2-HMAC-SHA1, the data is AES in counter mode with a little-endian counter from 1,
// and an HMAC-SHA1 over the encrypted bytes authenticates the entry. Only reading: our
// own archives use the traditional cipher.
#include <cstddef>
#include <cstdint>
#include <string>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;
typedef struct evp_mac_ctx_st EVP_MAC_CTX;

namespace Vellamorph::Core {

class ZipAesDecryptor {
public:
    static constexpr uint16_t kMethod = 99;
    static constexpr uint16_t kExtraTag = 0x9901;
    static constexpr size_t kVerifierSize = 2;
    static constexpr size_t kAuthCodeSize = 10;

    // What the entry's 0x9901 extra field tells.
    struct Info {
        uint16_t vendorVersion = 0;  // 1: AE-1 (CRC kept), 2: AE-2 (CRC is 0)
        uint8_t strength = 0;        // 1, 2, 3: 128, 192, 256-bit keys
        uint16_t actualMethod = 0;   // 0 stored or 8 deflated
    };

    ZipAesDecryptor();
    ~ZipAesDecryptor();
    ZipAesDecryptor(const ZipAesDecryptor&) = delete;
    ZipAesDecryptor& operator=(const ZipAesDecryptor&) = delete;

    // Finds and checks the AES field among an entry's extra fields.
    static bool ParseExtraField(const uint8_t* extra, size_t size, Info& out);
    static size_t SaltSize(uint8_t strength) { return strength >= 1 && strength <= 3 ? 4 + 4 * strength : 0; }

    // Derives the keys; false for a bad strength or when the password's verifier differs.
    bool Begin(const std::string& password, uint8_t strength, const uint8_t* salt, const uint8_t verifier[2]);
    // Authenticates and decrypts in place; pieces may have any length.
    bool Decrypt(uint8_t* data, size_t size);
    // Compares the HMAC over all encrypted bytes with the code stored after them.
    bool Finish(const uint8_t authCode[kAuthCodeSize]);

private:
    EVP_CIPHER_CTX* m_cipher = nullptr;
    EVP_MAC_CTX* m_mac = nullptr;
    uint8_t m_counter[16] = {};
    uint8_t m_keyStream[16 * 64] = {};
    size_t m_keyStreamUsed = sizeof(m_keyStream);
};

} // namespace Vellamorph::Core
