#include "Vellamorph-Core/Core/System/MyFastXml.h"

#include "Vellamorph-Core/Core/System/Log.h"

#include <cstring>

namespace Vellamorph::Core {

namespace {

const char* const kErrNoStart = "Expected the start of an element '<' at this location.";
const char* const kErrData = "Data portion of an element wasn't terminated properly";
const char* const kErrTooManyAttributes = "encountered too many attributes";
const char* const kErrOpeningQuote = "Expected quote to begin attribute";
const char* const kErrClosingQuote = "Failed to find closing quote for attribute";
const char* const kErrCloseChar =
    "Expected an element close character immediately after the '/' or '?' character.";
const char* const kErrAborted = "User aborted the parsing process";

// Advances to the first '>' or to the terminating NUL.
char* SkipToTagClose(char* p)
{
    while (*p != '>' && *p != 0)
        ++p;
    return p;
}

} // namespace

MyFastXml::MyFastXml()
{
    std::memset(m_classes, kOrdinary, sizeof m_classes);
    m_classes[0] = kEnd;
    m_classes[static_cast<uint8_t>(' ')] = kBlank;
    m_classes[static_cast<uint8_t>('\t')] = kBlank;
    m_classes[static_cast<uint8_t>('/')] = kTagEnd;
    m_classes[static_cast<uint8_t>('>')] = kTagEnd;
    m_classes[static_cast<uint8_t>('?')] = kTagEnd;
    m_classes[static_cast<uint8_t>('\n')] = kNewline;
    m_classes[static_cast<uint8_t>('\r')] = kNewline;
}

MyFastXml::~MyFastXml()
{
    m_text = nullptr;
    m_error = nullptr;
}

const char* MyFastXml::GetError(int32_t& lineOut)
{
    const char* message = m_error;
    m_error = nullptr;
    lineOut = m_line;
    return message;
}

bool MyFastXml::Fail(const char* message)
{
    m_error = message;
    return false;
}

// Only CR counts a line, so LF-only texts stay on line 1 and CR LF texts count true lines.
char* MyFastXml::SkipWhitespace(char* p)
{
    while (IsWhitespace(*p)) {
        if (*p == '\r')
            ++m_line;
        ++p;
    }
    return p;
}

bool MyFastXml::ProcessXml(char* text, size_t /*length*/, FastXmlInterface* callback)
{
    m_text = text;
    m_line = 1;
    m_error = nullptr;
    if (!callback) {
        VM_ASSERT_FAILED("callback") << "MyFastXml.ProcessXml: no callback";
        return false;
    }
    if (!text || *text != '<')
        return Fail(kErrNoStart);

    const char* attributes[2 * kMaxAttributes];
    char* p = text + 1;
    if (*p == 0)
        return true;

    for (;;) {
        p = SkipWhitespace(p);
        if (*p == 0)
            return true;
        if (*p == '<')
            ++p;

        // End tags and declarations: nothing in them is read.
        if (*p == '/' || *p == '?') {
            p = SkipToTagClose(p);
            if (!callback->ProcessClose())
                return Fail(kErrAborted);
            if (*p == 0)
                return true;
            ++p;
            continue;
        }

        char* name = p;
        while (ClassOf(*p) != kEnd && ClassOf(*p) != kBlank && *p != '>')
            ++p;
        if (*p == 0)
            return true;

        int32_t count = 0;
        char close;      // the character that closed the tag
        char* afterTag;  // the position after it
        if (*p == '>') {
            *p = 0;
            if (p > name && (p[-1] == '/' || p[-1] == '?')) {
                p[-1] = 0;
                if (!callback->ProcessElement(name, 0, attributes, nullptr, m_line) || !callback->ProcessClose())
                    return Fail(kErrAborted);
                ++p;
                continue;
            }
            close = '>';
            afterTag = p + 1;
        } else {
            *p++ = 0;
            if (*p == 0)
                return true;
            for (;;) {
                p = SkipWhitespace(p);
                if (ClassOf(*p) == kTagEnd) {
                    close = *p;
                    afterTag = p + 1;
                    break;
                }
                if (count == 2 * kMaxAttributes)
                    return Fail(kErrTooManyAttributes);
                char* attributeName = p;
                while (*p != 0 && ClassOf(*p) != kBlank && *p != '=')
                    ++p;
                if (*p == 0)
                    return true;
                const char terminator = *p;
                *p++ = 0;
                if (terminator != '=') {
                    // A name followed by blanks takes the value after the next '=', wherever it is.
                    while (*p != '=' && *p != 0)
                        ++p;
                    if (*p == 0)
                        return true;
                    ++p;
                }
                if (*p == 0)
                    return true;
                p = SkipWhitespace(p);
                if (*p != '"')
                    return Fail(kErrOpeningQuote);
                char* value = ++p;
                while (*p != '"' && *p != 0)
                    ++p;
                if (*p == 0)
                    return Fail(kErrClosingQuote);
                *p++ = 0;
                attributes[count++] = attributeName;
                attributes[count++] = value;
                if (*p == 0)
                    return true;
            }
        }

        if (close != '>') {
            if (*afterTag != '>')
                return Fail(kErrCloseChar);
            if (!callback->ProcessElement(name, count, attributes, nullptr, m_line) || !callback->ProcessClose())
                return Fail(kErrAborted);
            p = afterTag + 1;
            continue;
        }

        // Element text: runs to the next '<'; each newline with the whitespace after it
        // becomes one space, moved down in place.
        p = SkipWhitespace(afterTag);
        char* data = nullptr;
        if (*p != '<') {
            data = p;
            char* out = p;
            for (;;) {
                const char c = *p;
                if (c == '<')
                    break;
                if (c == 0)
                    return Fail(kErrData);
                if (ClassOf(c) == kNewline) {
                    p = SkipWhitespace(p);
                    *out++ = ' ';
                } else {
                    *out++ = c;
                    ++p;
                }
            }
            *out = 0;
        }
        char* const lessThan = p;
        if (!callback->ProcessElement(name, count, attributes, data, m_line))
            return Fail(kErrAborted);
        p = lessThan + 1;
        if (*p == '/') {
            p = SkipToTagClose(p);
            if (!callback->ProcessClose())
                return Fail(kErrAborted);
            if (*p == 0)
                return true;
            ++p;
        }
    }
}

} // namespace Vellamorph::Core
