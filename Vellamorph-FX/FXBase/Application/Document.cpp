#include "Vellamorph-FX/FXBase/Application/Document.h"

#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::FXBase {

namespace {
Document* g_current = nullptr;
}

Document::Document()
{
    g_current = this;
}

Document::~Document()
{
    if (g_current == this)
        g_current = nullptr;
}

Document* Document::GetCurrent()
{
    return g_current;
}

void Document::SetCurrent(Document* document)
{
    g_current = document;
}

int32_t Document::GetCurrentTimeBase()
{
    return g_current ? g_current->m_timeBase : kFallbackTimeBase;
}

int32_t Document::GetCurrentArtnetOffset()
{
    return g_current ? g_current->artnetGlobalOffset : 0;
}

Scene* Document::GetScene(uint32_t index) const
{
    if (index >= scenes.size()) {
        VM_ASSERT_FAILED("index < GetNumScenes()") << "index out of bounds";
        return nullptr;
    }
    return scenes[index];
}

bool Document::SetTimeBase(int32_t ticksPerSecond)
{
    if (ticksPerSecond < 0) {
        VM_WARNING << "Document.SetTimeBase: invalid time base " << ticksPerSecond;
        return false;
    }
    m_timeBase = ticksPerSecond == 0 ? kFallbackTimeBase : ticksPerSecond;
    return true;
}

} // namespace Vellamorph::FXBase
