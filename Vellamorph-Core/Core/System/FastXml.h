#pragma once
// A small single-pass XML scanner that works in place on a writable, NUL-terminated text and
// reports elements to a FastXmlInterface as it goes; it builds no tree and decodes nothing.
// Create one with CreateFastXml(); the caller owns it and frees it with ReleaseFastXml().
#include "Vellamorph-Core/Core/System/FastXmlInterface.h"

#include <cstddef>
#include <cstdint>

namespace Vellamorph::Core {

class FastXml {
public:
    virtual ~FastXml() = default;

    // Scans text up to its terminating NUL (length is not consulted). True when the text was
    // consumed, false on a syntax error or when a callback returned false.
    virtual bool ProcessXml(char* text, size_t length, FastXmlInterface* callback) = 0;
    // The message of the last failure, or null; the message is cleared by the call.
    virtual const char* GetError(int32_t& lineOut) = 0;
};

FastXml* CreateFastXml();
void ReleaseFastXml(FastXml* parser);

} // namespace Vellamorph::Core
