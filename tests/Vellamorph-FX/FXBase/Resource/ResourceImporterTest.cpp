#include "Vellamorph-FX/FXBase/Resource/ResourceImporter.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Resource/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vellamorph::FXBase {
namespace {

using namespace ResourceDoubles;

struct FilterCase {
    const char* label;
    const char* filter;
    const char* extension;
    bool matches;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.label;
}

class FileFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(FileFilter, MatchesStarAndExtensionIgnoringCase)
{
    auto* importer = new TestImporter();
    ImporterClassInfo info;
    info.fileFilter = GetParam().filter;
    importer->SetClassInfo(info);
    EXPECT_EQ(importer->MatchesFileFilter(GetParam().extension), GetParam().matches);
    importer->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileFilter,
    testing::Values(FilterCase{"UpperCase", "*.jpg;*.jpeg;*.png", ".PNG", true},
                    FilterCase{"Middle", "*.jpg;*.jpeg;*.png", ".jpeg", true},
                    FilterCase{"WithoutDot", "*.jpg;*.jpeg;*.png", "png", false},
                    FilterCase{"Other", "*.jpg;*.jpeg;*.png", ".gif", false},
                    FilterCase{"EmptyFilter", "", ".png", false}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.label); });

TEST(ResourceImporter, DefaultsAndClassRecord)
{
    auto* importer = new TestImporter();
    EXPECT_EQ(importer->GetErrorText(), "Unknown error.");
    EXPECT_EQ(importer->GetClassGuid(), "");
    ImporterClassInfo info{"6B320F1F-48BB-4214-99B5-FF01DEDA59BA", "Test", "", "Image", "*.png"};
    importer->SetClassInfo(info);
    importer->SetClassInfo(importer->GetClassInfo());
    EXPECT_EQ(importer->GetClassGuid(), "6B320F1F-48BB-4214-99B5-FF01DEDA59BA");
    EXPECT_EQ(importer->GetClassInfo().category, "Image");
    EXPECT_TRUE(importer->EditOptions(nullptr));
    EXPECT_FALSE(importer->InheritsSettings());
    EXPECT_TRUE(importer->SpareImporterQuery());
    EXPECT_EQ(importer->GetTreeNodeType(), 4);
    importer->Release();
}

TEST(ResourceImporter, RegistryGivesTheClassRecord)
{
    Environment env;
    ResourceImporter* importer = env.factories.CreateResourceImporter("6b320f1f-48bb-4214-99b5-ff01deda59ba");
    ASSERT_NE(importer, nullptr);
    EXPECT_EQ(importer->GetClassGuid(), kTestImporterGuid);
    EXPECT_EQ(importer->GetClassInfo().fileFilter, "*.jpg;*.jpeg;*.png");
    EXPECT_TRUE(importer->MatchesFileFilter(".jpg"));
    importer->Release();
}

TEST(ResourceImporter, FileNameAndItsFolder)
{
    auto* importer = new TestImporter();
    EXPECT_EQ(importer->GetFileName(), u"");
    EXPECT_EQ(importer->GetExistingFileFolder(), u"");

    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string file = (dir / "vm_resource_importer_test.png").string();
    importer->FindProperty("", "Filename")->SetValueFromString(file);
    EXPECT_EQ(importer->GetFileName(), Core::NarrowToWide(file));
    std::string folder = dir.string();
    if (folder.back() != '/')
        folder += '/';
    EXPECT_EQ(importer->GetExistingFileFolder(), Core::NarrowToWide(folder));

    importer->FindProperty("", "Filename")->SetValueFromString((dir / "no_such_folder_vm" / "a.png").string());
    EXPECT_EQ(importer->GetExistingFileFolder(), u"");

    importer->FindProperty("", "Resource Offline")->SetValueFromString("1");
    EXPECT_EQ(importer->GetFileName(), u"");
    importer->Release();
}

TEST(ResourceImporter, PropertyQueries)
{
    auto* importer = new TestImporter();
    importer->AddStringProperty("", "VRAM Use", "", nullptr);
    Property* vram = importer->FindProperty("", "VRAM Use");
    Property* file = importer->FindProperty("", "Filename");

    PropertyQuery network(PropertyQuery::kComputedValue, file);
    EXPECT_TRUE(importer->QueryPropertyUI(network));
    EXPECT_TRUE(network.computedValue);

    PropertyQuery widget(PropertyQuery::kWidget, vram);
    EXPECT_TRUE(importer->QueryPropertyUI(widget));
    EXPECT_EQ(widget.widget, 29);

    PropertyQuery other(PropertyQuery::kWidget, file);
    other.widget = 3;
    EXPECT_TRUE(importer->QueryPropertyUI(other));
    EXPECT_EQ(other.widget, 3);

    PropertyQuery none(PropertyQuery::kWidget, nullptr);
    EXPECT_FALSE(importer->QueryPropertyUI(none));
    importer->Release();
}

class SettingsElement : public testing::TestWithParam<const char*> {};

TEST_P(SettingsElement, IsReadUnderEitherName)
{
    auto* source = new TestImporter();
    source->FindProperty("Options", "Quality")->SetValueFromString("9");
    source->FindProperty("", "Filename")->SetValueFromString("a.png");
    MemorySave save;
    ASSERT_TRUE(source->SaveXml(&save.context));
    std::string text = save.Text();
    const std::string name = GetParam();
    const std::string from = "PropertyManager";
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + name.size()))
        text.replace(at, from.size(), name);

    MemoryLoad load("<Resource id=\"1\" classId=\"x\">" + text + "<Other/></Resource>");
    ASSERT_TRUE(load.parsed);
    auto* target = new TestImporter();
    ASSERT_TRUE(target->ReadXml(&load.context));
    EXPECT_EQ(target->FindProperty("Options", "Quality")->GetValueString(), "9");
    EXPECT_EQ(target->FindProperty("", "Filename")->GetValueString(), "a.png");
    source->Release();
    target->Release();
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsElement, testing::Values("PropertyManager", "PMAN"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(ResourceImporter, ReadXmlWithoutContextOrElement)
{
    auto* importer = new TestImporter();
    TestSupport::LogCapture log;
    EXPECT_FALSE(importer->ReadXml(nullptr));
    DocumentLoadContext empty;
    EXPECT_FALSE(importer->ReadXml(&empty));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "invalid loadContext");
    EXPECT_EQ(log.records[1].message, "invalid xmlNode");
    importer->Release();
}

} // namespace
} // namespace Vellamorph::FXBase
