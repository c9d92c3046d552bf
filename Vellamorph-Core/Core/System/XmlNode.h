#pragma once
// One element of a parsed XML tree. A node owns its children, its attributes and its text.
// Attribute names are matched ignoring ASCII case; element names are the callers' business.
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-Core/Core/System/XmlAttribute.h"

#include <cstdint>
#include <string>

namespace Vellamorph::Core {

class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(std::string elementName) : name(std::move(elementName)) {}
    virtual ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    bool AddChild(XmlNode* child);
    bool AddAttribute(XmlAttribute* attribute);
    uint32_t GetNumChildren() const { return children.count; }
    XmlNode* GetChild(uint32_t index) const;
    uint32_t GetNumAttributes() const { return attributes.count; }
    XmlAttribute* GetAttribute(uint32_t index) const;
    // The value of the first attribute whose name equals name ignoring case, or null.
    const char* GetAttributeValue(const char* attributeName) const;
    const char* GetTextOrNull() const { return text ? text->c_str() : nullptr; }
    void SetText(const std::string& value);
    const std::string& GetName() const { return name; }
    void ClearAttributes();
    void Clear();

    std::string name;
    Array<XmlNode*> children;
    Array<XmlAttribute*> attributes;
    std::string* text = nullptr;
};

} // namespace Vellamorph::Core
