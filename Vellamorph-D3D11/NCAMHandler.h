#pragma once
// The camera-tracking handler the render device owns; its per-frame update has nothing to
// read yet.
namespace Vellamorph::D3D11 {

class NCAMHandler {
public:
    NCAMHandler() = default;
    ~NCAMHandler() = default;
    NCAMHandler(const NCAMHandler&) = delete;
    NCAMHandler& operator=(const NCAMHandler&) = delete;

    void Update() {}
};

} // namespace Vellamorph::D3D11
