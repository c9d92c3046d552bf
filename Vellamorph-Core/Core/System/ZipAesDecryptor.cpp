#include "Vellamorph-Core/Core/System/ZipAesDecryptor.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstring>

namespace Vellamorph::Core {

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

} // namespace

ZipAesDecryptor::ZipAesDecryptor() = default;

ZipAesDecryptor::~ZipAesDecryptor()
{
    EVP_CIPHER_CTX_free(m_cipher);
    EVP_MAC_CTX_free(m_mac);
}

bool ZipAesDecryptor::ParseExtraField(const uint8_t* extra, size_t size, Info& out)
{
    size_t at = 0;
    while (extra && at + 4 <= size) {
        const uint16_t tag = Le16(extra + at);
        const uint16_t length = Le16(extra + at + 2);
        if (at + 4 + length > size)
            return false;
        if (tag == kExtraTag) {
            const uint8_t* field = extra + at + 4;
            if (length < 7 || field[2] != 'A' || field[3] != 'E')
                return false;
            out.vendorVersion = Le16(field);
            out.strength = field[4];
            out.actualMethod = Le16(field + 5);
            return (out.vendorVersion == 1 || out.vendorVersion == 2) && SaltSize(out.strength) != 0;
        }
        at += 4 + length;
    }
    return false;
}

bool ZipAesDecryptor::Begin(const std::string& password, uint8_t strength, const uint8_t* salt,
                            const uint8_t verifier[2])
{
    const size_t saltSize = SaltSize(strength);
    if (!saltSize)
        return false;
    const size_t keySize = 2 * saltSize;  // 16, 24 or 32 bytes
    uint8_t derived[2 * 32 + 2];
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt,
                               static_cast<int>(saltSize), 1000, static_cast<int>(2 * keySize + 2), derived) != 1)
        return false;
    const bool verified = std::memcmp(derived + 2 * keySize, verifier, kVerifierSize) == 0;
    if (verified) {
        const EVP_CIPHER* ecb = keySize == 16 ? EVP_aes_128_ecb() : keySize == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
        EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        m_cipher = EVP_CIPHER_CTX_new();
        m_mac = hmac ? EVP_MAC_CTX_new(hmac) : nullptr;
        EVP_MAC_free(hmac);
        char digest[] = "SHA1";
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
        if (!m_cipher || !m_mac || EVP_EncryptInit_ex(m_cipher, ecb, nullptr, derived, nullptr) != 1 ||
            EVP_CIPHER_CTX_set_padding(m_cipher, 0) != 1 ||
            EVP_MAC_init(m_mac, derived + keySize, keySize, params) != 1) {
            OPENSSL_cleanse(derived, sizeof(derived));
            return false;
        }
    }
    OPENSSL_cleanse(derived, sizeof(derived));
    std::memset(m_counter, 0, sizeof(m_counter));
    m_keyStreamUsed = sizeof(m_keyStream);
    return verified;
}

bool ZipAesDecryptor::Decrypt(uint8_t* data, size_t size)
{
    if (!m_cipher || !m_mac)
        return false;
    if (size && EVP_MAC_update(m_mac, data, size) != 1)
        return false;
    for (size_t i = 0; i < size;) {
        if (m_keyStreamUsed == sizeof(m_keyStream)) {
            // A batch of counter blocks in one call lets AES-NI work on several at once.
            uint8_t blocks[sizeof(m_keyStream)];
            for (size_t b = 0; b < sizeof(m_keyStream); b += 16) {
                for (int k = 0; k < 16 && ++m_counter[k] == 0; ++k) {
                }
                std::memcpy(blocks + b, m_counter, 16);
            }
            int produced = 0;
            if (EVP_EncryptUpdate(m_cipher, m_keyStream, &produced, blocks, static_cast<int>(sizeof(blocks))) != 1 ||
                produced != static_cast<int>(sizeof(blocks)))
                return false;
            m_keyStreamUsed = 0;
        }
        size_t n = sizeof(m_keyStream) - m_keyStreamUsed;
        if (n > size - i)
            n = size - i;
        for (size_t k = 0; k < n; ++k)
            data[i + k] ^= m_keyStream[m_keyStreamUsed + k];
        m_keyStreamUsed += n;
        i += n;
    }
    return true;
}

bool ZipAesDecryptor::Finish(const uint8_t authCode[kAuthCodeSize])
{
    if (!m_mac)
        return false;
    uint8_t mac[EVP_MAX_MD_SIZE];
    size_t macSize = 0;
    if (EVP_MAC_final(m_mac, mac, &macSize, sizeof(mac)) != 1 || macSize < kAuthCodeSize)
        return false;
    return CRYPTO_memcmp(mac, authCode, kAuthCodeSize) == 0;
}

} // namespace Vellamorph::Core
