#pragma once
// Test doubles of the document model's node and layer, as far as the connected-GUID walk
// reads them: GUIDs, child and input links, the embedding query, and the layer's top-level
// nodes with a lookup by GUID over all its nodes.
#include "Vellamorph-Core/Core/System/Log.h"

#include <memory>
#include <string>
#include <vector>

namespace Vellamorph::FXBase {

struct ChildLink {
    std::string guid;  // the child node
};

struct InputLink {
    std::string guid;  // the source node
};

class Node {
public:
    explicit Node(std::string g, bool embeddable = true) : guid(std::move(g)), m_embeddable(embeddable) {}
    virtual ~Node() = default;
    virtual bool CanBeEmbedded() const { return m_embeddable; }

    std::string guid;
    std::vector<ChildLink> childLinks;
    std::vector<InputLink> inputLinks;

private:
    bool m_embeddable;
};

class Layer {
public:
    Node* Add(const std::string& guid, bool topLevel = true, bool embeddable = true)
    {
        m_all.push_back(std::make_unique<Node>(guid, embeddable));
        if (topLevel)
            m_top.push_back(m_all.back().get());
        return m_all.back().get();
    }
    unsigned GetNumNodes() const { return static_cast<unsigned>(m_top.size()); }
    Node* GetNode(unsigned index) const
    {
        if (index >= GetNumNodes()) {
            VM_ASSERT_FAILED("index < GetNumNodes()") << "index out of bounds";
            return nullptr;
        }
        return m_top[index];
    }
    // Nested nodes included; the first node collected with a GUID wins.
    Node* FindNodeByGuid(const std::string& guid) const
    {
        for (const auto& n : m_all)
            if (n->guid == guid)
                return n.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<Node>> m_all;
    std::vector<Node*> m_top;
};

} // namespace Vellamorph::FXBase
