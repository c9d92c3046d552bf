#include "Vellamorph-Core/Core/System/PipelinedFastXml.h"

#include "Vellamorph-Core/Core/System/MyFastXml.h"
#include "tests/Vellamorph-Core/Core/System/XmlCallText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <ostream>
#include <stdexcept>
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
        inText = inText && Within(name) && (!data || Within(data)) && (count == 0 || Within(attributes[count - 1]));
        return Add(call);
    }
    bool ProcessClose() override { return Add("C"); }
    uint32_t DecodeAhead(const char* name, int32_t count, const char** attributes, void* out,
                         uint32_t room) const override
    {
        decodeCalls.fetch_add(1, std::memory_order_relaxed);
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
    int throwAt = -1;
    // Where the strings must point: the text scanned, when set.
    const char* textBegin = nullptr;
    const char* textEnd = nullptr;
    bool inText = true;
    mutable std::atomic<int> decodeCalls{0};
    bool decodeAhead = false;
    const void* decoded = nullptr;
    int decodedCalls = 0;
    int decodedElements = 0;
    bool decodedMatches = true;
    mutable bool decodedOnOtherThread = false;
    std::thread::id owner = std::this_thread::get_id();

private:
    bool Within(const char* s) const { return !textBegin || (s >= textBegin && s < textEnd); }
    bool Add(const std::string& call)
    {
        if (calls == throwAt)
            throw std::runtime_error("client gave up");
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

// How the pipeline gets its text: scanned in place, or copied from a read-only text into a
// buffer whose bytes start as this filler (so a read ahead of the copy would show).
struct Feed {
    const char* name;
    bool copy;
    char filler;
};

const Feed kInPlace{"InPlace", false, 0};

void PrintTo(const Feed& feed, std::ostream* os)
{
    *os << feed.name;
}

Outcome RunOn(Core::FastXml& parser, const std::string& text, Transcriber& client, const Feed& feed = kInPlace)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.resize(text.size() + 16, 0);
    if (feed.copy)
        std::fill(buffer.begin(), buffer.end(), feed.filler);
    client.textBegin = buffer.data();
    client.textEnd = buffer.data() + buffer.size();
    Outcome outcome;
    if (feed.copy) {
        const std::string source = text;
        outcome.ok = static_cast<Core::PipelinedFastXml&>(parser).ProcessCopy(source.data(), source.size(),
                                                                               buffer.data(), &client);
        EXPECT_EQ(source, text) << "the source is only read";
    } else {
        outcome.ok = parser.ProcessXml(buffer.data(), text.size(), &client);
    }
    EXPECT_TRUE(client.inText);
    const char* error = parser.GetError(outcome.line);
    outcome.error = error ? error : "";
    outcome.transcript = client.transcript;
    outcome.calls = client.calls;
    return outcome;
}

// The same text through the scanner alone and through the pipeline (always threaded).
void ExpectSameAsScanner(const std::string& text, int abortAt, const std::string& label, const Feed& feed = kInPlace,
                         Core::PipelinedFastXml* parser = nullptr)
{
    Core::MyFastXml alone;
    Transcriber expected;
    expected.abortAt = abortAt;
    const Outcome a = RunOn(alone, text, expected);
    Core::PipelinedFastXml threaded(0);
    Transcriber actual;
    actual.abortAt = abortAt;
    const Outcome b = RunOn(parser ? *parser : threaded, text, actual, feed);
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

// Runs of blanks, values and element texts of many lengths, so that every kind of run
// crosses the boundaries where the scanner looks ahead and a copy is filled.
std::string LongRunsText()
{
    std::string text = "<root>";
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        const size_t run = random() % 3000;
        text += std::string(run, i % 3 ? ' ' : '\t') + (i % 5 ? "\r\n" : "");
        text += "<Item a=\"" + std::string(random() % 2000, 'v') + "\" b  =  \"" + std::to_string(i) + "\"";
        text += std::string(random() % 40, ' ') + (i % 4 ? ">" : "/>");
        if (i % 4) {
            text += std::string(random() % 20, ' ') + "text " + std::string(random() % 1500, 'x') + "\r\n" +
                    std::string(random() % 500, '\t') + "more</Item" + std::string(i % 2, ' ') + ">";
        }
    }
    return text + "</root>";
}

// In place, and copied into buffers that start zeroed, or full of bytes the scanner would
// act on.
const Feed kFeeds[] = {kInPlace, {"CopyIntoZeros", true, 0}, {"CopyIntoTagStarts", true, '<'},
                       {"CopyIntoBlanks", true, ' '}, {"CopyIntoQuotes", true, '"'}};

class PipelinedFastXmlFeeds : public ::testing::TestWithParam<Feed> {};

TEST_P(PipelinedFastXmlFeeds, SampleGivesTheScannersCalls)
{
    ExpectSameAsScanner(kSample, -1, "sample", GetParam());
}

TEST_P(PipelinedFastXmlFeeds, EveryTruncationEndsAsTheScannerEnds)
{
    const std::string sample = kSample;
    for (size_t n = 0; n <= sample.size(); ++n)
        ExpectSameAsScanner(sample.substr(0, n), -1, "prefix " + std::to_string(n), GetParam());
}

TEST_P(PipelinedFastXmlFeeds, MutationsEndAsTheScannerEnds)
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
        ExpectSameAsScanner(text, -1, "mutation " + std::to_string(round), GetParam());
    }
}

TEST_P(PipelinedFastXmlFeeds, ManyBlocksArriveInOrder)
{
    ExpectSameAsScanner(LargeText(40000), -1, "large", GetParam());
}

TEST_P(PipelinedFastXmlFeeds, LongRunsCrossThePiecesIntact)
{
    const std::string text = LongRunsText();
    ExpectSameAsScanner(text, -1, "long runs", GetParam());
    // Cut inside runs of each kind, far into the text.
    for (size_t cut = text.size() / 2; cut < text.size(); cut += 9973)
        ExpectSameAsScanner(text.substr(0, cut), -1, "long runs cut at " + std::to_string(cut), GetParam());
}

TEST_P(PipelinedFastXmlFeeds, LargeTruncatedTextFailsAtTheScannersLine)
{
    std::string text = LargeText(20000);
    text.resize(text.find("<Text n=\"15000\">") + 20);
    ExpectSameAsScanner(text, -1, "truncated in data", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Feeds, PipelinedFastXmlFeeds, ::testing::ValuesIn(kFeeds),
                         [](const ::testing::TestParamInfo<Feed>& info) { return std::string(info.param.name); });

class PipelinedFastXmlAbort : public ::testing::TestWithParam<int> {};

TEST_P(PipelinedFastXmlAbort, FalseStopsTheCallsWhereTheScannerStops)
{
    // Early, on a block boundary, deep into the text, and on the last call.
    for (const Feed& feed : {kFeeds[0], kFeeds[1]})
        ExpectSameAsScanner(LargeText(30000), GetParam(), "abort at " + std::to_string(GetParam()), feed);
}

INSTANTIATE_TEST_SUITE_P(Calls, PipelinedFastXmlAbort, ::testing::Values(0, 1, 2047, 2048, 2049, 41234, 60603),
                         [](const ::testing::TestParamInfo<int>& info) { return "Call" + std::to_string(info.param); });

// A pipeline whose helper threads fail to start from the given one on.
class StartFailing : public Core::PipelinedFastXml {
public:
    explicit StartFailing(int failFrom) : PipelinedFastXml(0), m_failFrom(failFrom) {}

protected:
    bool StartThread(std::thread& thread, std::function<void()> run) override
    {
        return m_started++ < m_failFrom && PipelinedFastXml::StartThread(thread, std::move(run));
    }

private:
    int m_failFrom;
    int m_started = 0;
};

struct StartCase {
    const char* name;
    int failFrom;  // 0: no decoding thread; 1: a decoding thread, no scanning thread
    Feed feed;
};

class PipelinedFastXmlWithoutThreads : public ::testing::TestWithParam<StartCase> {};

TEST_P(PipelinedFastXmlWithoutThreads, ScansOnTheCallingThread)
{
    const StartCase& c = GetParam();
    std::string broken = LargeText(5000);
    broken.insert(broken.find("<Key time=\"4000\"") + 10, "=");
    for (const std::string& text : {LargeText(5000), broken}) {
        StartFailing parser(c.failFrom);
        ExpectSameAsScanner(text, -1, c.name, c.feed, &parser);
    }
    StartFailing parser(c.failFrom);
    Transcriber client;
    client.decodeAhead = true;
    EXPECT_TRUE(RunOn(parser, LargeText(100), client, c.feed).ok);
    EXPECT_EQ(client.decodeCalls.load(), 0);
    EXPECT_EQ(client.decodedCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PipelinedFastXmlWithoutThreads,
                         ::testing::Values(StartCase{"NoDecoderInPlace", 0, kFeeds[0]},
                                           StartCase{"NoScannerInPlace", 1, kFeeds[0]},
                                           StartCase{"NoDecoderCopied", 0, kFeeds[2]},
                                           StartCase{"NoScannerCopied", 1, kFeeds[2]}),
                         [](const auto& info) { return std::string(info.param.name); });

class PipelinedFastXmlThrow : public ::testing::TestWithParam<Feed> {};

TEST_P(PipelinedFastXmlThrow, ClientExceptionEndsTheThreadsAndPassesOn)
{
    const std::string text = LargeText(30000);
    Core::PipelinedFastXml parser(0);
    for (int throwAt : {0, 3000, 60000}) {
        Transcriber client;
        client.decodeAhead = true;
        client.throwAt = throwAt;
        EXPECT_THROW(RunOn(parser, text, client, GetParam()), std::runtime_error) << throwAt;
        EXPECT_EQ(client.calls, throwAt);
    }
    // The same parser then scans the whole text again.
    ExpectSameAsScanner(text, -1, "after the exceptions", GetParam(), &parser);
}

INSTANTIATE_TEST_SUITE_P(Feeds, PipelinedFastXmlThrow, ::testing::Values(kFeeds[0], kFeeds[3]),
                         [](const ::testing::TestParamInfo<Feed>& info) { return std::string(info.param.name); });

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
