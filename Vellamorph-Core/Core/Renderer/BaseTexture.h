#pragma once
// A GPU texture of the render device's implementation. It hears of a lost and a reset
// device through its listener base and is counted through RefCounter.
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>
#include <string>

namespace Vellamorph::Core {

class BaseTexture : public RenderDeviceListener, public RefCounter {
public:
    ~BaseTexture() override = default;
    // 1 for a 2-D texture, 2 for a volume texture.
    virtual int32_t GetTextureKind() = 0;

    void SetName(const std::u16string& name)
    {
        if (&name != &m_name)
            m_name = name;
    }
    const std::u16string& GetName() const { return m_name; }

protected:
    std::u16string m_name;
    // Kept for the implementation.
    int32_t m_implementationValue0 = -1;
    int32_t m_implementationValue1 = 0;
};

} // namespace Vellamorph::Core
