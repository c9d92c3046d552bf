// The block-scanning scanner against a byte-at-a-time scan of the same rules, written here
// plainly: both must give the same calls, result, error and line on every text, including
// texts whose tags and attributes straddle the scanner's block and look-ahead boundaries.
#include "Vellamorph-Core/Core/System/MyFastXml.h"

#include "tests/Vellamorph-Core/Core/System/XmlCallText.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Vellamorph;

namespace {

class Transcript : public Core::FastXmlInterface {
public:
    bool ProcessElement(const char* name, int32_t count, const char** attributes, const char* data,
                        int32_t line) override
    {
        text += TestSupport::XmlElementCall(name, count, attributes, data, line) + "; ";
        return ++calls != abortAt;
    }
    bool ProcessClose() override
    {
        text += "C; ";
        return ++calls != abortAt;
    }

    std::string text;
    int calls = 0;
    int abortAt = -1;
};

struct Result {
    bool ok;
    std::string calls;
    std::string error;
    int32_t line;
    std::string bytes;  // the buffer after the scan, as the scan leaves it in place

    bool operator==(const Result&) const = default;
};

void PrintTo(const Result& r, std::ostream* out)
{
    *out << (r.ok ? "ok" : "failed") << " '" << r.error << "'@" << r.line << " calls: " << r.calls;
}

// The rules, one byte at a time.
class PlainScan {
public:
    bool Run(char* p, Core::FastXmlInterface& sink)
    {
        line = 1;
        error = nullptr;
        const char* attributes[2 * Core::MyFastXml::kMaxAttributes];
        if (!p || *p != '<')
            return Fail("Expected the start of an element '<' at this location.");
        ++p;
        if (*p == 0)
            return true;
        for (;;) {
            p = SkipWhite(p);
            if (*p == 0)
                return true;
            if (*p == '<')
                ++p;
            if (*p == '/' || *p == '?') {
                p = Find(p, ">");
                if (!sink.ProcessClose())
                    return Fail(Core::MyFastXml::kErrorAborted);
                if (*p == 0)
                    return true;
                ++p;
                continue;
            }
            char* name = p;
            p = Find(p, " \t>");
            if (*p == 0)
                return true;
            int32_t count = 0;
            char close;
            char* afterTag;
            if (*p == '>') {
                *p = 0;
                if (p > name && (p[-1] == '/' || p[-1] == '?')) {
                    p[-1] = 0;
                    if (!sink.ProcessElement(name, 0, attributes, nullptr, line) || !sink.ProcessClose())
                        return Fail(Core::MyFastXml::kErrorAborted);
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
                    p = SkipWhite(p);
                    if (*p == '/' || *p == '>' || *p == '?') {
                        close = *p;
                        afterTag = p + 1;
                        break;
                    }
                    if (count == 2 * Core::MyFastXml::kMaxAttributes)
                        return Fail("encountered too many attributes");
                    char* attributeName = p;
                    p = Find(p, " \t=");
                    if (*p == 0)
                        return true;
                    const char terminator = *p;
                    *p++ = 0;
                    if (terminator != '=') {
                        p = Find(p, "=");
                        if (*p == 0)
                            return true;
                        ++p;
                    }
                    if (*p == 0)
                        return true;
                    p = SkipWhite(p);
                    if (*p != '"')
                        return Fail("Expected quote to begin attribute");
                    char* value = ++p;
                    p = Find(p, "\"");
                    if (*p == 0)
                        return Fail("Failed to find closing quote for attribute");
                    *p++ = 0;
                    attributes[count++] = attributeName;
                    attributes[count++] = value;
                    if (*p == 0)
                        return true;
                }
            }
            if (close != '>') {
                if (*afterTag != '>')
                    return Fail("Expected an element close character immediately after the '/' or '?' character.");
                if (!sink.ProcessElement(name, count, attributes, nullptr, line) || !sink.ProcessClose())
                    return Fail(Core::MyFastXml::kErrorAborted);
                p = afterTag + 1;
                continue;
            }
            p = SkipWhite(afterTag);
            char* data = nullptr;
            if (*p != '<') {
                data = p;
                char* out = p;
                for (;;) {
                    while (*p && *p != '<' && *p != '\r' && *p != '\n')
                        *out++ = *p++;
                    if (*p == 0)
                        return Fail("Data portion of an element wasn't terminated properly");
                    if (*p == '<')
                        break;
                    p = SkipWhite(p);
                    *out++ = ' ';
                }
                *out = 0;
            }
            char* const lessThan = p;
            if (!sink.ProcessElement(name, count, attributes, data, line))
                return Fail(Core::MyFastXml::kErrorAborted);
            p = lessThan + 1;
            if (*p == '/') {
                p = Find(p, ">");
                if (!sink.ProcessClose())
                    return Fail(Core::MyFastXml::kErrorAborted);
                if (*p == 0)
                    return true;
                ++p;
            }
        }
    }

    int32_t line = 0;
    const char* error = nullptr;

private:
    bool Fail(const char* message)
    {
        error = message;
        return false;
    }
    char* SkipWhite(char* p)
    {
        for (; *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'; ++p)
            line += *p == '\r';
        return p;
    }
    static char* Find(char* p, const char* set)
    {
        while (*p && !std::strchr(set, *p))
            ++p;
        return p;
    }
};

// Both scans over their own exact-size heap copy of the text (AddressSanitizer sees a read
// past the NUL).
Result ScanWithScanner(const std::string& text, int abortAt = -1)
{
    std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
    std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
    Transcript transcript;
    transcript.abortAt = abortAt;
    Core::MyFastXml scanner;
    Result r;
    r.ok = scanner.ProcessXml(buffer.get(), text.size(), &transcript);
    const char* error = scanner.GetError(r.line);
    r.error = error ? error : "";
    r.calls = transcript.text;
    r.bytes.assign(buffer.get(), text.size() + 1);
    return r;
}

Result ScanPlainly(const std::string& text, int abortAt = -1)
{
    std::string buffer = text;
    Transcript transcript;
    transcript.abortAt = abortAt;
    PlainScan scan;
    Result r;
    r.ok = scan.Run(buffer.data(), transcript);
    r.line = scan.line;
    r.error = scan.error ? scan.error : "";
    r.calls = transcript.text;
    r.bytes.assign(buffer.c_str(), text.size() + 1);
    return r;
}

// False on the first difference, so a loop over many texts reports one.
bool ExpectSame(const std::string& text, const std::string& label)
{
    const Result plain = ScanPlainly(text);
    const Result scanned = ScanWithScanner(text);
    EXPECT_EQ(scanned, plain) << label;
    return scanned == plain;
}

// Project-like tags whose attributes have every length around the scanner's blocks.
std::string AttributeHeavyText(std::mt19937& random, size_t bytes)
{
    static const char* const kNames[] = {"a", "time", "value", "interp", "tangents", "bez2d", "propertyType",
                                         "nodegraphVisible", "displayGroupKeyWithALongName"};
    std::string text = "<Root version=\"1\">\r\n";
    while (text.size() < bytes) {
        text += std::string(random() % 9, '\t');
        text += random() % 4 ? "<Key" : "<PRP";
        const int attributes = static_cast<int>(random() % 12);
        for (int i = 0; i < attributes; ++i) {
            text += random() % 8 ? " " : (random() % 2 ? "\t" : "  ");
            text += kNames[random() % (sizeof kNames / sizeof kNames[0])];
            text += "=\"";
            const size_t length = random() % 8 ? random() % 24 : random() % 140;
            for (size_t k = 0; k < length; ++k)
                text += "0123456789.,-abc xyz>/"[random() % 22];
            text += "\"";
        }
        const uint32_t end = random() % 6;
        if (end == 0) {
            text += ">text\r\n\t\tmore</Key>";
        } else if (end == 1) {
            text += " >\r\n\t<In k=\"1\"/>\r\n</PRP>";
        } else {
            text += end == 2 ? " />" : "/>";
        }
        text += "\r\n";
    }
    text += "</Root>\r\n";
    return text;
}

TEST(FastXmlDifferential, AttributeHeavyTexts)
{
    std::mt19937 random(1218);
    for (int round = 0; round < 200; ++round) {
        const std::string text = AttributeHeavyText(random, 1 + random() % 3000);
        if (!ExpectSame(text, "text " + std::to_string(round)))
            break;
    }
}

TEST(FastXmlDifferential, EveryTruncationOfAnAttributeHeavyText)
{
    std::mt19937 random(99);
    const std::string text = AttributeHeavyText(random, 2500);
    for (size_t n = 0; n <= text.size(); ++n)
        if (!ExpectSame(text.substr(0, n), "prefix " + std::to_string(n)))
            break;
}

TEST(FastXmlDifferential, MutatedAttributeHeavyTexts)
{
    const char syntax[] = {'<', '>', '/', '?', '"', '=', ' ', '\t', '\r', '\n', 'x', '\0'};
    std::mt19937 random(4242);
    for (int round = 0; round < 3000; ++round) {
        std::string text = AttributeHeavyText(random, 300 + random() % 300);
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % text.size();
            const char c = syntax[random() % sizeof syntax];
            switch (random() % 3) {
            case 0: text[at] = c; break;
            case 1: text.insert(at, 1, c); break;
            default: text.erase(at, 1); break;
            }
        }
        // A NUL edit ends the text there, as it ends the scan.
        text.resize(std::strlen(text.c_str()));
        if (!ExpectSame(text, "mutation " + std::to_string(round)))
            break;
    }
}

TEST(FastXmlDifferential, GarbageOfSyntaxBytes)
{
    const char alphabet[] = "<<>>//??\"\"\"\"====    \t\t\r\n\r\nab";
    std::mt19937 random(31337);
    for (int round = 0; round < 5000; ++round) {
        std::string text = "<";
        const size_t length = random() % 200;
        for (size_t i = 0; i < length; ++i)
            text += alphabet[random() % (sizeof alphabet - 1)];
        if (!ExpectSame(text, "garbage " + std::to_string(round)))
            break;
    }
}

// Longer than the pieces the NUL is looked for in, so that blocks meet the look-ahead limit.
TEST(FastXmlDifferential, LongTextsEndingAnywhere)
{
    std::mt19937 random(5);
    const std::string text = AttributeHeavyText(random, 70000);
    for (size_t n = text.size() - 200; n <= text.size(); ++n)
        if (!ExpectSame(text.substr(0, n), "long prefix " + std::to_string(n)))
            break;
    for (size_t n = 16384 - 150; n <= 16384 + 150; ++n)
        if (!ExpectSame(text.substr(0, n), "piece prefix " + std::to_string(n)))
            break;
}

TEST(FastXmlDifferential, AbortAtEveryCall)
{
    std::mt19937 random(77);
    const std::string text = AttributeHeavyText(random, 1500);
    const Result whole = ScanPlainly(text);
    int calls = 0;
    for (size_t at = whole.calls.find("; "); at != std::string::npos; at = whole.calls.find("; ", at + 1))
        ++calls;
    for (int abortAt = 1; abortAt <= calls; ++abortAt)
        EXPECT_EQ(ScanWithScanner(text, abortAt), ScanPlainly(text, abortAt)) << "abort at " << abortAt;
}

// A text whose NUL is the last byte before an unreadable page: the scan must read nothing
// past it, whatever its blocks.
TEST(FastXmlDifferential, TextEndingAtAnUnreadablePage)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char* const base = static_cast<char*>(mapped);
    ASSERT_EQ(mprotect(base + 2 * page, page, PROT_NONE), 0);
    std::mt19937 random(8);
    const std::string text = AttributeHeavyText(random, 2 * page + 1000);
    for (size_t n = 2 * page - 400; n <= 2 * page; ++n) {
        const std::string prefix = text.substr(0, n - 1);
        char* const start = base + 2 * page - n;
        std::memcpy(start, prefix.c_str(), n);  // the prefix and its NUL, which ends the page
        Transcript transcript;
        Core::MyFastXml scanner;
        Result r;
        r.ok = scanner.ProcessXml(start, prefix.size(), &transcript);
        const char* error = scanner.GetError(r.line);
        r.error = error ? error : "";
        r.calls = transcript.text;
        r.bytes.assign(start, n);
        const Result plain = ScanPlainly(prefix);
        EXPECT_EQ(r, plain) << "length " << prefix.size();
        if (r != plain)
            break;
    }
    munmap(mapped, 3 * page);
}

} // namespace
