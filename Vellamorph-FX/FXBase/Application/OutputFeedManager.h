#pragma once
// The document's output displays and feeds. Nothing here yet: a document creates and
// deletes one, and nothing in the player drives it.
namespace Vellamorph::FXBase {

class OutputFeedManager {
public:
    virtual ~OutputFeedManager() = default;
};

} // namespace Vellamorph::FXBase
