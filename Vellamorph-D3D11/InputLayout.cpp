#include "Vellamorph-D3D11/InputLayout.h"
#include "Vellamorph-D3D11/DeviceAccess.h"

#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::D3D11 {

bool InputLayout::Create(const Platform::InputElementDesc* elements, uint32_t count, const void* signature,
                         uint32_t size)
{
    if (m_layout) {
        VM_ASSERT_FAILED("false") << "InputLayout.Create: already created";
        return false;
    }
    std::vector<Platform::ReflectedSignatureElement> inputs;
    if (signature && size) {
        const auto* first = static_cast<const Platform::ReflectedSignatureElement*>(signature);
        inputs.assign(first, first + size / sizeof(Platform::ReflectedSignatureElement));
    }
    if (Failed(Platform::InputLayout::Create(GetGPUDevice(), elements, count, inputs, &m_layout)))
        return false;
    // Our own copies of the names: the caller's texts need not outlive the layout.
    m_names.reserve(count);
    m_elements.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        m_names.emplace_back(elements[i].semanticName ? elements[i].semanticName : "");
        m_elements.push_back(elements[i]);
    }
    for (uint32_t i = 0; i < count; ++i)
        m_elements[i].semanticName = m_names[i].c_str();
    return true;
}

InputLayout::~InputLayout()
{
    Core::SafeRelease(m_layout);
}

} // namespace Vellamorph::D3D11
