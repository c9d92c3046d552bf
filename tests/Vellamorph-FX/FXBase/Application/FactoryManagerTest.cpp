#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"

#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-Core/Core/System/XmlDocument.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Application/NodeTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using NodeDoubles::kNullClassId;
using NodeDoubles::kPlainClassId;
using NodeDoubles::kTestClassId;
using NodeDoubles::NewTestFactory;
using NodeDoubles::TestEffect;

class FactoryManagerTest : public ::testing::Test {
protected:
    ~FactoryManagerTest() override { registry->Release(); }

    TestSupport::LogCapture log;
    FactoryManager* registry = new FactoryManager();
};

TEST_F(FactoryManagerTest, FirstRegistryIsTheSingleInstance)
{
    EXPECT_EQ(FactoryManager::GetInstance(), registry);
}

TEST_F(FactoryManagerTest, SecondRegistryLeavesTheFirstInPlaceWhenDestroyed)
{
    auto* second = new FactoryManager();
    EXPECT_EQ(log.records.size(), 1u);
    EXPECT_EQ(FactoryManager::GetInstance(), registry);
    second->Release();
    EXPECT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[1].level, 2);
    EXPECT_EQ(FactoryManager::GetInstance(), registry);
}

TEST_F(FactoryManagerTest, InitAnswersFalseOnceAFactoryIsRegistered)
{
    EXPECT_TRUE(registry->Init());
    ASSERT_TRUE(registry->AddFactory(NewTestFactory()));
    EXPECT_FALSE(registry->Init());
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].message, "factoryManager allready initialised");
}

TEST_F(FactoryManagerTest, AddFactoryRefusesNullAndARegisteredFactory)
{
    EXPECT_FALSE(registry->AddFactory(nullptr));
    EXPECT_EQ(log.records.back().message, "invalid factory");
    Factory* factory = NewTestFactory();
    EXPECT_TRUE(registry->AddFactory(factory));
    EXPECT_FALSE(registry->AddFactory(factory));
    EXPECT_EQ(registry->GetNumFactories(), 1u);
}

TEST_F(FactoryManagerTest, RemoveKeepsTheFactoryDeleteDestroysIt)
{
    Factory* kept = NewTestFactory();
    Factory* deleted = NewTestFactory();
    registry->AddFactory(kept);
    registry->AddFactory(deleted);
    EXPECT_TRUE(registry->RemoveFactory(kept));
    EXPECT_FALSE(registry->RemoveFactory(kept));
    EXPECT_TRUE(registry->DeleteFactory(deleted));
    EXPECT_FALSE(registry->DeleteFactory(deleted));
    EXPECT_EQ(registry->GetNumFactories(), 0u);
    delete kept;
}

TEST_F(FactoryManagerTest, LowerCaseClassIdCreatesTheNodeWithItsClassNameAndColour)
{
    registry->AddFactory(NewTestFactory());
    Node* node = registry->CreateEffect("11111111-2222-3333-4444-555555555555");
    ASSERT_NE(node, nullptr);
    node->Release();
    node = registry->CreateEffect("aaaa");
    EXPECT_EQ(node, nullptr);

    Node* lower = registry->CreateEffect("8b4dffee-2744-4b60-b682-2b03cd3cce4e");
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->m_name, "Letter Node");
    EXPECT_EQ(lower->m_colour, 0xABCDEFu);
    EXPECT_EQ(lower->m_nodeShape, 0);
    EXPECT_EQ(static_cast<Effect*>(lower)->classInfo.classId, NodeDoubles::kLetterClassId);
    EXPECT_EQ(lower->GetRefCount(), 1);
    lower->Release();
}

TEST_F(FactoryManagerTest, ClassWithoutColourKeepsTheNodeDefault)
{
    registry->AddFactory(NewTestFactory());
    Node* node = registry->CreateEffect(kPlainClassId);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_colour, Node::kDefaultColour);
    EXPECT_EQ(node->m_name, "Plain Node");
    node->Release();
}

TEST_F(FactoryManagerTest, DisabledFactoryIsSkippedForTheNextListing)
{
    Factory* disabled = NewTestFactory();
    disabled->enabled = false;
    registry->AddFactory(disabled);
    EXPECT_EQ(registry->CreateEffect(kTestClassId), nullptr);
    EXPECT_TRUE(registry->HasEffectClass(kTestClassId));

    Factory* enabled = NewTestFactory();
    enabled->effectClasses[0].name = "From The Second";
    registry->AddFactory(enabled);
    Node* node = registry->CreateEffect(kTestClassId);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_name, "From The Second");
    node->Release();
}

TEST_F(FactoryManagerTest, NullCreateFieldIsReportedAndTheSearchGoesOn)
{
    registry->AddFactory(NewTestFactory());
    EXPECT_EQ(registry->CreateEffect(kNullClassId), nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message,
              std::string("Factory.CreateEffect: unable to create effect: ") + kNullClassId);
}

TEST_F(FactoryManagerTest, ClassDescriptionShapesAndColoursApplyToNewNodes)
{
    Factory* factory = NewTestFactory();
    factory->name = "Base";
    registry->AddFactory(factory);
    Core::XmlDocument document;
    ASSERT_TRUE(document.Parse("<Classes><Factory name=\"Base\">"
                               "<C classId=\"11111111-2222-3333-4444-555555555555\" name=\"Renamed\" "
                               "groupName=\"Other\" colour=\"FF0000\" nodeShape=\"20\"/>"
                               "<C classId=\"33333333-4444-5555-6666-777777777777\" NODESHAPE=\"-3\"/>"
                               "<C name=\"no class\"/></Factory>"
                               "<Factory name=\"Other\"><C classId=\"11111111-2222-3333-4444-555555555555\" "
                               "name=\"Wrong\"/></Factory></Classes>",
                               0));
    EXPECT_TRUE(registry->ApplyClassDescriptions(&document));
    EXPECT_EQ(factory->effectClasses[0].name, "Renamed");
    EXPECT_EQ(factory->effectClasses[0].category, "Other");
    EXPECT_EQ(factory->effectClasses[0].colour, 0xFF0000);
    EXPECT_EQ(factory->effectClasses[0].nodeShape, 13);
    EXPECT_EQ(factory->effectClasses[2].nodeShape, 13);

    factory->effectClasses[0].nodeShape = 5;
    Node* node = registry->CreateEffect(kTestClassId);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_name, "Renamed");
    EXPECT_EQ(node->m_colour, 0xFF0000u);
    EXPECT_EQ(node->m_nodeShape, 5);
    node->Release();
}

TEST_F(FactoryManagerTest, DescriptionDocumentWithoutRootFails)
{
    Core::XmlDocument empty;
    EXPECT_FALSE(registry->ApplyClassDescriptions(&empty));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "document has no root");
    EXPECT_EQ(log.records[1].message, "unable to get root node");
}

TEST_F(FactoryManagerTest, SecondClassIdLookupsIgnoreCase)
{
    registry->AddFactory(NewTestFactory());
    EXPECT_EQ(registry->GetSecondClassId(Core::ToLower(kTestClassId)), "AAAAAAAA-0000-0000-0000-000000000001");
    EXPECT_EQ(registry->GetSecondClassId("unknown"), "");
    EXPECT_EQ(registry->GetClassIdBySecondClassId("aaaaaaaa-0000-0000-0000-000000000003"), kPlainClassId);
    EXPECT_EQ(registry->GetClassIdBySecondClassId("unknown"), "");
}

TEST_F(FactoryManagerTest, ClassListsAndCatalogueFieldsAreCopied)
{
    registry->AddFactory(NewTestFactory());
    registry->AddFactory(NewTestFactory());
    std::vector<ClassInfo> classes;
    EXPECT_TRUE(registry->GetEffectClasses(classes));
    ASSERT_EQ(classes.size(), 8u);
    EXPECT_EQ(classes[0].classId, kTestClassId);
    EXPECT_EQ(classes[0].category, "Test::Nodes");
    EXPECT_EQ(classes[0].characterCode, 65);
    EXPECT_EQ(classes[0].nodeShape, -1);
    EXPECT_EQ(classes[4].classId, kTestClassId);
}

TEST_F(FactoryManagerTest, ModulesForClassesAreLowerCaseAndDistinct)
{
    Factory* a = NewTestFactory();
    a->moduleFileName = u"Nodes.DLL";
    Factory* b = NewTestFactory();
    b->moduleFileName = u"nodes.dll";
    registry->AddFactory(a);
    registry->AddFactory(b);
    std::vector<std::u16string> modules;
    EXPECT_TRUE(registry->GetModulesForClasses({}, modules));
    EXPECT_EQ(modules, std::vector<std::u16string>{u"tarvo-fxbase.dll"});
    modules.clear();
    registry->GetModulesForClasses({kTestClassId}, modules);
    EXPECT_EQ(modules, (std::vector<std::u16string>{u"nodes.dll", u"tarvo-fxbase.dll"}));
}

TEST_F(FactoryManagerTest, FindEffectClassMatchesExactly)
{
    Factory* factory = NewTestFactory();
    registry->AddFactory(factory);
    ClassInfo info;
    EXPECT_TRUE(factory->FindEffectClass(kTestClassId, info));
    EXPECT_EQ(info.name, "Test Node");
    EXPECT_FALSE(factory->FindEffectClass(Core::ToLower(NodeDoubles::kLetterClassId), info));
}

TEST_F(FactoryManagerTest, ClearKeepsNameAndEnabledButDropsClasses)
{
    Factory factory;
    factory.SetEffectCatalogue(&NodeDoubles::TestCatalogue);
    factory.name = "Kept";
    factory.enabled = false;
    factory.moduleHandle = 7;
    factory.Clear();
    EXPECT_EQ(factory.GetNumEffects(), 0u);
    EXPECT_EQ(factory.effectCatalogue, nullptr);
    EXPECT_EQ(factory.moduleHandle, 0u);
    EXPECT_EQ(factory.name, "Kept");
    EXPECT_FALSE(factory.enabled);
    EXPECT_EQ(factory.CreateRenderDevice(), nullptr);
    EXPECT_EQ(factory.CallExtension(1, 2, 3), 0);
}

} // namespace
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {
namespace {

TEST_F(FactoryManagerTest, ClassLookupFollowsFactoriesAndListsChangedAfterRegistration)
{
    Factory* factory = NodeDoubles::NewTestFactory();
    registry->AddFactory(factory);
    EXPECT_TRUE(registry->HasEffectClass("11111111-2222-3333-4444-555555555555"));
    EXPECT_FALSE(registry->HasEffectClass("ADDED-LATER"));

    ClassInfo added;
    added.classId = "Added-Later";
    factory->effectClasses.push_back(added);
    EXPECT_TRUE(registry->HasEffectClass("ADDED-LATER"));
    EXPECT_TRUE(registry->HasEffectClass("added-later"));

    // An id edited in place is found under its new spelling only.
    factory->effectClasses[0].classId = "Edited-In-Place";
    EXPECT_FALSE(registry->HasEffectClass(NodeDoubles::kTestClassId));
    EXPECT_TRUE(registry->HasEffectClass("EDITED-IN-PLACE"));

    ASSERT_TRUE(registry->RemoveFactory(factory));
    EXPECT_FALSE(registry->HasEffectClass("added-later"));
    EXPECT_EQ(registry->CreateEffect(NodeDoubles::kPlainClassId), nullptr);
    delete factory;
}

TEST_F(FactoryManagerTest, ManyClassesAreFoundInRegistrationOrderWhateverTheirCase)
{
    Factory* first = NodeDoubles::NewTestFactory();
    for (int i = 0; i < 500; ++i) {
        ClassInfo info;
        info.classId = "CLASS-" + std::to_string(i);
        first->effectClasses.push_back(info);
    }
    registry->AddFactory(first);
    Factory* second = NodeDoubles::NewTestFactory();
    second->effectClasses[0].name = "From The Second";
    registry->AddFactory(second);
    for (int i = 0; i < 500; i += 37)
        EXPECT_TRUE(registry->HasEffectClass("class-" + std::to_string(i))) << i;
    EXPECT_FALSE(registry->HasEffectClass("class-500"));

    // Both factories list the class; the first registered answers.
    Node* node = registry->CreateEffect("8B4DFFEE-2744-4B60-B682-2B03CD3CCE4E");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_name, "Letter Node");
    node->Release();
    node = registry->CreateEffect(NodeDoubles::kTestClassId);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_name, "Test Node");
    node->Release();

    // The first factory's creator fails for this class: the search goes on to the second,
    // which fails the same way, and each failure is reported once.
    EXPECT_EQ(registry->CreateEffect(NodeDoubles::kNullClassId), nullptr);
    EXPECT_EQ(log.records.size(), 2u);
}

} // namespace
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {
namespace {

// Class ids are matched with ASCII letters folded and nothing else: the characters next to
// 'A'..'Z' and 'a'..'z', bytes above 0x7F, and every length around the eight-byte steps.
struct FoldedLookupCase {
    const char* name;
    std::string listed;
    std::string asked;
    bool found;
};

class FoldedLookupTest : public FactoryManagerTest, public ::testing::WithParamInterface<FoldedLookupCase> {};

TEST_P(FoldedLookupTest, TextAndStringFormsGiveTheSameAnswer)
{
    const FoldedLookupCase& c = GetParam();
    Factory* factory = NodeDoubles::NewTestFactory();
    ClassInfo info;
    info.classId = c.listed;
    factory->effectClasses.push_back(info);
    registry->AddFactory(factory);
    EXPECT_EQ(registry->HasEffectClass(c.asked), c.found);
    EXPECT_EQ(registry->HasEffectClass(c.asked.c_str()), c.found);
    // Asked twice in a row, as a load does, and after another id.
    EXPECT_EQ(registry->HasEffectClass(c.asked.c_str()), c.found);
    EXPECT_TRUE(registry->HasEffectClass(NodeDoubles::kTestClassId));
    EXPECT_EQ(registry->HasEffectClass(c.asked), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, FoldedLookupTest,
    ::testing::Values(FoldedLookupCase{"Exact", "Mixed-Id", "Mixed-Id", true},
                      FoldedLookupCase{"LettersFolded", "Mixed-Id", "mIXED-iD", true},
                      FoldedLookupCase{"AtIsNotBacktick", "@AZ[", "`az{", false},
                      FoldedLookupCase{"BoundaryLetters", "@AZ[`az{", "@az[`AZ{", true},
                      FoldedLookupCase{"HighBytesUnfolded", "\xC0\xDA-x", "\xE0\xFA-X", false},
                      FoldedLookupCase{"HighBytesExact", "\xC0\xDA-x", "\xC0\xDA-X", true},
                      FoldedLookupCase{"SevenChars", "ABCDEFG", "abcdefg", true},
                      FoldedLookupCase{"EightChars", "ABCDEFGH", "abcdefgh", true},
                      FoldedLookupCase{"NineChars", "ABCDEFGHI", "abcdefghi", true},
                      FoldedLookupCase{"SixteenChars", "ABCDEFGHIJKLMNOP", "abcdefghijklmnop", true},
                      FoldedLookupCase{"LastCharDiffers", "ABCDEFGHIJKLMNOP", "abcdefghijklmnoq", false},
                      FoldedLookupCase{"Prefix", "ABCDEFGHI", "abcdefgh", false},
                      FoldedLookupCase{"TextAfterANulIgnored", "ABC", std::string("abc\0def", 7), true},
                      FoldedLookupCase{"Empty", "Listed", "", false}),
    [](const ::testing::TestParamInfo<FoldedLookupCase>& info) { return std::string(info.param.name); });

TEST_F(FactoryManagerTest, TextIdCreatesLikeTheStringId)
{
    registry->AddFactory(NodeDoubles::NewTestFactory());
    const std::string lower = Core::ToLower(NodeDoubles::kLetterClassId);
    for (int round = 0; round < 2; ++round) {
        Node* fromText = registry->CreateEffect(lower.c_str());
        Node* fromString = registry->CreateEffect(lower);
        ASSERT_NE(fromText, nullptr);
        ASSERT_NE(fromString, nullptr);
        EXPECT_EQ(fromText->m_name, "Letter Node");
        EXPECT_EQ(fromText->m_colour, fromString->m_colour);
        EXPECT_EQ(static_cast<Effect*>(fromText)->classInfo.classId, NodeDoubles::kLetterClassId);
        fromText->Release();
        fromString->Release();
    }
    EXPECT_EQ(registry->CreateEffect(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_FALSE(registry->HasEffectClass(static_cast<const char*>(nullptr)));
    EXPECT_EQ(registry->CreateEffect(NodeDoubles::kNullClassId), nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message,
              std::string("Factory.CreateEffect: unable to create effect: ") + NodeDoubles::kNullClassId);
}

TEST_F(FactoryManagerTest, RepeatedAnswerFollowsTheFactories)
{
    const char* id = NodeDoubles::kPlainClassId;
    EXPECT_FALSE(registry->HasEffectClass(id));
    Factory* factory = NodeDoubles::NewTestFactory();
    registry->AddFactory(factory);
    EXPECT_TRUE(registry->HasEffectClass(id));
    EXPECT_TRUE(registry->HasEffectClass(id));
    // Renamed in place: the list keeps its size and storage.
    factory->effectClasses[2].classId = "Renamed";
    EXPECT_FALSE(registry->HasEffectClass(id));
    EXPECT_TRUE(registry->HasEffectClass("renamed"));
    factory->effectClasses[2].classId = id;
    EXPECT_TRUE(registry->HasEffectClass(id));
    ASSERT_TRUE(registry->RemoveFactory(factory));
    EXPECT_FALSE(registry->HasEffectClass(id));
    EXPECT_EQ(registry->CreateEffect(id), nullptr);
    registry->AddFactory(factory);
    Node* node = registry->CreateEffect(id);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_name, "Plain Node");
    node->Release();
}

// Ids asked in turn, fewer and more of them than the registry remembers answers for: each gets
// its own answer every round, and a class added to the list is found after it was missed.
struct RotationCase {
    const char* name;
    int ids;
};

class RotatingLookupTest : public FactoryManagerTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotatingLookupTest, EachIdKeepsItsOwnAnswer)
{
    Factory* factory = NodeDoubles::NewTestFactory();
    registry->AddFactory(factory);
    // Even positions are listed classes, odd ones unknown ids.
    const std::string listed[] = {NodeDoubles::kTestClassId, NodeDoubles::kPlainClassId, NodeDoubles::kLetterClassId};
    std::vector<std::string> ids;
    for (int i = 0; i < GetParam().ids; ++i)
        ids.push_back(i % 2 == 0 ? Core::ToLower(listed[(i / 2) % 3]) : "UNKNOWN-" + std::to_string(i));
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(registry->HasEffectClass(ids[i].c_str()), i % 2 == 0) << round << " " << ids[i];
            Node* node = registry->CreateEffect(ids[i].c_str());
            EXPECT_EQ(node != nullptr, i % 2 == 0) << round << " " << ids[i];
            if (node)
                node->Release();
        }
    }
    if (ids.size() < 2)
        return;
    ClassInfo added;
    added.classId = "unknown-1";
    factory->effectClasses.push_back(added);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(registry->HasEffectClass(ids[i].c_str()), i % 2 == 0 || i == 1) << ids[i];
}

INSTANTIATE_TEST_SUITE_P(Rotations, RotatingLookupTest,
                         ::testing::Values(RotationCase{"One", 1}, RotationCase{"Two", 2}, RotationCase{"Four", 4},
                                           RotationCase{"Five", 5}, RotationCase{"Nine", 9}),
                         [](const ::testing::TestParamInfo<RotationCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace Vellamorph::FXBase
