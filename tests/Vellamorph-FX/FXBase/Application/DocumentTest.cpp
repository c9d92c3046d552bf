#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/GuidText.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>


namespace Vellamorph::FXBase {
namespace {

bool IsGuidText(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

TEST(Document, CurrentDocumentAndTimeBase)
{
    EXPECT_EQ(Document::GetCurrent(), nullptr);
    EXPECT_EQ(Document::GetCurrentTimeBase(), 100);
    EXPECT_EQ(Document::GetCurrentArtnetOffset(), 0);
    {
        Document document;
        EXPECT_EQ(Document::GetCurrent(), &document);
        EXPECT_EQ(Document::GetCurrentTimeBase(), 6000);
        document.artnetGlobalOffset = 12;
        EXPECT_EQ(Document::GetCurrentArtnetOffset(), 12);
    }
    EXPECT_EQ(Document::GetCurrent(), nullptr);
}

TEST(Document, TimeBaseFromAFile)
{
    TestSupport::LogCapture log;
    Document document;
    EXPECT_TRUE(document.SetTimeBase(0));
    EXPECT_EQ(document.GetTimeBase(), 100);
    EXPECT_TRUE(document.SetTimeBase(25));
    EXPECT_FALSE(document.SetTimeBase(-6000));
    EXPECT_EQ(document.GetTimeBase(), 25);
    EXPECT_EQ(log.records.size(), 1u);
}

TEST(DocumentLoadContext, ResourceIdMap)
{
    DocumentLoadContext context;
    EXPECT_EQ(context.MapResourceId(5), 0);
    EXPECT_FALSE(context.HasResourceIdMapping(5));
    context.AddResourceIdMapping(5, 12);
    context.AddResourceIdMapping(5, 13);
    EXPECT_TRUE(context.HasResourceIdMapping(5));
    EXPECT_EQ(context.MapResourceId(5), 12);
    EXPECT_EQ(context.resourceIdOffset, 0);
    EXPECT_EQ(context.GetCurrentElement(), nullptr);
}

TEST(GuidText, UpperCaseSequentialForm)
{
    const std::string a = NewGuidText();
    const std::string b = NewGuidText();
    EXPECT_TRUE(IsGuidText(a)) << a;
    EXPECT_TRUE(IsGuidText(b)) << b;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.substr(8), b.substr(8));
}

} // namespace
} // namespace Vellamorph::FXBase
