#include "Vellamorph-FX/FXBase/Application/Node.h"

#include "Vellamorph-Core/Core/System/BlockPool.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"

#include "NodeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Vellamorph::FXBase {
namespace {

using NodeDoubles::TestEffect;

// A node class Payload bytes larger than the test effect, filled with a mark that must survive.
template <size_t Payload>
class PaddedEffect : public TestEffect {
public:
    PaddedEffect() : TestEffect(false) { std::memset(payload, 0x5A, sizeof payload); }
    bool Intact() const
    {
        for (unsigned char c : payload)
            if (c != 0x5A)
                return false;
        return true;
    }
    unsigned char payload[Payload];
};

struct SizeCase {
    const char* label;
    Node* (*make)();
    bool (*intact)(Node*);
    size_t size;
};

template <size_t Payload>
SizeCase Case(const char* label)
{
    return {label, [] { return static_cast<Node*>(new PaddedEffect<Payload>()); },
            [](Node* n) { return static_cast<PaddedEffect<Payload>*>(n)->Intact(); },
            sizeof(PaddedEffect<Payload>)};
}

class NodePoolSize : public testing::TestWithParam<SizeCase> {};

// Nodes of every size live side by side untouched by one another, pooled ones starting a
// cache line, and go away through their last reference.
TEST_P(NodePoolSize, NodesLiveApartAndDieThroughRelease)
{
    const SizeCase c = GetParam();
    std::vector<Node*> nodes;
    for (int i = 0; i < 40; ++i) {
        Node* node = c.make();
        node->SetName("Node " + std::to_string(i));
        ASSERT_TRUE(node->AddFloatProperty("Transform", "Position X", "0.25", nullptr));
        if (Core::kBlockPoolEnabled && c.size <= Node::kLargestPooled) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(node) % Node::kPoolGranule, 0u) << i;
        }
        nodes.push_back(node);
    }
    EXPECT_EQ(std::set<Node*>(nodes.begin(), nodes.end()).size(), nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_TRUE(c.intact(nodes[i])) << i;
        EXPECT_EQ(nodes[i]->GetName(), "Node " + std::to_string(i));
        auto* p = static_cast<PropertyNumber*>(nodes[i]->FindProperty("Transform", "Position X"));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetChannel(0), 0.25f);
    }
    for (Node* node : nodes)
        EXPECT_EQ(node->Release(), 0);
}

// A released node's block is the next one handed out for a node of the same size.
TEST_P(NodePoolSize, AReleasedBlockIsHandedOutAgain)
{
    const SizeCase c = GetParam();
    Node* first = c.make();
    const void* block = first;
    EXPECT_EQ(first->Release(), 0);
    Node* second = c.make();
    if (Core::kBlockPoolEnabled && c.size <= Node::kLargestPooled) {
        EXPECT_EQ(static_cast<const void*>(second), block);
    }
    EXPECT_TRUE(c.intact(second));
    EXPECT_EQ(second->Release(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, NodePoolSize,
                         testing::Values(Case<8>("Small"), Case<1000>("Middle"),
                                         Case<Node::kLargestPooled - sizeof(TestEffect) - 8>("Largest"),
                                         Case<Node::kLargestPooled>("Heap")),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.label); });

// Threads that make and release nodes at once each get blocks of their own.
TEST(NodePool, ThreadsShareThePools)
{
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int round = 0; round < 50; ++round) {
                std::vector<PaddedEffect<200>*> nodes;
                for (int i = 0; i < 20; ++i)
                    nodes.push_back(new PaddedEffect<200>());
                for (auto* node : nodes) {
                    if (!node->Intact())
                        ++failures[t];
                    node->Release();
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
} // namespace Vellamorph::FXBase
