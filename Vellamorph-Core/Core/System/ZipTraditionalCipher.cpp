#include "Vellamorph-Core/Core/System/ZipTraditionalCipher.h"

#include <openssl/rand.h>
#include <zlib.h>

#include <random>

namespace Vellamorph::Core {

namespace {

const z_crc_t* CrcTable()
{
    static const z_crc_t* table = get_crc_table();
    return table;
}

} // namespace

ZipTraditionalCipher::ZipTraditionalCipher(const std::string& password)
    : m_keys{0x12345678u, 0x23456789u, 0x34567890u}
{
    for (unsigned char c : password)
        UpdateKeys(c);
}

inline void ZipTraditionalCipher::UpdateKeys(uint8_t plain)
{
    const z_crc_t* table = CrcTable();
    m_keys[0] = table[(m_keys[0] ^ plain) & 0xff] ^ (m_keys[0] >> 8);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xff)) * 134775813u + 1;
    m_keys[2] = table[(m_keys[2] ^ (m_keys[1] >> 24)) & 0xff] ^ (m_keys[2] >> 8);
}

inline uint8_t ZipTraditionalCipher::KeyStreamByte() const
{
    const uint32_t t = (m_keys[2] | 2) & 0xffff;
    return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
}

void ZipTraditionalCipher::Encrypt(uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        const uint8_t plain = data[i];
        data[i] = plain ^ KeyStreamByte();
        UpdateKeys(plain);
    }
}

void ZipTraditionalCipher::Decrypt(uint8_t* data, size_t size)
{
    // The keys live in locals so the compiler keeps them in registers across the loop.
    const z_crc_t* table = CrcTable();
    uint32_t k0 = m_keys[0], k1 = m_keys[1], k2 = m_keys[2];
    for (size_t i = 0; i < size; ++i) {
        const uint32_t t = (k2 | 2) & 0xffff;
        const uint8_t plain = data[i] ^ static_cast<uint8_t>((t * (t ^ 1)) >> 8);
        data[i] = plain;
        k0 = table[(k0 ^ plain) & 0xff] ^ (k0 >> 8);
        k1 = (k1 + (k0 & 0xff)) * 134775813u + 1;
        k2 = table[(k2 ^ (k1 >> 24)) & 0xff] ^ (k2 >> 8);
    }
    m_keys[0] = k0;
    m_keys[1] = k1;
    m_keys[2] = k2;
}

void ZipTraditionalCipher::MakeHeader(uint8_t header[kHeaderSize], uint8_t checkByte)
{
    if (RAND_bytes(header, static_cast<int>(kHeaderSize - 1)) != 1) {
        std::random_device device;
        for (size_t i = 0; i + 1 < kHeaderSize; ++i)
            header[i] = static_cast<uint8_t>(device());
    }
    header[kHeaderSize - 1] = checkByte;
    Encrypt(header, kHeaderSize);
}

bool ZipTraditionalCipher::CheckHeader(uint8_t header[kHeaderSize], uint8_t checkByte)
{
    Decrypt(header, kHeaderSize);
    return header[kHeaderSize - 1] == checkByte;
}

uint8_t ZipTraditionalCipher::CheckByteFor(uint32_t crc, uint32_t dosDateTime, uint16_t flags)
{
    if (flags & 0x8)
        return static_cast<uint8_t>((dosDateTime >> 8) & 0xff);
    return static_cast<uint8_t>(crc >> 24);
}

} // namespace Vellamorph::Core
