#pragma once
// What a client of the streaming XML scanner implements. Every string passed points into the
// buffer being scanned, NUL-terminated in place, and lives as long as that buffer.
// Returning false from either call stops the scan.
#include <cstdint>

namespace Vellamorph::Core {

class FastXmlInterface {
public:
    virtual ~FastXmlInterface() = default;

    // A start tag or an empty-element tag. attributes holds count strings: name 0, value 0,
    // name 1, value 1, ... data is the element's text (newline runs folded to one space) or
    // null; line is the line on which the next tag begins.
    virtual bool ProcessElement(const char* name, int32_t count, const char** attributes, const char* data,
                                int32_t line) = 0;
    // An end tag, or the close of an empty-element tag. End tags are not matched to names.
    virtual bool ProcessClose() = 0;

    // Work a scanner running on a thread of its own may do ahead for a start tag: up to room
    // bytes written to out, the count answered. Runs on that thread while the other calls
    // run, so it may read only its arguments and state that never changes during a scan.
    virtual uint32_t DecodeAhead(const char* /*name*/, int32_t /*count*/, const char** /*attributes*/,
                                 void* /*out*/, uint32_t /*room*/) const
    {
        return 0;
    }
    // Before each ProcessElement from such a scanner: the bytes DecodeAhead wrote for that
    // element (8-byte aligned), or null. Scanners on the calling thread never call it.
    virtual void SetDecodedAhead(const void* /*bytes*/) {}
};

} // namespace Vellamorph::Core
