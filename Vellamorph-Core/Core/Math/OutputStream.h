#pragma once
// Lets OpenEXR write to a Core stream (not owned). A write the stream does not take whole is
// logged and remembered, so the caller can report the file as failed.
#include <ImfIO.h>

#include <string>

namespace Vellamorph::Core {

class Stream;

class OutputStream : public Imf::OStream {
public:
    OutputStream(Stream* stream, const std::u16string& name);

    void write(const char c[], int n) override;
    uint64_t tellp() override;
    void seekp(uint64_t position) override;

    bool Failed() const { return m_failed; }

private:
    Stream* m_stream;
    bool m_failed = false;
};

} // namespace Vellamorph::Core
