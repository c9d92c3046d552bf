#include "Vellamorph-Core/Core/System/XmlDocument.h"

#include "Vellamorph-Core/Core/System/FastXmlInterface.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/MyFastXml.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"

#include <vector>

namespace Vellamorph::Core {

namespace {

// Builds the tree from the scanner's callbacks; elements after the first root are refused.
class TreeBuilder : public FastXmlInterface {
public:
    explicit TreeBuilder(XmlDocument& document) : m_document(document) {}

    bool ProcessElement(const char* elementName, int32_t count, const char** attributes, const char* data,
                        int32_t /*line*/) override
    {
        if (m_stack.empty() && m_document.GetNumChildren() > 0)
            return false;
        XmlNode* node = new XmlNode(elementName);
        for (int32_t i = 0; i + 1 < count; i += 2)
            node->AddAttribute(new XmlAttribute(XmlUnescape(attributes[i]), XmlUnescape(attributes[i + 1])));
        if (data)
            node->SetText(XmlUnescape(data));
        (m_stack.empty() ? static_cast<XmlNode&>(m_document) : *m_stack.back()).AddChild(node);
        m_stack.push_back(node);
        return true;
    }

    bool ProcessClose() override
    {
        if (m_stack.empty())
            return false;
        m_stack.pop_back();
        return true;
    }

private:
    XmlDocument& m_document;
    std::vector<XmlNode*> m_stack;
};

} // namespace

bool XmlDocument::Parse(std::string_view data)
{
    Clear();
    // The scanner expects the text to open with a tag.
    const size_t first = data.find_first_not_of(" \t\r\n");
    std::string buffer(first == std::string_view::npos ? std::string_view() : data.substr(first));
    MyFastXml scanner;
    TreeBuilder builder(*this);
    if (!scanner.ProcessXml(buffer.data(), buffer.size(), &builder) || GetNumChildren() == 0) {
        Clear();
        VM_ASSERT_FAILED("false") << "unable to parse xml document";
        return false;
    }
    return true;
}

XmlNode* XmlDocument::GetRoot() const
{
    if (GetNumChildren() == 0) {
        VM_ASSERT_FAILED("false") << "document has no root";
        return nullptr;
    }
    return children.data[0];
}

} // namespace Vellamorph::Core
