#pragma once
// A vertex input layout checked against a vertex shader's input signature. It keeps its own
// copy of the element descriptions, semantic names included.
#include "Platform/GPU/InputLayout.h"
#include "Vellamorph-Core/Core/Renderer/BaseVertexLayout.h"

#include <string>
#include <vector>

namespace Vellamorph::D3D11 {

class InputLayout : public Core::BaseVertexLayout {
public:
    InputLayout() = default;
    // signature: the vertex shader's reflected inputs (an array of ReflectedSignatureElement),
    // size in bytes.
    bool Create(const Platform::InputElementDesc* elements, uint32_t count, const void* signature, uint32_t size);

    Platform::InputLayout* m_layout = nullptr;
    std::vector<Platform::InputElementDesc> m_elements;  // names point into m_names

protected:
    ~InputLayout() override;

private:
    std::vector<std::string> m_names;
};

} // namespace Vellamorph::D3D11
