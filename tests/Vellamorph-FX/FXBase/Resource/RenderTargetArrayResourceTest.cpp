#include "Vellamorph-FX/FXBase/Resource/RenderTargetArrayResource.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vellamorph::FXBase {
namespace {

class EngineTargets : public RenderTargetArrayResource {
public:
    EngineTargets() : RenderTargetArrayResource(nullptr) {}
    void UpdateFromSources(void* const* /*sources*/, uint32_t count) override { updated = count; }
    void ReleaseTargets() override {}
    uint32_t updated = 0;
};

TEST(RenderTargetArrayResource, IdentityAndNames)
{
    auto* resource = new EngineTargets();
    EXPECT_STREQ(resource->GetClassGuid(), "92706D83-7E28-48A2-9827-FD8BBA5E6E8A");
    EXPECT_TRUE(resource->IsOfClass(RenderTargetArrayResource::kClassGuid));
    EXPECT_EQ(resource->GetDisplayName(), u"Render Target Array");
    EXPECT_EQ(resource->GetTypeName(), "Render Target Array");
    EXPECT_EQ(resource->GetTreeNodeType(), 7);
    EXPECT_EQ(resource->GetImporter(), nullptr);
    void* sources[2] = {nullptr, nullptr};
    resource->UpdateFromSources(sources, 2);
    EXPECT_EQ(resource->updated, 2u);
    resource->Release();
}

} // namespace
} // namespace Vellamorph::FXBase
