#include "Vellamorph-FX/FXBase/Application/Layer.h"

#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "tests/Vellamorph-FX/FXBase/Application/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vellamorph::FXBase {
namespace {

// Named nodes for one layer, and sub-node entries written straight into the lists (as damaged
// data would have them), taken out again before anything is released.
class NodePool {
public:
    NodePool() : layer(new Layer()) {}
    ~NodePool()
    {
        for (auto it = manual.rbegin(); it != manual.rend(); ++it) {
            auto& list = it->first->m_subNodes;
            list.erase(std::find(list.begin(), list.end(), it->second));
        }
        layer->Release();
        for (auto& entry : nodes)
            entry.second->Release();
    }
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    Node* operator[](const std::string& name)
    {
        Node*& node = nodes[name];
        if (!node) {
            node = new NodeDoubles::TestEffect(false);
            node->m_name = name;
        }
        return node;
    }
    void Top(const std::string& name) { layer->AddNode((*this)[name]); }
    void Sub(const std::string& parent, const std::string& child) { (*this)[parent]->AddSubNode((*this)[child]); }
    // An entry the sub-node code would refuse or never make; parentSet: the child names the
    // parent as its parent.
    void RawSub(const std::string& parent, Node* child, bool parentSet)
    {
        Node* p = (*this)[parent];
        p->m_subNodes.push_back(child);
        manual.emplace_back(p, child);
        if (child && parentSet)
            child->m_parent = p;
    }

    Layer* layer;
    std::map<std::string, Node*> nodes;
    std::vector<std::pair<Node*, Node*>> manual;
};

struct CollectCase {
    const char* name;
    void (*build)(NodePool& pool);
    const char* prefill;  // a node already in the output list, or null
    std::string expected;
};

std::string Names(const std::vector<Node*>& list)
{
    std::string out;
    for (const Node* node : list)
        out += (out.empty() ? "" : " ") + node->m_name;
    return out;
}

// "n0 n1 ... n<count-1>", the names ManyNodes gives.
std::string Sequence(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? " n" : "n") + std::to_string(i);
    return out;
}

void ManyNodes(NodePool& pool, int count)
{
    for (int i = 0; i < count; ++i)
        pool.Top("n" + std::to_string(i));
}

class LayerCollectNodesTest : public ::testing::TestWithParam<CollectCase> {};

TEST_P(LayerCollectNodesTest, EveryNodeOnceInPreOrderAfterWhatTheListHeld)
{
    const CollectCase& c = GetParam();
    NodePool pool;
    c.build(pool);
    std::vector<Node*> out;
    if (c.prefill)
        out.push_back(pool[c.prefill]);
    pool.layer->CollectNodes(out);
    EXPECT_EQ(Names(out), c.expected);
    // The lookups built from the same walk agree with it.
    for (const Node* node : out)
        EXPECT_EQ(pool.layer->FindNodeByName(node->m_name), node) << node->m_name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LayerCollectNodesTest,
    ::testing::Values(
        CollectCase{"Empty", [](NodePool&) {}, nullptr, ""},
        CollectCase{"Flat",
                    [](NodePool& p) {
                        p.Top("a");
                        p.Top("b");
                        p.Top("c");
                    },
                    nullptr, "a b c"},
        CollectCase{"Nested",
                    [](NodePool& p) {
                        p.Sub("b", "c");
                        p.Sub("a", "b");
                        p.Sub("a", "d");
                        p.Top("a");
                        p.Top("e");
                    },
                    nullptr, "a b c d e"},
        CollectCase{"KeepsWhatTheListHeld",
                    [](NodePool& p) {
                        p.Top("a");
                        p.Top("b");
                    },
                    "a", "a a b"},
        CollectCase{"NullSubNodeSkipped",
                    [](NodePool& p) {
                        p.Sub("a", "b");
                        p.Top("a");
                        p.RawSub("a", nullptr, false);
                        p.RawSub("a", p["c"], true);
                    },
                    nullptr, "a b c"},
        CollectCase{"TopLevelNodeTwice",
                    [](NodePool& p) {
                        p.Top("a");
                        p.Top("b");
                        p.Top("a");
                    },
                    nullptr, "a b"},
        CollectCase{"SubNodeUnderTwoParents",
                    [](NodePool& p) {
                        p.Sub("a", "c");
                        p.Sub("b", "c");
                        p.Top("a");
                        p.Top("b");
                    },
                    nullptr, "a c b"},
        CollectCase{"SubNodeListedTwiceUnderItsParent",
                    [](NodePool& p) {
                        p.Sub("a", "b");
                        p.RawSub("a", p["b"], true);
                        p.Top("a");
                    },
                    nullptr, "a b"},
        CollectCase{"Cycle",
                    [](NodePool& p) {
                        p.Sub("a", "b");
                        p.Top("a");
                        p.RawSub("b", p["a"], true);
                    },
                    nullptr, "a b"},
        CollectCase{"CycleBelowTheTop",
                    [](NodePool& p) {
                        p.Sub("a", "b");
                        p.Sub("r", "a");
                        p.Top("r");
                        p.RawSub("b", p["a"], true);
                    },
                    nullptr, "r a b"},
        CollectCase{"SubNodeAlsoTopLevel",
                    [](NodePool& p) {
                        p.Sub("x", "y");
                        p.Top("x");
                        p.Top("y");
                    },
                    nullptr, "x y"},
        CollectCase{"SubNodeNamingAnotherParent",
                    [](NodePool& p) {
                        p.RawSub("a", p["b"], false);
                        p.Top("a");
                    },
                    nullptr, "a b"},
        CollectCase{"ManyWithARepeat",
                    [](NodePool& p) {
                        for (char n = 'a'; n <= 't'; ++n)
                            p.Top(std::string(1, n));
                        p.Top("k");
                    },
                    nullptr, "a b c d e f g h i j k l m n o p q r s t"},
        CollectCase{"ManyDistinct",
                    [](NodePool& p) {
                        for (char n = 'a'; n <= 't'; ++n)
                            p.Top(std::string(1, n));
                        p.Sub("t", "u");
                    },
                    nullptr, "a b c d e f g h i j k l m n o p q r s t u"},
        CollectCase{"HundredsWithARepeat",
                    [](NodePool& p) {
                        ManyNodes(p, 300);
                        p.Top("n150");
                    },
                    nullptr, Sequence(300)},
        CollectCase{"HundredsDistinct", [](NodePool& p) { ManyNodes(p, 300); }, nullptr, Sequence(300)}),
    [](const ::testing::TestParamInfo<CollectCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vellamorph::FXBase
