#include "Vellamorph-Core/Core/System/XmlDocument.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace Vellamorph::Core {
namespace {

TEST(XmlDocument, TreeWithAttributesChildrenAndText)
{
    XmlDocument d;
    ASSERT_TRUE(d.Parse("  <Root a=\"1\" B=\"&lt;2&gt;\"><Child>a &amp; b</Child></Root>"));
    EXPECT_EQ(d.GetNumChildren(), 1u);
    XmlNode* root = d.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "Root");
    EXPECT_STREQ(root->GetAttributeValue("b"), "<2>");
    EXPECT_EQ(root->GetAttributeValue("c"), nullptr);
    ASSERT_EQ(root->GetNumChildren(), 1u);
    EXPECT_EQ(root->GetChild(0)->GetName(), "Child");
    EXPECT_STREQ(root->GetChild(0)->GetTextOrNull(), "a & b");
    EXPECT_EQ(root->GetTextOrNull(), nullptr);
}

TEST(XmlDocument, BadTextsLeaveItEmpty)
{
    TestSupport::LogCapture log;
    XmlDocument d;
    const char* bad[] = {"", "   ", "no tags", "<a b=1/>", "<a b=\"1/>", "<a/><b/>"};
    for (const char* text : bad) {
        EXPECT_FALSE(d.Parse(text)) << text;
        EXPECT_EQ(d.GetNumChildren(), 0u);
    }
    EXPECT_EQ(d.GetRoot(), nullptr);
    EXPECT_EQ(d.GetChild(0), nullptr);
    EXPECT_TRUE(log.Contains("index out of bounds"));
}

TEST(XmlDocument, SecondParseReplacesTheTree)
{
    XmlDocument d;
    ASSERT_TRUE(d.Parse("<a><b/></a>"));
    ASSERT_TRUE(d.Parse("<c/>"));
    EXPECT_EQ(d.GetNumChildren(), 1u);
    EXPECT_EQ(d.GetRoot()->GetName(), "c");
}

} // namespace
} // namespace Vellamorph::Core
