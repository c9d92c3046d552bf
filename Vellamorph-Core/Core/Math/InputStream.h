#pragma once
// Lets OpenEXR read from a Core stream (not owned). A short read answers false and zero-fills
// what did not come, so the decoder never sees stale bytes; it never throws.
#include <ImfIO.h>

#include <string>

namespace Vellamorph::Core {

class Stream;

class InputStream : public Imf::IStream {
public:
    InputStream(Stream* stream, const std::u16string& name);

    bool read(char c[], int n) override;
    uint64_t tellg() override;
    void seekg(uint64_t position) override;

private:
    Stream* m_stream;
};

} // namespace Vellamorph::Core
