#include "Vellamorph-Core/Core/System/MyFastXml.h"

#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-Core/Core/System/XmlCallText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace Vellamorph;

namespace {

const char* const kNoStart = "Expected the start of an element '<' at this location.";
const char* const kData = "Data portion of an element wasn't terminated properly";
const char* const kTooMany = "encountered too many attributes";
const char* const kOpenQuote = "Expected quote to begin attribute";
const char* const kCloseQuote = "Failed to find closing quote for attribute";
const char* const kCloseChar = "Expected an element close character immediately after the '/' or '?' character.";
const char* const kAborted = "User aborted the parsing process";

// A heap copy of exactly the text and its NUL, so that AddressSanitizer sees any read past it.
struct Buffer {
    explicit Buffer(const std::string& text) : size(text.size() + 1), bytes(new char[text.size() + 1])
    {
        std::memcpy(bytes.get(), text.c_str(), size);
    }
    char* data() const { return bytes.get(); }
    bool Holds(const char* s) const { return s >= bytes.get() && s + std::strlen(s) < bytes.get() + size; }

    size_t size;
    std::unique_ptr<char[]> bytes;
};

// Writes every call as a line of a transcript: "E:name,attr=value 'data'@line" or "C".
class Recorder : public Core::FastXmlInterface {
public:
    bool ProcessElement(const char* name, int32_t count, const char** attributes, const char* data,
                        int32_t line) override
    {
        const std::string call = TestSupport::XmlElementCall(name, count, attributes, data, line);
        Add(call);
        if (buffer) {
            pointersInside = pointersInside && buffer->Holds(name) && (!data || buffer->Holds(data));
            for (int32_t i = 0; i < count; ++i)
                pointersInside = pointersInside && buffer->Holds(attributes[i]);
        }
        lastCount = count;
        return Answer();
    }
    bool ProcessClose() override
    {
        Add("C");
        return Answer();
    }

    std::string transcript;
    int calls = 0;
    int abortAt = -1;  // the call (counted from 0) that answers false
    const Buffer* buffer = nullptr;
    bool pointersInside = true;
    int32_t lastCount = -1;

private:
    void Add(const std::string& call)
    {
        transcript += transcript.empty() ? call : "; " + call;
        ++calls;
    }
    bool Answer() const { return calls - 1 != abortAt; }
};

struct Outcome {
    bool ok;
    std::string transcript;
    std::string error;  // empty when GetError gives null
    int32_t line;
};

Outcome Scan(const std::string& text, Recorder& recorder)
{
    Buffer buffer(text);
    recorder.buffer = &buffer;
    std::unique_ptr<Core::FastXml, void (*)(Core::FastXml*)> parser(Core::CreateFastXml(), Core::ReleaseFastXml);
    Outcome outcome;
    outcome.ok = parser->ProcessXml(buffer.data(), text.size(), &recorder);
    const char* error = parser->GetError(outcome.line);
    outcome.error = error ? error : "";
    outcome.transcript = recorder.transcript;
    recorder.buffer = nullptr;
    return outcome;
}

struct ScanCase {
    const char* name;
    std::string text;
    bool ok;
    std::string transcript;
    const char* error;
};

void PrintTo(const ScanCase& c, std::ostream* out)
{
    *out << c.name;
}

class FastXmlScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(FastXmlScan, ReportsCallsAndResult)
{
    const ScanCase& c = GetParam();
    Recorder recorder;
    const Outcome outcome = Scan(c.text, recorder);
    EXPECT_EQ(outcome.ok, c.ok);
    EXPECT_EQ(outcome.transcript, c.transcript);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_TRUE(recorder.pointersInside);
}

const std::string kPadding(4, ' ');

INSTANTIATE_TEST_SUITE_P(
    Texts, FastXmlScan,
    ::testing::Values(
        // Starts and ends of the text.
        ScanCase{"Empty", "", false, "", kNoStart},
        ScanCase{"LoneLessThan", "<", true, "", ""},
        ScanCase{"LeadingBlank", " <a/>", false, "", kNoStart},
        ScanCase{"LeadingByteOrderMark", "\xEF\xBB\xBF<a/>", false, "", kNoStart},
        ScanCase{"LeadingNewline", "\r\n<a/>", false, "", kNoStart},
        // Empty-element tags.
        ScanCase{"EmptySlash", "<a/>", true, "E:a@1; C", ""},
        ScanCase{"EmptyBlankSlash", "<a />", true, "E:a@1; C", ""},
        ScanCase{"EmptyQuestion", "<a?>", true, "E:a@1; C", ""},
        ScanCase{"EmptyWithAttribute", "<a b=\"1\"/>", true, "E:a,b=1@1; C", ""},
        ScanCase{"EmptyWithAttributeQuestion", "<a b=\"1\"?>", true, "E:a,b=1@1; C", ""},
        ScanCase{"EmptyNameTag", "<></>", true, "E:@1; C", ""},
        // Element text.
        ScanCase{"LeadingBlanksDropped", "<a>  Hello</a>", true, "E:a 'Hello'@1; C", ""},
        ScanCase{"CrLfAndIndentFolded", "<a>Hello\r\n  world</a>", true, "E:a 'Hello world'@2; C", ""},
        ScanCase{"TrailingNewlineKeepsOneSpace", "<a>x\n</a>", true, "E:a 'x '@1; C", ""},
        ScanCase{"EmptyData", "<a></a>", true, "E:a@1; C", ""},
        ScanCase{"NewlineOnlyData", "<a>\n</a>", true, "E:a@1; C", ""},
        ScanCase{"CrLfOnlyDataCountsLine", "<a>\r\n</a>", true, "E:a@2; C", ""},
        ScanCase{"TabsAndSingleBlanksKept", "<a>x\t y  z</a>", true, "E:a 'x\t y  z'@1; C", ""},
        ScanCase{"NewlineRunCountsEveryCr", "<a>a\r\r\n\t\r\nb</a>", true, "E:a 'a b'@4; C", ""},
        ScanCase{"ReferencesNotDecoded", "<a>&lt;&amp;</a>", true, "E:a '&lt;&amp;'@1; C", ""},
        ScanCase{"DataThenChild", "<a>x<b/></a>", true, "E:a 'x'@1; E:b@1; C; C", ""},
        // Tags are not matched and end tags are not read.
        ScanCase{"EndTagNameIgnored", "<a></b>", true, "E:a@1; C", ""},
        ScanCase{"LoneEndTag", "</x>", true, "C", ""},
        ScanCase{"EndTagUnclosedAtEnd", "<a>x</a", true, "E:a 'x'@1; C", ""},
        ScanCase{"StrayEndTagUnclosedAtEnd", "<a/></a", true, "E:a@1; C; C", ""},
        ScanCase{"Declaration", "<?xml version=\"1.0\"?>\r\n<a/>", true, "C; E:a@2; C", ""},
        ScanCase{"NestedEmptyElementWithCrLf", "<a x=\"1\">\r\n<b y=\"2\" z=\"3\"/>\r\n</a>", true,
                 "E:a,x=1@2; E:b,y=2,z=3@2; C; C", ""},
        ScanCase{"NestedWithIndent", "<a>\r\n\t<b>\r\n\t\t<c/>\r\n\t</b>\r\n</a>\r\n", true,
                 "E:a@2; E:b@3; E:c@3; C; C; C", ""},
        ScanCase{"LfOnlyStaysOnLineOne", "<a>\n<b>\n</b>\n</a>\n", true, "E:a@1; E:b@1; C; C", ""},
        ScanCase{"TextAfterEndTagIsAName", "<a/>text<b/>", true, "E:a@1; C; E:text<b@1; C", ""},
        // Attributes.
        ScanCase{"NameWithoutValueTakesNextValue", "<a b c=\"1\"></a>", true, "E:a,b=1@1; C", ""},
        ScanCase{"SingleQuotes", "<a b='1'>", false, "", kOpenQuote},
        ScanCase{"BlanksAroundEquals", "<a b = \"1\"\tc=\r\n\"2\"></a>", true, "E:a,b=1,c=2@2; C", ""},
        ScanCase{"GreaterThanInValue", "<a b=\"x>y\"></a>", true, "E:a,b=x>y@1; C", ""},
        ScanCase{"ReferenceInValue", "<a b=\"&lt;\"></a>", true, "E:a,b=&lt;@1; C", ""},
        ScanCase{"NewlineInValueNotCounted", "<a b=\"1\r\n2\"/>", true, "E:a,b=1\r\n2@1; C", ""},
        ScanCase{"NoBlankBetweenAttributes", "<a b=\"1\"c=\"2\"/>", true, "E:a,b=1,c=2@1; C", ""},
        ScanCase{"EmptyAttributeName", "<a =\"1\"/>", true, "E:a,=1@1; C", ""},
        ScanCase{"EmptyValue", "<a b=\"\"/>", true, "E:a,b=@1; C", ""},
        ScanCase{"NewlineDoesNotEndName", "<a\nb=\"1\">x</a>", true, "E:a\nb=\"1\" 'x'@1; C", ""},
        ScanCase{"CommentIsATag", "<!-- note --><a b=\"1\"/>", true, "E:!--,note=1@1; C", ""},
        ScanCase{"CommentWithoutEqualsEndsScan", "<!-- note -->\r\n<a/>", true, "", ""},
        ScanCase{"GreaterThanDoesNotEndAttributeName", "<a b>x</a>", true, "", ""},
        ScanCase{"Utf8Bytes", "<caf\xC3\xA9 n\xC3\xA9=\"\xE2\x82\xAC\">\xC3\xA9t\xC3\xA9</caf\xC3\xA9>", true,
                 "E:caf\xC3\xA9,n\xC3\xA9=\xE2\x82\xAC '\xC3\xA9t\xC3\xA9'@1; C", ""},
        ScanCase{"LongRunsAcrossBlocks",
                 "<a" + std::string(40, ' ') + "k=\"" + std::string(37, 'v') + "\">" + std::string(21, 'x') + "\r\n" +
                     std::string(35, '\t') + std::string(18, 'y') + "</a>",
                 true,
                 "E:a,k=" + std::string(37, 'v') + " '" + std::string(21, 'x') + " " + std::string(18, 'y') + "'@2; C",
                 ""},
        ScanCase{"LongBlankRunCountsEveryCr",
                 "<a>" + std::string(33, ' ') + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n" +
                     std::string(20, '\t') + "<b/></a>",
                 true, "E:a@18; E:b@18; C; C", ""},
        ScanCase{"ControlBytesAreOrdinary", "<a>\f\v\x01</a>", true, "E:a '\f\v\x01'@1; C", ""},
        // Malformed tags.
        ScanCase{"SlashNotFollowedByClose", "<a b=\"1\"/x>", false, "", kCloseChar},
        ScanCase{"QuestionNotFollowedByClose", "<a b=\"1\"? >", false, "", kCloseChar},
        ScanCase{"ValueUnterminated", "<a b=\"1>text</a>", false, "", kCloseQuote},
        ScanCase{"ValueWithoutQuote", "<a b=1>", false, "", kOpenQuote},
        ScanCase{"BlankThenEndAfterEquals", "<a b= ", false, "", kOpenQuote},
        ScanCase{"DataUnterminated", "<a>text", false, "", kData},
        ScanCase{"StartTagLast", "<a>", false, "", kData},
        ScanCase{"StartTagWithAttributeThenBlanks", "<a b=\"1\">" + kPadding + "\r\n", false, "", kData},
        ScanCase{"DataUnterminatedAfterChildren", "<r><a/><b>text", false, "E:r@1; E:a@1; C", kData},
        // Texts that end inside a tag end the scan without a callback for it.
        ScanCase{"EndsInName", "<a/><bcd", true, "E:a@1; C", ""},
        ScanCase{"EndsAfterNameBlank", "<a ", true, "", ""},
        ScanCase{"EndsInAttributeName", "<a bc", true, "", ""},
        ScanCase{"EndsAfterAttributeNameBlank", "<a b ", true, "", ""},
        ScanCase{"EndsAfterEquals", "<a b=", true, "", ""},
        ScanCase{"EndsAfterBlankAndEquals", "<a b =", true, "", ""},
        ScanCase{"EndsAfterClosingQuote", "<a b=\"1\"", true, "", ""},
        ScanCase{"EndsAfterSlash", "<a b=\"1\" /", false, "", kCloseChar},
        ScanCase{"EndsAfterEmptyElement", "<a><b/>", true, "E:a@1; E:b@1; C", ""}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(FastXml, ErrorGivesLineOnceThenNull)
{
    Recorder recorder;
    Buffer buffer("<r>\r\n\t<a b='1'/>\r\n</r>");
    Core::FastXml* parser = Core::CreateFastXml();
    EXPECT_FALSE(parser->ProcessXml(buffer.data(), buffer.size - 1, &recorder));
    int32_t line = 0;
    EXPECT_STREQ(parser->GetError(line), kOpenQuote);
    EXPECT_EQ(line, 2);
    line = 0;
    EXPECT_EQ(parser->GetError(line), nullptr);
    EXPECT_EQ(line, 2);
    Core::ReleaseFastXml(parser);
    Core::ReleaseFastXml(nullptr);
}

TEST(FastXml, ParserRunsAgainWithFreshLineAndMessage)
{
    Core::FastXml* parser = Core::CreateFastXml();
    Recorder first;
    Buffer bad("<a>\r\n\r\ntext");
    EXPECT_FALSE(parser->ProcessXml(bad.data(), 0, &first));
    Recorder second;
    Buffer good("<a/>");
    EXPECT_TRUE(parser->ProcessXml(good.data(), 0, &second));
    int32_t line = 0;
    EXPECT_EQ(parser->GetError(line), nullptr);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(second.transcript, "E:a@1; C");
    Core::ReleaseFastXml(parser);
}

TEST(FastXml, NullTextOrCallbackFailsWithoutScanning)
{
    TestSupport::LogCapture log;
    Core::MyFastXml parser;
    Recorder recorder;
    int32_t line = 0;
    EXPECT_FALSE(parser.ProcessXml(nullptr, 0, &recorder));
    EXPECT_STREQ(parser.GetError(line), kNoStart);
    Buffer buffer("<a/>");
    EXPECT_FALSE(parser.ProcessXml(buffer.data(), 0, nullptr));
    EXPECT_EQ(parser.GetError(line), nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].message, "MyFastXml.ProcessXml: no callback");
    EXPECT_EQ(std::string(buffer.data(), buffer.size - 1), "<a/>");
}

TEST(FastXml, WritesNulsAndCompactsDataInPlace)
{
    Buffer buffer("<a b=\"1\">x\r\n  y</a>");
    Recorder recorder;
    Core::MyFastXml parser;
    EXPECT_TRUE(parser.ProcessXml(buffer.data(), 0, &recorder));
    const char expected[] = "<a\0b\0\"1\0>x y\0 y</a>";
    EXPECT_EQ(std::string(buffer.data(), buffer.size), std::string(expected, sizeof expected));
}

TEST(FastXml, NamesValuesAndDataPointIntoTheBuffer)
{
    struct Pointers : Core::FastXmlInterface {
        bool ProcessElement(const char* n, int32_t, const char** a, const char* d, int32_t) override
        {
            name = n;
            attribute = a[0];
            value = a[1];
            data = d;
            return true;
        }
        bool ProcessClose() override { return true; }
        const char* name = nullptr;
        const char* attribute = nullptr;
        const char* value = nullptr;
        const char* data = nullptr;
    } pointers;
    Buffer buffer("<ab cd=\"ef\">gh</ab>");
    Core::MyFastXml parser;
    ASSERT_TRUE(parser.ProcessXml(buffer.data(), 0, &pointers));
    EXPECT_EQ(pointers.name, buffer.data() + 1);
    EXPECT_EQ(pointers.attribute, buffer.data() + 4);
    EXPECT_EQ(pointers.value, buffer.data() + 8);
    EXPECT_EQ(pointers.data, buffer.data() + 12);
}

std::string TagWithAttributes(int n)
{
    std::string text = "<a";
    for (int i = 0; i < n; ++i)
        text += " k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return text + "/>";
}

TEST(FastXml, AcceptsMaximumAttributeCount)
{
    Recorder recorder;
    const Outcome outcome = Scan(TagWithAttributes(Core::MyFastXml::kMaxAttributes), recorder);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(recorder.lastCount, 2 * Core::MyFastXml::kMaxAttributes);
    EXPECT_TRUE(outcome.transcript.ends_with(",k1022=1022,k1023=1023@1; C"));
}

TEST(FastXml, RejectsOneAttributeMore)
{
    Recorder recorder;
    const Outcome outcome = Scan(TagWithAttributes(Core::MyFastXml::kMaxAttributes + 1), recorder);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, kTooMany);
    EXPECT_EQ(outcome.transcript, "");
}

// Attribute names and values of every length around a 16-byte load, with and without blanks
// about the '=', each followed by a second attribute and a later tag.
struct AttributeShape {
    size_t nameLength;
    size_t valueLength;
    const char* equals;
};

class FastXmlAttributeShape : public ::testing::TestWithParam<AttributeShape> {};

TEST_P(FastXmlAttributeShape, NameAndValueAreCut)
{
    const AttributeShape& shape = GetParam();
    const std::string name(shape.nameLength, 'n');
    std::string value;
    for (size_t i = 0; i < shape.valueLength; ++i)
        value += static_cast<char>('a' + i % 26);
    const std::string text = "<r " + name + shape.equals + "\"" + value + "\" z=\"1\"/>\r\n<t a=\"12345678901234567\"/>";
    Recorder recorder;
    const Outcome outcome = Scan(text, recorder);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.transcript, "E:r," + name + "=" + value + ",z=1@1; C; E:t,a=12345678901234567@2; C");
}

std::vector<AttributeShape> AttributeShapes()
{
    std::vector<AttributeShape> shapes;
    for (size_t n = 1; n <= 17; ++n)
        for (size_t v = 0; v <= 17; ++v)
            for (const char* equals : {"=", " =", "= ", "\t=\t"})
                shapes.push_back({n, v, equals});
    return shapes;
}

INSTANTIATE_TEST_SUITE_P(Lengths, FastXmlAttributeShape, ::testing::ValuesIn(AttributeShapes()),
                         [](const ::testing::TestParamInfo<AttributeShape>& info) {
                             const std::string equals = info.param.equals;
                             return "Name" + std::to_string(info.param.nameLength) + "Value" +
                                    std::to_string(info.param.valueLength) +
                                    (equals == "=" ? "" : equals == " =" ? "BlankBefore" : equals == "= " ? "BlankAfter" : "Tabs");
                         });

// Texts longer than the piece the NUL is looked for in at a time (16 KiB): the scan sees every
// tag up to the NUL wherever it falls, and nothing after it.
std::string ManyTags(int tags, std::string& transcript)
{
    // The root is reported at the line of the tag after it.
    std::string text = "<r>";
    transcript = "E:r@2";
    for (int i = 0; i < tags; ++i) {
        text += "\r\n\t<k v=\"" + std::to_string(i) + "\"/>";
        transcript += "; E:k,v=" + std::to_string(i) + "@" + std::to_string(i + 2) + "; C";
    }
    return text;
}

class FastXmlLongText : public ::testing::TestWithParam<int> {};

TEST_P(FastXmlLongText, EndsAtTheNulWhereverItFalls)
{
    std::string expected;
    std::string text = ManyTags(8000, expected);
    // Cut the text at the given distance from a piece boundary; a NUL there ends it early.
    const size_t cut = static_cast<size_t>(3 * 16384 + GetParam());
    const size_t lastTagEnd = text.rfind("/>", cut - 2) + 2;
    const int tagsBefore = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(lastTagEnd), 'k'));
    std::string prefixTranscript;
    ManyTags(tagsBefore, prefixTranscript);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    buffer[lastTagEnd] = 0;
    Recorder recorder;
    Core::MyFastXml parser;
    EXPECT_TRUE(parser.ProcessXml(buffer.data(), text.size(), &recorder));
    EXPECT_EQ(recorder.transcript, prefixTranscript);

    // Without the early NUL every tag is seen.
    Recorder whole;
    EXPECT_TRUE(Scan(text, whole).ok);
    EXPECT_EQ(whole.transcript, expected);
}

INSTANTIATE_TEST_SUITE_P(AroundPieces, FastXmlLongText, ::testing::Values(-17, -16, -1, 0, 1, 15, 16, 17, 40),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return (info.param < 0 ? "Minus" : "Plus") + std::to_string(std::abs(info.param));
                         });

TEST(FastXml, WhitespaceRunAcrossPiecesCountsItsLines)
{
    // A run of blank lines longer than a piece, between two tags.
    std::string run;
    for (int i = 0; i < 5000; ++i)
        run += "\r\n\t\t";
    Recorder recorder;
    const Outcome outcome = Scan("<r>" + run + "<k v=\"1\"/>" + run + "</r>", recorder);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.transcript, "E:r@5001; E:k,v=1@5001; C; C");
    EXPECT_EQ(outcome.line, 10001);
}

// Every place that raises a callback: start tag with data and its end tag, start tag without
// data, empty tag by its name, empty tag after attributes, a separate end tag.
const char* const kEveryCallSite = "<?xml?><r><a k=\"1\">x</a><b/><c k=\"2\"/></r>";
const char* const kEveryCallSiteTranscript = "C; E:r@1; E:a,k=1 'x'@1; C; E:b@1; C; E:c,k=2@1; C; C";

class FastXmlAbort : public ::testing::TestWithParam<int> {};

TEST_P(FastXmlAbort, FalseFromCallbackStopsTheScan)
{
    Recorder recorder;
    recorder.abortAt = GetParam();
    const Outcome outcome = Scan(kEveryCallSite, recorder);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, kAborted);
    EXPECT_EQ(recorder.calls, GetParam() + 1);
    EXPECT_EQ(std::string(kEveryCallSiteTranscript).substr(0, outcome.transcript.size()), outcome.transcript);
}

INSTANTIATE_TEST_SUITE_P(CallSites, FastXmlAbort, ::testing::Range(0, 9),
                         [](const ::testing::TestParamInfo<int>& info) { return "Call" + std::to_string(info.param); });

TEST(FastXml, EveryCallSiteTranscript)
{
    Recorder recorder;
    const Outcome outcome = Scan(kEveryCallSite, recorder);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.transcript, kEveryCallSiteTranscript);
    EXPECT_EQ(recorder.calls, 9);
}

// --- Corpus of bad inputs: truncations, mutations and garbage. Every run must end in true or
// in one of the fixed messages, with every reported string inside the buffer; AddressSanitizer
// builds check that nothing past the NUL is read.

const char* const kProjectSample =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<Vellamorph version=\"1\">\r\n"
    "\t<Scene name=\"Main\" guid=\"{A1}\">\r\n"
    "\t\t<Layer name=\"L&amp;1\" duration=\"10.0\">\r\n"
    "\t\t\t<Effect class=\"Camera\" guid=\"{B2}\">\r\n"
    "\t\t\t\t<PropertyManager>\r\n"
    "\t\t\t\t\t<GRP name=\"Attributes\">\r\n"
    "\t\t\t\t\t\t<PRP name=\"fov\" value=\"45\"/>\r\n"
    "\t\t\t\t\t\t<PRP name=\"pos\" value=\"0,0,-5\">\r\n"
    "\t\t\t\t\t\t\t<Keyframe time=\"0\" value=\"1\" interp=\"2\"/>\r\n"
    "\t\t\t\t\t\t</PRP>\r\n"
    "\t\t\t\t\t\t<PRP name=\"title\">caf\xC3\xA9\r\n\t\t\t\t\t\tline</PRP>\r\n"
    "\t\t\t\t\t</GRP>\r\n"
    "\t\t\t\t</PropertyManager>\r\n"
    "\t\t\t</Effect>\r\n"
    "\t\t</Layer>\r\n"
    "\t</Scene>\r\n"
    "</Vellamorph>\r\n";

void ExpectSoundOutcome(const std::string& text, const std::string& label)
{
    static const std::set<std::string> kMessages = {kNoStart,   kData,      kTooMany, kOpenQuote,
                                                    kCloseQuote, kCloseChar, kAborted};
    Recorder recorder;
    const Outcome outcome = Scan(text, recorder);
    if (outcome.ok)
        EXPECT_EQ(outcome.error, "") << label;
    else
        EXPECT_EQ(kMessages.count(outcome.error), 1u) << label << ": " << outcome.error;
    EXPECT_TRUE(recorder.pointersInside) << label;
    EXPECT_GE(outcome.line, 1) << label;
    EXPECT_LE(outcome.line, static_cast<int32_t>(text.size()) + 1) << label;
}

TEST(FastXmlCorpus, SampleScansCompletely)
{
    Recorder recorder;
    const Outcome outcome = Scan(kProjectSample, recorder);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.line, 20);
    EXPECT_NE(outcome.transcript.find("E:PRP,name=title 'caf\xC3\xA9 line'@13"), std::string::npos)
        << outcome.transcript;
    EXPECT_NE(outcome.transcript.find("E:Keyframe,time=0,value=1,interp=2@10; C"), std::string::npos);
}

TEST(FastXmlCorpus, EveryTruncation)
{
    const std::string sample = kProjectSample;
    for (size_t n = 0; n <= sample.size(); ++n)
        ExpectSoundOutcome(sample.substr(0, n), "prefix " + std::to_string(n));
}

TEST(FastXmlCorpus, EveryTruncationOfLongRuns)
{
    // Runs longer than a scanning block, ending at every distance from the end of the text.
    const std::string sample = "<r" + std::string(20, ' ') + "name" + std::string(19, '\t') + "=" +
                               std::string(17, ' ') + "\"" + std::string(33, 'v') + "\">" + std::string(18, 'd') +
                               "\r\n" + std::string(40, '\t') + std::string(17, 'e') + "<" + std::string(19, 'n') +
                               std::string(16, ' ') + "/></" + std::string(25, 'r') + ">" + std::string(34, '\n');
    for (size_t n = 0; n <= sample.size(); ++n)
        ExpectSoundOutcome(sample.substr(0, n), "prefix " + std::to_string(n));
}

TEST(FastXmlCorpus, TruncatedInsideDataFails)
{
    const std::string sample = kProjectSample;
    const size_t cut = sample.find("caf") + 2;
    Recorder recorder;
    const Outcome outcome = Scan(sample.substr(0, cut), recorder);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, kData);
    EXPECT_EQ(outcome.line, 12);
}

TEST(FastXmlCorpus, Mutations)
{
    const std::string sample = kProjectSample;
    const char syntax[] = {'<', '>', '/', '?', '"', '\'', '=', ' ', '\t', '\r', '\n', '!', '\xFE', '\x80'};
    std::mt19937 random(20261217);
    for (int round = 0; round < 3000; ++round) {
        std::string text = sample;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % text.size();
            const uint32_t pick = random();
            char c = (pick & 1) ? syntax[(pick >> 1) % sizeof syntax] : static_cast<char>(1 + (pick >> 1) % 255);
            switch ((pick >> 16) % 3) {
            case 0: text[at] = c; break;
            case 1: text.insert(at, 1, c); break;
            default: text.erase(at, 1); break;
            }
        }
        if ((round & 7) == 0)
            text.resize(random() % (text.size() + 1));
        ExpectSoundOutcome(text, "mutation " + std::to_string(round));
    }
}

TEST(FastXmlCorpus, Garbage)
{
    const char alphabet[] = "<<>>//??\"\"==  \t\r\nab\xFF";
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text = "<";
        const size_t length = random() % 64;
        for (size_t i = 0; i < length; ++i)
            text += (round & 1) ? alphabet[random() % (sizeof alphabet - 1)] : static_cast<char>(1 + random() % 255);
        ExpectSoundOutcome(text, "garbage " + std::to_string(round));
    }
}

TEST(FastXmlCorpus, NulInsideTextEndsIt)
{
    // The NUL, not the length, ends the text: what follows it is never looked at.
    const std::string text("<a b=\"1\"/>\0<c/>", 15);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    Recorder recorder;
    Core::MyFastXml parser;
    EXPECT_TRUE(parser.ProcessXml(buffer.data(), text.size(), &recorder));
    EXPECT_EQ(recorder.transcript, "E:a,b=1@1; C");
}

} // namespace
