#include "Vellamorph-FX/FXBase/Application/CuePointManager.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Application/CuePoint.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"

#include <algorithm>

namespace Vellamorph::FXBase {

namespace {

int CompareNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

CuePointManager::~CuePointManager()
{
    Clear();
}

CuePoint* CuePointManager::AddCuePoint()
{
    auto* point = new CuePoint(this);
    cuePoints.push_back(point);
    return point;
}

void CuePointManager::AppendCuePoint(CuePoint* point)
{
    if (!point)
        return;
    point->owner = this;
    cuePoints.push_back(point);
}

void CuePointManager::RemoveCuePoint(CuePoint* point)
{
    const auto it = std::find(cuePoints.begin(), cuePoints.end(), point);
    if (it == cuePoints.end())
        return;
    cuePoints.erase(it);
    delete point;
}

void CuePointManager::Clear()
{
    for (CuePoint* point : cuePoints)
        delete point;
    cuePoints.clear();
}

CuePoint* CuePointManager::FindCuePointAtTime(int32_t time) const
{
    for (CuePoint* point : cuePoints)
        if (point->time == time)
            return point;
    return nullptr;
}

void CuePointManager::Sort()
{
    std::sort(cuePoints.begin(), cuePoints.end(), [](const CuePoint* a, const CuePoint* b) {
        if (a->time != b->time)
            return a->time < b->time;
        return CompareNoCase(a->name, b->name) < 0;
    });
}

CuePointManager* CuePointManager::Clone() const
{
    auto* copy = new CuePointManager(layer);
    CopyTo(copy);
    return copy;
}

void CuePointManager::CopyTo(CuePointManager* other) const
{
    if (!other || other == this)
        return;
    other->Clear();
    for (const CuePoint* point : cuePoints) {
        CuePoint* copy = point->Clone();
        copy->owner = other;
        other->cuePoints.push_back(copy);
    }
}

bool CuePointManager::SaveXml(SaveContext* context) const
{
    if (!context) {
        VM_ASSERT_FAILED("false") << "invalid saveCtx";
        return false;
    }
    if (!context->scriptStream) {
        VM_ASSERT_FAILED("false") << "invalid scriptStream";
        return false;
    }
    Core::Stream::WriteString(*context->scriptStream, "\t\t<CuePointManager>\n", false);
    for (const CuePoint* point : cuePoints) {
        if (!point->SaveXml(context)) {
            VM_ASSERT_FAILED("false") << "unable to save cue point";
            return false;
        }
    }
    Core::Stream::WriteString(*context->scriptStream, "\t\t</CuePointManager>\n", false);
    return true;
}

} // namespace Vellamorph::FXBase
