#include "Vellamorph-Core/Core/System/XmlDocument.h"

#include "Vellamorph-Core/Core/System/FileStream.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace Vellamorph::Core {

namespace {

// An upper bound of the element nesting, counted on the raw text: comments, CDATA,
// processing instructions, declarations and quoted attribute values are stepped over.
int ElementDepth(const char* text)
{
    int depth = 0, deepest = 0;
    const char* p = text;
    auto skipPast = [&p](const char* end) {
        const char* found = std::strstr(p, end);
        p = found ? found + std::strlen(end) : p + std::strlen(p);
    };
    while ((p = std::strchr(p, '<'))) {
        if (std::strncmp(p, "<!--", 4) == 0) {
            skipPast("-->");
        } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
            skipPast("]]>");
        } else if (p[1] == '?') {
            skipPast("?>");
        } else if (p[1] == '!') {
            skipPast(">");
        } else if (p[1] == '/') {
            if (depth > 0)
                --depth;
            skipPast(">");
        } else {
            ++p;
            char quote = 0, last = 0;
            for (; *p && (quote || *p != '>'); ++p) {
                if (quote) {
                    if (*p == quote)
                        quote = 0;
                } else if (*p == '"' || *p == '\'') {
                    quote = *p;
                }
                if (!std::isspace(static_cast<unsigned char>(*p)))
                    last = *p;
            }
            if (*p)
                ++p;
            if (last == '/') {
                deepest = std::max(deepest, depth + 1);
            } else {
                ++depth;
                deepest = std::max(deepest, depth);
            }
        }
    }
    return deepest;
}

XmlNode* Convert(const TiXmlElement& element)
{
    auto* node = new XmlNode;
    node->name = element.Value();
    for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next())
        node->AddAttribute(new XmlAttribute(a->Name(), a->Value()));
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlElement* childElement = child->ToElement()) {
            XmlNode* converted = Convert(*childElement);
            if (!converted) {
                VM_ASSERT_FAILED("ChildNode != 0") << "invalid ChildNode";
                continue;
            }
            node->AddChild(converted);
        } else if (const TiXmlText* text = child->ToText()) {
            node->SetText(text->Value());
        } else {
            VM_MESSAGE << "parsing non valid xml node type";
        }
    }
    return node;
}

} // namespace

bool XmlDocument::Load(const std::u16string& path, int encoding)
{
    VM_MESSAGE << "parsing xml document: " << WideToNarrow(path);
    FileStream file;
    if (!file.Open(path, true, false, false)) {
        VM_ASSERT_FAILED("false") << "unable to open xml file: " << WideToNarrow(path);
        return false;
    }
    const uint64_t size = file.GetSize();
    std::vector<char> buffer;
    try {
        buffer.assign(size + 1, '\0');
    } catch (const std::exception&) {
        VM_WARNING << "XmlDocument: " << WideToNarrow(path) << " is too large (" << size << " bytes)";
        return false;
    }
    if (file.Read(buffer.data(), size) != size) {
        VM_WARNING << "XmlDocument: short read of " << WideToNarrow(path);
        return false;
    }
    file.Close();
    return Parse(buffer.data(), encoding);
}

bool XmlDocument::Parse(const char* data, int encoding)
{
    if (!data) {
        VM_ASSERT_FAILED("data != 0") << "invalid dataptr";
        return false;
    }
    Clear();
    if (ElementDepth(data) > kMaxDepth) {
        VM_WARNING << "XmlDocument: elements nested deeper than " << kMaxDepth << " levels";
        VM_ASSERT_FAILED("false") << "unable to parse xml document";
        return false;
    }
    TiXmlDocument document("VellamorphEngine.xml");
    const int selector = (encoding >= TIXML_ENCODING_UNKNOWN && encoding <= TIXML_ENCODING_LEGACY) ? encoding : 0;
    document.Parse(data, nullptr, static_cast<TiXmlEncoding>(selector));
    if (document.Error()) {
        VM_ASSERT_FAILED("false") << "unable to parse xml document";
        return false;
    }
    for (const TiXmlNode* child = document.FirstChild(); child; child = child->NextSibling())
        if (!child->ToElement())
            VM_MESSAGE << "parsing non valid xml node type";
    if (const TiXmlElement* root = document.RootElement())
        AddChild(Convert(*root));
    return true;
}

} // namespace Vellamorph::Core
