#pragma once
// A named group of a layer's nodes. Keys are unique in the process: each new group takes
// the next value of one counter, and loading a key raises the counter past it. A node
// belongs to the group whose key it holds (0: none).
#include "Vellamorph-FX/FXBase/TreeNode/TreeNode.h"

#include <cstdint>
#include <string>

namespace Vellamorph::FXBase {

class SaveContext;

class DisplayGroup : public TreeNode {
public:
    static constexpr int32_t kTreeNodeType = 8;

    DisplayGroup();
    virtual ~DisplayGroup() = default;
    DisplayGroup(const DisplayGroup&) = delete;
    DisplayGroup& operator=(const DisplayGroup&) = delete;

    int32_t GetTreeNodeType() const override { return kTreeNodeType; }
    void Accept(TreeNodeIterator* iterator) override;

    void SetName(const std::string& text) { name = text; }
    void SetVisible(bool on) { visible = on; }
    bool ToggleVisible() { return visible = !visible; }
    // The counter becomes the larger of itself and value + 1, compared unsigned.
    void SetKey(int32_t value);
    int32_t GetKey() const { return key; }

    bool SaveXml(SaveContext* context) const;

    static int32_t GetKeyCounter();
    static void SetKeyCounter(int32_t value);

    std::string name;
    bool visible = true;
    int32_t key = 0;
};

} // namespace Vellamorph::FXBase
