#include "Vellamorph-FX/FXBase/Resource/DummyResource.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResourceImporter.h"

#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "tests/Vellamorph-FX/FXBase/Resource/ResourceTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

TEST(DummyResourceImporter, AnswersItsOwnGuidAndKeepsTheClassItStandsFor)
{
    auto* importer = new DummyResourceImporter();
    ImporterClassInfo info{"6B320F1F-48BB-4214-99B5-FF01DEDA59BA", "Image", "", "Image", "*.png"};
    importer->SetClassInfo(info);
    EXPECT_EQ(importer->GetClassGuid(), "7B2AA553-8DAC-470E-98AB-F97C9801D1C8");
    EXPECT_EQ(importer->GetClassInfo().classId, "6B320F1F-48BB-4214-99B5-FF01DEDA59BA");
    EXPECT_TRUE(importer->ShowFileDialog(nullptr, nullptr, nullptr));
    EXPECT_EQ(importer->GetNumGroups(), 0u);
    importer->Release();
}

TEST(DummyResourceImporter, LoadMakesAPlaceholderNamedAfterTheFile)
{
    auto* importer = new DummyResourceImporter();
    importer->AddStringProperty("", "Filename", "C:\\tex\\\\wood.png", nullptr);
    importer->AddIntProperty("", "Resource Offline", "1", nullptr);
    Resource* made = nullptr;
    ASSERT_TRUE(importer->Load(&made));
    ASSERT_NE(made, nullptr);
    auto* placeholder = static_cast<DummyResource*>(made);
    EXPECT_EQ(importer->lastResource, placeholder);
    EXPECT_EQ(placeholder->fileName, u"C:\\tex\\\\wood.png");
    EXPECT_EQ(placeholder->GetFileName(), u"C:\\tex\\wood.png");
    EXPECT_EQ(placeholder->GetTypeName(), "<Failed to Load>");
    EXPECT_EQ(placeholder->GetKindCode(), 0);
    EXPECT_STREQ(placeholder->GetClassGuid(), "9C0D50C5-7F5B-456B-A8FE-A756B98A8585");
    EXPECT_EQ(placeholder->GetImporter(), importer);

    std::vector<std::u16string> names;
    importer->GetFileNames(names);  // listed although offline
    importer->GetAllFileNames(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], u"C:\\tex\\\\wood.png");

    Resource* second = nullptr;
    importer->Load(&second);
    EXPECT_EQ(second->GetClassGuid(), made->GetClassGuid());  // one text for the class
    second->Release();
    made->Release();
    importer->Release();
}

TEST(DummyResourceImporter, WithoutFilenameNothingIsNamed)
{
    auto* importer = new DummyResourceImporter();
    Resource* made = nullptr;
    ASSERT_TRUE(importer->Load(&made));
    EXPECT_EQ(made->GetFileName(), u"");
    std::vector<std::u16string> names;
    importer->GetFileNames(names);
    EXPECT_TRUE(names.empty());
    made->Release();
    importer->Release();
}

TEST(DummyResourceImporter, ReadsEveryStoredPropertyAndWritesItBackUnchanged)
{
    using namespace ResourceDoubles;
    auto* source = new TestImporter();
    source->FindProperty("", "Filename")->SetValueFromString("tex\\\"wood\".png");
    source->AddFloatProperty("Options", "Scale", "0.5,2", nullptr);
    source->AddIntPropertyInSubGroup("Options", "Deep", "Level", "3", nullptr);
    source->AddResourceProperty("Links", "Texture", "196620", nullptr);
    MemorySave original;
    ASSERT_TRUE(source->SaveXml(&original.context));

    MemoryLoad load("<Resource id=\"1\" classId=\"x\">" + original.Text() + "</Resource>");
    ASSERT_TRUE(load.parsed);
    auto* placeholder = new DummyResourceImporter();
    ASSERT_TRUE(placeholder->ReadXml(&load.context));
    EXPECT_EQ(placeholder->FindProperty("Options", "Scale")->GetValueString(), "0.500000,2.000000");
    EXPECT_EQ(placeholder->FindProperty("Links", "Texture")->GetPropertyType(), Property::kTypeResource);
    MemorySave back;
    ASSERT_TRUE(placeholder->SaveXml(&back.context));
    EXPECT_EQ(back.Text(), original.Text());

    // A real importer keeps its own declarations: nothing is added to it.
    auto* real = new TestImporter();
    MemoryLoad again("<Resource id=\"1\" classId=\"x\">" + original.Text() + "</Resource>");
    ASSERT_TRUE(real->ReadXml(&again.context));
    EXPECT_EQ(real->FindProperty("Links", "Texture"), nullptr);
    real->Release();
    placeholder->Release();
    source->Release();
}

} // namespace
} // namespace Vellamorph::FXBase
