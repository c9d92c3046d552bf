#pragma once
// A group of input connections in the node graph. Owns its sub-groups; the connections it
// lists belong to the connection list of the node or record.
#include <string>
#include <vector>

namespace Vellamorph::FXBase {

struct InputConnection;

class InputGroup {
public:
    InputGroup() = default;
    ~InputGroup();
    InputGroup(const InputGroup&) = delete;
    InputGroup& operator=(const InputGroup&) = delete;

    std::string name;
    std::string path;  // names from the top joined by "::"
    bool expanded = false;
    InputGroup* parent = nullptr;
    std::vector<InputGroup*> children;
    std::vector<InputConnection*> connections;
};

} // namespace Vellamorph::FXBase
