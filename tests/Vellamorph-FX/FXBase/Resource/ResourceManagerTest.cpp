#include "Vellamorph-FX/FXBase/Resource/DummyResource.h"
#include "Vellamorph-FX/FXBase/Resource/ResourceManager.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

Resource* Make(int32_t id)
{
    auto* r = new Resource();
    r->SetId(id);
    return r;
}

TEST(ResourceManager, FindsByLowAndHighHalves)
{
    ResourceManager child;
    ResourceManager manager;
    manager.AddChildManager(&child);
    Resource* a = Make(5);
    Resource* sub = Make(3);
    a->AddSubResource(sub);
    Resource* b = Make(9);
    manager.AddResource(a);
    child.AddResource(b);
    EXPECT_EQ(manager.FindResourceById(5), a);
    EXPECT_EQ(manager.FindResourceById(9), b);
    EXPECT_EQ(manager.FindResourceById((3 << 16) | 5), sub);
    EXPECT_EQ(manager.FindResourceById((4 << 16) | 5), nullptr);
    EXPECT_EQ(manager.FindResourceById(6), nullptr);
    EXPECT_EQ(a->GetRefCount(), 2);
    a->Release();
    sub->Release();
    b->Release();
}

TEST(DummyResource, ClassId)
{
    DummyResource d;
    EXPECT_STREQ(d.GetClassId(), "9C0D50C5-7F5B-456B-A8FE-A756B98A8585");
}

} // namespace
} // namespace Vellamorph::FXBase
