#include "Vellamorph-FX/FXBase/Resource/Resource.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/PerfTimer.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Resource/ResourceImporter.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Vellamorph::FXBase {

namespace {

constexpr const char* kOfflineProperty = "Resource Offline";

Property* FindOfflineProperty(const ResourceImporter* importer)
{
    return importer ? importer->FindProperty("", kOfflineProperty) : nullptr;
}

} // namespace

Resource::Resource(ResourceImporter* importer) : m_importer(importer)
{
    if (m_importer)
        m_importer->AddRef();
}

Resource::~Resource()
{
    ClearSubResources();
    if (m_importer)
        m_importer->Release();
}

std::string Resource::GetStatusText() const
{
    if (m_loadTime <= 0.0f)
        return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "Loaded in %.2fs", static_cast<double>(m_loadTime));
    return text;
}

bool Resource::IsOffline() const
{
    Property* p = FindOfflineProperty(m_importer);
    if (!p)
        return false;
    if (p->GetNumChannels() < 1) {
        VM_ASSERT_FAILED("index < GetNumChannels()") << "index out of bounds";
        return false;
    }
    if (p->GetPropertyType() != Property::kTypeNumber)
        return false;
    return static_cast<PropertyNumber*>(p)->GetChannel(0) > 0.0f;
}

void Resource::SetOffline(bool offline)
{
    if (Property* p = FindOfflineProperty(m_importer))
        p->SetValueFromText(offline ? "1" : "0");
}

bool Resource::SupportsOffline() const
{
    return FindOfflineProperty(m_importer) != nullptr;
}

void Resource::Accept(TreeNodeIterator* iterator)
{
    if (!iterator) {
        VM_ASSERT_FAILED("iterator != 0") << "invalid iterator";
        return;
    }
    iterator->Visit(this);
}

bool Resource::IsOfClass(const char* classGuid) const
{
    const char* own = GetClassGuid();
    if (!own || !classGuid)
        return false;
    return own == classGuid || std::strcmp(own, classGuid) == 0;
}

int32_t Resource::GetFullReference() const
{
    if (!m_parent)
        return m_id;
    return static_cast<int32_t>((static_cast<uint32_t>(m_id) << 16) | (static_cast<uint32_t>(m_parent->m_id) & 0xFFFFu));
}

void Resource::SetExdesc(const std::string& text)
{
    if (&text != &m_exdesc)
        m_exdesc = text;
}

Resource* Resource::GetSubResource(uint32_t index) const
{
    if (index >= m_subResources.size()) {
        VM_ASSERT_FAILED("index < GetNumSubResources()") << "index out of bounds";
        return nullptr;
    }
    return m_subResources[index];
}

Resource* Resource::FindSubResource(int32_t subId) const
{
    for (Resource* sub : m_subResources)
        if (sub->m_id == subId)
            return sub;
    return nullptr;
}

void Resource::AddSubResource(Resource* sub)
{
    if (!sub || std::find(m_subResources.begin(), m_subResources.end(), sub) != m_subResources.end())
        return;
    sub->AddRef();
    m_subResources.push_back(sub);
}

void Resource::ClearSubResources()
{
    std::vector<Resource*> subs;
    subs.swap(m_subResources);
    for (Resource* sub : subs)
        sub->Release();
}

bool Resource::Recreate(Resource** out) const
{
    if (!out) {
        VM_ASSERT_FAILED("false") << "invalid resource ptr";
        return false;
    }
    FactoryManager* factories = Document::GetCurrentFactoryManager();
    ResourceImporter* fresh = (factories && m_importer)
                                  ? factories->CreateResourceImporter(m_importer->GetClassGuid())
                                  : nullptr;
    if (!fresh) {
        VM_ASSERT_FAILED("false") << "unable to create resourceImporter";
        return false;
    }
    m_importer->CopySettingsByIndexTo(fresh);

    Core::PerfTimer timer;
    timer.Start();
    timer.Tick();
    if (!fresh->Load(out) || !*out) {
        VM_ASSERT_FAILED("false") << "unable to create resource";
        fresh->Release();
        return false;
    }
    fresh->Release();
    Resource* made = *out;
    made->SetId(m_id);
    made->SetExdesc(m_exdesc);
    timer.Tick();
    const double seconds = timer.GetElapsedSeconds();
    VM_MESSAGE << "Resource " << Core::WideToNarrow(made->GetFileName()) << " load took " << seconds
               << " seconds.";
    made->SetLoadTime(static_cast<float>(seconds));
    made->SetReflectChanges(m_reflectChanges);
    return true;
}

} // namespace Vellamorph::FXBase
