#pragma once
// An XML file or text parsed whole by TinyXML and copied into the engine's own XmlNode
// tree. After a successful parse the document node has no name, attributes or text and
// its single child is the root element. Each Load or Parse starts from an empty document.
#include "Vellamorph-Core/Core/System/XmlNode.h"

#include <string>

namespace Vellamorph::Core {

class XmlDocument : public XmlNode {
public:
    // Elements nested deeper are refused before TinyXML, whose parser recurses per level.
    static constexpr int kMaxDepth = 512;

    XmlDocument() = default;

    // Reads the file through the file stream (search folders, the current archive, disk).
    bool Load(const std::u16string& path, int encoding);
    // data is NUL-terminated; encoding is TinyXML's selector (0: detect).
    bool Parse(const char* data, int encoding);
};

} // namespace Vellamorph::Core
