#pragma once
// A whole XML text parsed into a tree of XmlNode: after a successful parse the document has
// no name and one child, the root element. Parsing runs the streaming scanner (MyFastXml)
// and decodes the five XML entities in attribute values and texts.
#include "Vellamorph-Core/Core/System/XmlNode.h"

#include <string_view>

namespace Vellamorph::Core {

class XmlDocument : public XmlNode {
public:
    XmlDocument() = default;
    ~XmlDocument() override = default;

    // Replaces the tree; false (and an empty document) when the text does not parse.
    bool Parse(std::string_view data);
    XmlNode* GetRoot() const;
};

} // namespace Vellamorph::Core
