#include "Vellamorph-Core/Core/System/PipelinedFastXml.h"

#include "Vellamorph-Core/Core/System/MyFastXml.h"
#include "tests/Vellamorph-Core/Core/System/XmlCallText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Vellamorph;

namespace {

// Writes every call as one line of a transcript, with the bytes decoded ahead for it, and
// answers false at call abortAt. Decoding ahead copies the element's name length and its
// first attribute value, and notes the thread it ran on.
class Transcriber : public Core::FastXmlInterface {
public:
    bool ProcessElement(const char* name, int32_t count, const char** attributes, const char* data,
                        int32_t line) override
    {
        const std::string call = TestSupport::XmlElementCall(name, count, attributes, data, line);
        if (decoded) {
            uint32_t length = 0;
            std::memcpy(&length, decoded, sizeof length);
            const char* first = static_cast<const char*>(decoded) + sizeof length;
            decodedMatches = decodedMatches && length == std::strlen(name) &&
                             std::string(first) == (count >= 2 ? attributes[1] : "");
            ++decodedElements;
        }
        decoded = nullptr;
        return Add(call);
    }
    bool ProcessClose() override { return Add("C"); }
    uint32_t DecodeAhead(const char* name, int32_t count, const char** attributes, void* out,
                         uint32_t room) const override
    {
        if (!decodeAhead)
            return 0;
        decodedOnOtherThread = std::this_thread::get_id() != owner;
        const auto length = static_cast<uint32_t>(std::strlen(name));
        const char* first = count >= 2 ? attributes[1] : "";
        const uint32_t bytes = static_cast<uint32_t>(sizeof length + std::strlen(first) + 1);
        if (bytes > room)
            return 0;
        std::memcpy(out, &length, sizeof length);
        std::memcpy(static_cast<char*>(out) + sizeof length, first, bytes - sizeof length);
        return bytes;
    }
    void SetDecodedAhead(const void* bytes) override
    {
        decoded = bytes;
        ++decodedCalls;
    }

    std::string transcript;
    int calls = 0;
    int abortAt = -1;
    bool decodeAhead = false;
    const void* decoded = nullptr;
    int decodedCalls = 0;
    int decodedElements = 0;
    bool decodedMatches = true;
    mutable bool decodedOnOtherThread = false;
    std::thread::id owner = std::this_thread::get_id();

private:
    bool Add(const std::string& call)
    {
        transcript += call;
        transcript += '\n';
        return calls++ != abortAt;
    }
};

struct Outcome {
    bool ok;
    std::string transcript;
    std::string error;
    int32_t line;
    int calls;
};

Outcome Run(Core::FastXml& parser, const std::string& text, Transcriber& client)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.resize(text.size() + 16, 0);
    Outcome outcome;
    outcome.ok = parser.ProcessXml(buffer.data(), text.size(), &client);
    const char* error = parser.GetError(outcome.line);
    outcome.error = error ? error : "";
    outcome.transcript = client.transcript;
    outcome.calls = client.calls;
    return outcome;
}

// The same text through the scanner alone and through the pipeline (always threaded).
void ExpectSameAsScanner(const std::string& text, int abortAt, const std::string& label)
{
    Core::MyFastXml alone;
    Transcriber expected;
    expected.abortAt = abortAt;
    const Outcome a = Run(alone, text, expected);
    Core::PipelinedFastXml pipelined(0);
    Transcriber actual;
    actual.abortAt = abortAt;
    const Outcome b = Run(pipelined, text, actual);
    EXPECT_EQ(b.ok, a.ok) << label;
    EXPECT_EQ(b.error, a.error) << label;
    if (!a.ok) {
        EXPECT_EQ(b.line, a.line) << label;
    }
    EXPECT_EQ(b.calls, a.calls) << label;
    EXPECT_EQ(b.transcript, a.transcript) << label;
}

const char* const kSample =
    "<?xml version=\"1.0\"?>\r\n"
    "<Vellamorph version=\"1\">\r\n"
    "\t<Scene name=\"Main\">\r\n"
    "\t\t<Layer name=\"L1\">\r\n"
    "\t\t\t<Effect classId=\"{B2}\" guid=\"{C3}\">\r\n"
    "\t\t\t\t<PRP name=\"pos\" value=\"0,0,-5\">\r\n"
    "\t\t\t\t\t<Key time=\"0\" value=\"1\" interp=\"2\"/>\r\n"
    "\t\t\t\t</PRP>\r\n"
    "\t\t\t\t<PRP name=\"title\">caf\xC3\xA9\r\n\t\t\t\tline</PRP>\r\n"
    "\t\t\t</Effect>\r\n"
    "\t\t</Layer>\r\n"
    "\t</Scene>\r\n"
    "</Vellamorph>\r\n";

// Enough elements for many blocks, so the scanner waits for the replay more than once.
std::string LargeText(int elements)
{
    std::string text = "<root>\r\n";
    for (int i = 0; i < elements; ++i) {
        text += "\t<Key time=\"" + std::to_string(i) + "\" value=\"" + std::to_string(i * 3) + ".5\"/>\r\n";
        if (i % 100 == 0)
            text += "\t<Text n=\"" + std::to_string(i) + "\">line " + std::to_string(i) + "\r\n\tnext</Text>\r\n";
    }
    return text + "</root>\r\n";
}

TEST(PipelinedFastXml, SampleGivesTheScannersCalls)
{
    ExpectSameAsScanner(kSample, -1, "sample");
}

TEST(PipelinedFastXml, EveryTruncationEndsAsTheScannerEnds)
{
    const std::string sample = kSample;
    for (size_t n = 0; n <= sample.size(); ++n)
        ExpectSameAsScanner(sample.substr(0, n), -1, "prefix " + std::to_string(n));
}

TEST(PipelinedFastXml, MutationsEndAsTheScannerEnds)
{
    const std::string sample = kSample;
    const char syntax[] = {'<', '>', '/', '?', '"', '=', ' ', '\t', '\r', '\n', '\xFE'};
    std::mt19937 random(20261218);
    for (int round = 0; round < 400; ++round) {
        std::string text = sample;
        for (int e = 0; e < 3; ++e) {
            const size_t at = random() % text.size();
            const uint32_t pick = random();
            const char c = syntax[pick % sizeof syntax];
            if (pick & 0x100)
                text[at] = c;
            else
                text.insert(at, 1, c);
        }
        ExpectSameAsScanner(text, -1, "mutation " + std::to_string(round));
    }
}

TEST(PipelinedFastXml, ManyBlocksArriveInOrder)
{
    ExpectSameAsScanner(LargeText(40000), -1, "large");
}

TEST(PipelinedFastXml, LargeTruncatedTextFailsAtTheScannersLine)
{
    std::string text = LargeText(20000);
    text.resize(text.find("<Text n=\"15000\">") + 20);
    ExpectSameAsScanner(text, -1, "truncated in data");
}

class PipelinedFastXmlAbort : public ::testing::TestWithParam<int> {};

TEST_P(PipelinedFastXmlAbort, FalseStopsTheCallsWhereTheScannerStops)
{
    // Early, on a block boundary, deep into the text, and on the last call.
    ExpectSameAsScanner(LargeText(30000), GetParam(), "abort at " + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Calls, PipelinedFastXmlAbort, ::testing::Values(0, 1, 2047, 2048, 2049, 41234, 60603),
                         [](const ::testing::TestParamInfo<int>& info) { return "Call" + std::to_string(info.param); });

TEST(PipelinedFastXml, DecodedBytesReachTheirElement)
{
    const std::string text = LargeText(10000);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.resize(text.size() + 16, 0);
    Core::PipelinedFastXml parser(0);
    Transcriber client;
    client.decodeAhead = true;
    ASSERT_TRUE(parser.ProcessXml(buffer.data(), text.size(), &client));
    EXPECT_TRUE(client.decodedMatches);
    EXPECT_TRUE(client.decodedOnOtherThread);
    // Every start tag: the root, 10,000 keys and 100 texts.
    EXPECT_EQ(client.decodedElements, 10101);
    EXPECT_EQ(client.decodedCalls, 10101);
}

TEST(PipelinedFastXml, ShortTextIsScannedOnTheCallingThread)
{
    const std::string text = kSample;
    std::vector<char> buffer(text.begin(), text.end());
    buffer.resize(text.size() + 16, 0);
    Core::PipelinedFastXml parser;  // default threshold: far above this text
    Transcriber client;
    client.decodeAhead = true;
    ASSERT_TRUE(parser.ProcessXml(buffer.data(), text.size(), &client));
    EXPECT_EQ(client.decodedCalls, 0);
    EXPECT_FALSE(client.decodedOnOtherThread);
    EXPECT_NE(client.transcript.find("E:Key,time=0,value=1,interp=2@7\nC\n"), std::string::npos) << client.transcript;
}

TEST(PipelinedFastXml, ErrorIsGivenOnceThenNull)
{
    std::string text = LargeText(5000);
    text.insert(text.find("<Key time=\"4000\"") + 10, "=");
    std::vector<char> buffer(text.begin(), text.end());
    buffer.resize(text.size() + 16, 0);
    Core::PipelinedFastXml parser(0);
    Transcriber client;
    EXPECT_FALSE(parser.ProcessXml(buffer.data(), text.size(), &client));
    int32_t line = 0;
    EXPECT_STREQ(parser.GetError(line), "Expected quote to begin attribute");
    EXPECT_EQ(line, 4082);
    EXPECT_EQ(parser.GetError(line), nullptr);
}

} // namespace
