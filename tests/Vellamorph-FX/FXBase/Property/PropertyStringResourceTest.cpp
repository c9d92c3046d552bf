#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Property/PropertyDivider.h"
#include "Vellamorph-FX/FXBase/Property/PropertyResource.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResource.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"

#include <gtest/gtest.h>

#include <ostream>

namespace Vellamorph::FXBase {
namespace {

class PlainResource : public Resource {
public:
    PlainResource() : Resource(nullptr) {}
    const char* GetClassGuid() const override { return "00000000-0000-0000-0000-000000000001"; }
    std::u16string GetFileName() const override { return std::u16string(); }
    std::string GetTypeName() const override { return "Plain"; }
};

struct CrCase {
    const char* label;
    std::string in;
    std::string out;
};

void PrintTo(const CrCase& c, std::ostream* os)
{
    *os << c.label;
}

class CarriageReturns : public testing::TestWithParam<CrCase> {};

TEST_P(CarriageReturns, DoubledOnesAreReduced)
{
    PropertyString p;
    p.SetValueFromString(GetParam().in);
    EXPECT_EQ(p.value, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Table, CarriageReturns,
                         testing::Values(CrCase{"Two", "a\r\rb", "a\rb"}, CrCase{"CrLf", "a\r\nb", "a\r\nb"},
                                         CrCase{"Three", "a\r\r\rb", "a\r\rb"}, CrCase{"Four", "\r\r\r\r", "\r\r"},
                                         CrCase{"Trailing", "a\r", "a\r"}, CrCase{"NoPair", "a\rb\rc", "a\rb\rc"},
                                         CrCase{"Empty", "", ""}),
                         [](const testing::TestParamInfo<CrCase>& info) { return std::string(info.param.label); });

TEST(PropertyString, UpdateCopiesOnlyWhenWriting)
{
    std::string bound = "old";
    PropertyString p;
    ASSERT_TRUE(p.Init("Text", "new", &bound));
    p.Update(0.0f, false);
    EXPECT_EQ(bound, "old");
    p.Update(0.0f, true);
    EXPECT_EQ(bound, "new");
    EXPECT_EQ(p.GetBoundVariable(), &bound);
}

class PropertyResourceTest : public testing::Test {
protected:
    void SetUp() override
    {
        document.resourceManager = &manager;
        auto* image = new PlainResource();
        image->SetId(5);
        auto* sub = new PlainResource();
        sub->SetId(3);
        image->AddSubResource(sub);
        sub->Release();
        auto* missing = new DummyResource(nullptr);
        missing->SetId(6);
        manager.AddResource(image);
        manager.AddResource(missing);
        m_image = image;
        m_sub = sub;
        image->Release();
        missing->Release();
    }

    ResourceManager manager;
    Document document;
    Resource* m_image = nullptr;
    Resource* m_sub = nullptr;
};

TEST_F(PropertyResourceTest, ResolvesResourcesAndSubResources)
{
    Resource* slot = reinterpret_cast<Resource*>(0x1);
    PropertyResource p;
    ASSERT_TRUE(p.Init("Texture", "5", &slot));
    p.Update(0.0f, true);
    EXPECT_EQ(slot, m_image);
    p.SetValueFromText(std::to_string((3 << 16) | 5).c_str());
    EXPECT_EQ(p.GetResource(), m_sub);
    p.SetValueFromText("6");  // a failed-load placeholder
    EXPECT_EQ(p.GetResource(), nullptr);
    p.Update(0.0f, true);
    EXPECT_EQ(slot, nullptr);
    p.SetValueFromText("99");
    slot = m_image;
    p.Update(0.0f, true);
    EXPECT_EQ(slot, nullptr);
    p.SetValueFromText("0");
    slot = m_image;
    p.Update(0.0f, true);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(PropertyResourceTest, WithoutManagerTheSlotIsLeftAlone)
{
    document.resourceManager = nullptr;
    Resource* slot = m_image;
    PropertyResource p;
    ASSERT_TRUE(p.Init("Texture", "5", &slot));
    p.Update(0.0f, true);
    EXPECT_EQ(slot, m_image);
    EXPECT_EQ(p.GetResource(), nullptr);
}

TEST(PropertyResource, TextForms)
{
    PropertyResource p;
    p.SetValueFromText("12abc");
    EXPECT_EQ(p.resourceId, 12);
    EXPECT_EQ(p.GetValueString(), "12");
    EXPECT_EQ(p.textCache, "12");
    p.SetValueFromString("abc");
    EXPECT_EQ(p.resourceId, 0);
    char buffer[8];
    p.GetValueText(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "0");
}

TEST(PropertyDivider, NameIsTheValue)
{
    PropertyDivider d;
    d.Init("Section");
    d.SetValueFromText("other");
    EXPECT_EQ(d.GetValueString(), "Section");
    EXPECT_EQ(d.GetNumChannels(), 1);
    EXPECT_EQ(d.GetBoundVariable(), nullptr);
}

} // namespace
} // namespace Vellamorph::FXBase
