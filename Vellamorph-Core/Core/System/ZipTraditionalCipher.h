#pragma once
// Traditional PKWARE zip encryption: three 32-bit keys driven by the password and by every
// plain byte. The zip library we build on has no encryption of its own, so entries are read
// and written raw and this cipher runs over their bytes. Weak by today's standards; kept
// because archives made by other tools use it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Vellamorph::Core {

class ZipTraditionalCipher {
public:
    static constexpr size_t kHeaderSize = 12;

    explicit ZipTraditionalCipher(const std::string& password);

    // The 12-byte header that precedes the data: 11 random bytes and the check byte, encrypted.
    void MakeHeader(uint8_t header[kHeaderSize], uint8_t checkByte);
    // Decrypts the header in place and answers whether its last byte is the check byte.
    bool CheckHeader(uint8_t header[kHeaderSize], uint8_t checkByte);

    void Encrypt(uint8_t* data, size_t size);
    void Decrypt(uint8_t* data, size_t size);

    // The byte the header ends with: the CRC's top byte, or the DOS time's high byte when the
    // sizes follow the data in a descriptor (general-purpose flag bit 3).
    static uint8_t CheckByteFor(uint32_t crc, uint32_t dosDateTime, uint16_t flags);

private:
    void UpdateKeys(uint8_t plain);
    uint8_t KeyStreamByte() const;

    uint32_t m_keys[3];
};

} // namespace Vellamorph::Core
