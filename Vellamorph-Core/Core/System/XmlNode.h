#pragma once
// One element of an XML tree held whole in memory. A node owns its children, its
// attributes and its text, and deletes them with itself; nodes handed out by the
// accessors stay owned by their parent.
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-Core/Core/System/XmlAttribute.h"

#include <string>

namespace Vellamorph::Core {

class XmlNode {
public:
    XmlNode() = default;
    virtual ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    // Take ownership; a null pointer is asserted and refused.
    bool AddChild(XmlNode* child);
    bool AddAttribute(XmlAttribute* attribute);

    uint32_t GetNumChildren() const { return m_children.count; }
    XmlNode* GetChild(uint32_t index) const;
    uint32_t GetNumAttributes() const { return m_attributes.count; }
    XmlAttribute* GetAttribute(uint32_t index) const;
    // The value of the first attribute whose name matches case-insensitively, or null.
    const char* GetAttributeValue(const std::string& name) const;
    const char* GetTextOrNull() const { return m_text ? m_text->c_str() : nullptr; }
    void SetText(const std::string& text);

    void ClearAttributes();
    // Children, attributes, text and name.
    void Clear();

    std::string name;

private:
    Array<XmlNode*> m_children;
    Array<XmlAttribute*> m_attributes;
    std::string* m_text = nullptr;
};

} // namespace Vellamorph::Core
