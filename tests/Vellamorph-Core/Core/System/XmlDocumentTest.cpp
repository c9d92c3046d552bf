#include "Vellamorph-Core/Core/System/XmlDocument.h"

#include "Vellamorph-Core/Core/System/BaseFileArchive.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vellamorph;

namespace {

int Count(const TestSupport::LogCapture& log, const std::string& message)
{
    int n = 0;
    for (const auto& r : log.records)
        n += r.message == message;
    return n;
}

TEST(XmlDocument, BuildsTheTree)
{
    Core::XmlDocument doc;
    ASSERT_TRUE(doc.Parse("<Root a=\"1\" B=\"2\"><Child/>text</Root>", 0));
    EXPECT_TRUE(doc.name.empty());
    EXPECT_EQ(doc.GetNumAttributes(), 0u);
    EXPECT_EQ(doc.GetTextOrNull(), nullptr);
    ASSERT_EQ(doc.GetNumChildren(), 1u);
    const Core::XmlNode* root = doc.GetChild(0);
    EXPECT_EQ(root->name, "Root");
    ASSERT_EQ(root->GetNumAttributes(), 2u);
    EXPECT_EQ(root->GetAttribute(0)->name, "a");
    EXPECT_EQ(root->GetAttribute(1)->name, "B");
    EXPECT_STREQ(root->GetAttributeValue("b"), "2");
    EXPECT_EQ(root->GetAttributeValue("c"), nullptr);
    ASSERT_EQ(root->GetNumChildren(), 1u);
    EXPECT_EQ(root->GetChild(0)->name, "Child");
    EXPECT_STREQ(root->GetTextOrNull(), "text");
}

TEST(XmlDocument, LastTextPieceRemains)
{
    Core::XmlDocument doc;
    ASSERT_TRUE(doc.Parse("<a>x<b/>y</a>", 0));
    EXPECT_STREQ(doc.GetChild(0)->GetTextOrNull(), "y");
}

TEST(XmlDocument, ValuesArriveDecoded)
{
    Core::XmlDocument doc;
    ASSERT_TRUE(doc.Parse("<a v=\"&lt;&amp;\"><![CDATA[<raw>]]></a>", 0));
    EXPECT_STREQ(doc.GetChild(0)->GetAttributeValue("v"), "<&");
    EXPECT_STREQ(doc.GetChild(0)->GetTextOrNull(), "<raw>");
}

TEST(XmlDocument, CommentsAreLoggedAndSkipped)
{
    TestSupport::LogCapture log;
    Core::XmlDocument doc;
    ASSERT_TRUE(doc.Parse("<!-- before --><r><!-- inside --><c/></r>", 0));
    EXPECT_EQ(Count(log, "parsing non valid xml node type"), 2);
    EXPECT_EQ(doc.GetChild(0)->GetNumChildren(), 1u);
}

TEST(XmlDocument, SyntaxErrorsLeaveItEmpty)
{
    Core::XmlDocument doc;
    ASSERT_TRUE(doc.Parse("<ok/>", 0));
    TestSupport::LogCapture log;
    EXPECT_FALSE(doc.Parse("", 0));
    EXPECT_EQ(doc.GetNumChildren(), 0u);
    EXPECT_FALSE(doc.Parse("<a><b></a>", 0));
    EXPECT_EQ(doc.GetNumChildren(), 0u);
    EXPECT_EQ(Count(log, "unable to parse xml document"), 2);
    EXPECT_EQ(log.records.back().condition, "false");
    EXPECT_FALSE(doc.Parse(nullptr, 0));
    EXPECT_EQ(log.records.back().message, "invalid dataptr");
    EXPECT_EQ(log.records.back().condition, "data != 0");
}

TEST(XmlDocument, SecondParseReplacesTheTree)
{
    Core::XmlDocument doc;
    ASSERT_TRUE(doc.Parse("<first x=\"1\"><a/><b/></first>", 0));
    ASSERT_TRUE(doc.Parse("<second/>", 0));
    ASSERT_EQ(doc.GetNumChildren(), 1u);
    EXPECT_EQ(doc.GetChild(0)->name, "second");
    EXPECT_EQ(doc.GetChild(0)->GetNumChildren(), 0u);
}

TEST(XmlDocument, DeepNestingIsRefusedBeforeParsing)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    TestSupport::LogCapture log;
    Core::XmlDocument doc;
    EXPECT_FALSE(doc.Parse(deep.c_str(), 0));
    EXPECT_TRUE(log.Contains("XmlDocument: elements nested deeper than 512 levels"));
    // Nesting within the limit, with quoted '>' and self-closing leaves, still parses.
    std::string fine;
    for (int i = 0; i < Core::XmlDocument::kMaxDepth - 1; ++i)
        fine += "<a v=\"x>y\">";
    fine += "<leaf/>";
    for (int i = 0; i < Core::XmlDocument::kMaxDepth - 1; ++i)
        fine += "</a>";
    EXPECT_TRUE(doc.Parse(fine.c_str(), 0));
}

TEST(XmlDocument, IndexOutOfRangeGivesNull)
{
    TestSupport::LogCapture log;
    Core::XmlNode node;
    EXPECT_EQ(node.GetChild(0), nullptr);
    EXPECT_EQ(log.records.back().condition, "index < GetNumChildren()");
    EXPECT_EQ(log.records.back().message, "index out of bounds");
    EXPECT_EQ(node.GetAttribute(3), nullptr);
    EXPECT_EQ(log.records.back().condition, "index < GetNumAttributes()");
    EXPECT_FALSE(node.AddChild(nullptr));
    EXPECT_EQ(log.records.back().message, "invalid child");
    EXPECT_FALSE(node.AddAttribute(nullptr));
    EXPECT_EQ(log.records.back().message, "invalid attribute");
    EXPECT_EQ(log.records.back().level, 2);
}

TEST(XmlDocument, ClearEmptiesEverything)
{
    Core::XmlNode node;
    node.name = "n";
    node.SetText("t");
    node.AddAttribute(new Core::XmlAttribute("k", "v"));
    node.AddChild(new Core::XmlNode);
    node.ClearAttributes();
    EXPECT_EQ(node.GetNumAttributes(), 0u);
    EXPECT_EQ(node.GetNumChildren(), 1u);
    node.Clear();
    EXPECT_EQ(node.GetNumChildren(), 0u);
    EXPECT_EQ(node.GetTextOrNull(), nullptr);
    EXPECT_TRUE(node.name.empty());
}

TEST(XmlDocument, LoadReadsTheFile)
{
    TestSupport::TempFolder dir;
    const std::string path = dir.Write("feed.xml", "<?xml version=\"1.0\"?>\r\n<rss><item t=\"1\"/></rss>");
    TestSupport::LogCapture log;
    Core::XmlDocument doc;
    ASSERT_TRUE(doc.Load(Core::Utf8ToWide(path), 0));
    EXPECT_EQ(log.records.front().message, "parsing xml document: " + path);
    EXPECT_EQ(doc.GetChild(0)->name, "rss");
    EXPECT_STREQ(doc.GetChild(0)->GetChild(0)->GetAttributeValue("T"), "1");
    EXPECT_FALSE(doc.Load(Core::Utf8ToWide(dir / "none.xml"), 0));
    EXPECT_TRUE(log.Contains("unable to open xml file: " + dir / "none.xml"));
}

} // namespace

namespace {

class XmlCorpus : public testing::TestWithParam<std::string> {};

TEST_P(XmlCorpus, RefusedWithALogLine)
{
    const std::string path = std::string(VM_TEST_DATA_DIR) + "/corpus/xml/" + GetParam() + ".xml";
    TestSupport::LogCapture log;
    Core::XmlDocument doc;
    EXPECT_FALSE(doc.Load(Core::Utf8ToWide(path), 0));
    EXPECT_EQ(doc.GetNumChildren(), 0u);
    EXPECT_EQ(log.records.back().message, "unable to parse xml document");
}

INSTANTIATE_TEST_SUITE_P(Corpus, XmlCorpus,
                         testing::Values("truncated", "mismatched", "unterminated_comment", "unterminated_quote",
                                         "deep", "binary", "duplicate_attribute", "empty"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
