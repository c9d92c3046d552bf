// The composition root's properties: declaration, the property-UI answers and the reactions
// to changes.
#include "Vellamorph-FX/FXBase/Application/DependencyList.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Events/LayerChangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/ToolbarsMenusChangedEvent.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Effect/BaseRootNode.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace Vellamorph::FXBase {

namespace {

constexpr const char* kAttributes = "Attributes";
constexpr const char* kInformation = "Information";
constexpr const char* kCameraGroup = "Perspective Camera";

struct NamedItem {
    int32_t value;
    const char* label;
};

bool NameIs(const Property* p, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (p->name == n)
            return true;
    return false;
}

bool InCameraGroup(const Property* p)
{
    return p->group && p->group->name == kCameraGroup;
}

void AddItems(PropertyQuery& q, std::initializer_list<NamedItem> items)
{
    for (const NamedItem& item : items)
        q.AddEnumItem(EnumItem{item.value, item.label, item.label});
}

uint32_t ColourByte(float channel)
{
    return static_cast<uint32_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f);
}

} // namespace

void BaseRootNode::DeclareProperties()
{
    AddIntProperty(kAttributes, "Preview In Viewport", "0", &previewInViewport);
    AddIntProperty(kAttributes, "Composition Resolution", "0", &compositionResolution);
    AddIntProperty(kAttributes, "Width", "0", &width);
    AddIntProperty(kAttributes, "Height", "0", &height);
    AddFloatProperty(kAttributes, "Composition Colour", "0.39,0.39,0.39,1.0", compositionColour);
    AddFloatProperty(kAttributes, "Background Colour", "0,0,0,0", backgroundColour);
    AddIntProperty(kAttributes, "Current Camera", "4", &currentCamera);
    AddIntProperty(kAttributes, "Use Global Nodes", "0", &useGlobalNodes);
    AddStringProperty(kInformation, "Creators", "", &creators);
    AddStringProperty(kInformation, "Project Version", "", &projectVersion);

    float* s = viewportCameraState;
    AddFloatProperty(kCameraGroup, "Perspective Camera Position X", "0", &s[0]);
    AddFloatProperty(kCameraGroup, "Perspective Camera Position Y", "0", &s[1]);
    AddFloatProperty(kCameraGroup, "Perspective Camera Position Z", "-10", &s[2]);
    AddFloatProperty(kCameraGroup, "Perspective Camera Rotation X", "0", &s[3]);
    AddFloatProperty(kCameraGroup, "Perspective Camera Rotation Y", "0", &s[4]);
    AddFloatProperty(kCameraGroup, "Perspective Camera Rotation Z", "0", &s[5]);
    AddFloatProperty(kCameraGroup, "Perspective Camera Zoom", "3.2", &s[6]);
    AddFloatProperty(kCameraGroup, "Left Camera Position X", "0", &s[7]);
    AddFloatProperty(kCameraGroup, "Left Camera Position Y", "0", &s[8]);
    AddFloatProperty(kCameraGroup, "Left Camera Position Z", "0", &s[9]);
    AddFloatProperty(kCameraGroup, "Front Camera Position X", "0", &s[11]);
    AddFloatProperty(kCameraGroup, "Front Camera Position Y", "0", &s[12]);
    AddFloatProperty(kCameraGroup, "Front Camera Position Z", "0", &s[13]);
    AddFloatProperty(kCameraGroup, "Up Camera Position X", "0", &s[15]);
    AddFloatProperty(kCameraGroup, "Up Camera Position Y", "0", &s[16]);
    AddFloatProperty(kCameraGroup, "Up Camera Position Z", "0", &s[17]);
    AddFloatProperty(kCameraGroup, "Left Camera Zoom", "0.2", &s[10]);
    AddFloatProperty(kCameraGroup, "Front Camera Zoom", "0.2", &s[14]);
    AddFloatProperty(kCameraGroup, "Up Camera Zoom", "0.2", &s[18]);
    AddFloatProperty(kCameraGroup, "Orbit Camera Position X", "0", &s[19]);
    AddFloatProperty(kCameraGroup, "Orbit Camera Position Y", "0", &s[20]);
    AddFloatProperty(kCameraGroup, "Orbit Camera Position Z", "0", &s[21]);
    AddFloatProperty(kCameraGroup, "Orbit Camera Rotation X", "0.4", &s[22]);
    AddFloatProperty(kCameraGroup, "Orbit Camera Rotation Y", "0.785398", &s[23]);
    AddFloatProperty(kCameraGroup, "Orbit Camera Distance", "15.0", &s[24]);
    AddStringProperty(kCameraGroup, "Current Camera Focus Node", "", &focusNode);

    AddPropertyAlias(kAttributes, "Composition Colour", "Layer Colour");
    // The preview mode is a viewport choice, not part of the composition.
    if (Property* p = PropertyManager::FindProperty(kAttributes, "Preview In Viewport"))
        p->transferable = false;
}

std::string BaseRootNode::JoinedCreators()
{
    const Document* document = Document::GetCurrent();
    if (!document)
        return std::string();
    std::string text;
    for (const std::string& author : document->settings.authors) {
        if (!text.empty())
            text += ", ";
        text += author;
    }
    return text;
}

void BaseRootNode::SetStringProperty(const char* group, const char* name, const std::string& text)
{
    Property* p = PropertyManager::FindProperty(group, name);
    if (!p)
        return;
    p->SetValueFromString(text);
    p->Update(0.0f, true);
}

std::pair<int32_t, int32_t> BaseRootNode::GetCompositionSize() const
{
    if (compositionResolution == 1)
        return {width, height};
    if (const Document* document = Document::GetCurrent())
        return {document->settings.outputWidth, document->settings.outputHeight};
    return {0, 0};
}

bool BaseRootNode::Initialise()
{
    Effect::Initialise();
    RebuildGraph();
    ChooseCamera();
    Document* document = Document::GetCurrent();
    if (document && !document->hostedByAuthoringApp) {
        // The player always starts on the playing camera, whatever the saved choice.
        if (auto* camera = dynamic_cast<PropertyNumber*>(PropertyManager::FindProperty(kAttributes, "Current Camera"))) {
            const float playing = -1.0f;
            camera->SetValuesAtFrame(0, &playing, false, 0, false);
        }
    }
    if (document) {
        creators = JoinedCreators();
        SetStringProperty(kInformation, "Creators", creators);
    }
    return true;
}

bool BaseRootNode::QueryPropertyUI(PropertyQuery& q)
{
    Property* p = q.property;
    if (!p)
        return Effect::QueryPropertyUI(q);
    switch (q.kind) {
    case PropertyQuery::kEnumItems:
        if (p->name == "Current Camera") {
            q.enumItems.Clear();
            AddItems(q, {{-1, "Current Playing Camera"},
                         {0, "Perspective View"},
                         {1, "Left View"},
                         {2, "Front View"},
                         {3, "Top View"},
                         {4, "Orbit View"}});
            const std::vector<Node*> cameras = CollectCameras();
            for (size_t i = 0; i < cameras.size(); ++i)
                q.AddEnumItem(EnumItem{static_cast<int32_t>(kNumBuiltInCameras + i), cameras[i]->GetName(),
                                       cameras[i]->GetName()});
            q.enumFlag = true;
            return true;
        }
        if (NameIs(p, {"Deferred Rendering", "Antialiasing"})) {
            q.enumItems.Clear();
            AddItems(q, {{0, "No"}, {1, "Yes"}});
            return true;
        }
        if (p->name == "Composite Blend Mode") {
            q.enumItems.Clear();
            AddItems(q, {{0, "Solid"},
                         {1, "Blend"},
                         {2, "Blend With Alpha Channel"},
                         {3, "Blend With Clipped Alpha Channel"},
                         {4, "Blend With Luminance As Alpha"},
                         {5, "Blend With Clipped Luminance As Alpha"},
                         {6, "Additive"},
                         {7, "Composition"},
                         {8, "Blend - Unmul Alpha"},
                         {9, "Do Not Render"},
                         {10, "Composition - With Alpha Channel"}});
            return true;
        }
        if (p->name == "Output Render Layers Side By Side") {
            q.enumItems.Clear();
            AddItems(q, {{0, "No - Output Composite"},
                         {1, "Output Side By Side"},
                         {2, "Output Left Only"},
                         {3, "Output Right Only"}});
            return true;
        }
        if (p->name == "Colour Space") {
            q.enumItems.Clear();
            AddItems(q, {{0, "sRGB Gamma 2.2"},
                         {1, "Linear Space Lighting (Legacy)"},
                         {2, "sRGB Linear"},
                         {3, "ACEScg"},
                         {4, "Project Default"}});
            return true;
        }
        if (p->name == "Composition Resolution") {
            q.enumItems.Clear();
            AddItems(q, {{0, "Project"}, {1, "Custom"}});
            q.enumFlag = true;
            return true;
        }
        if (p->name == "Preview In Viewport") {
            q.enumItems.Clear();
            AddItems(q, {{0, "Off"}, {1, "RGBA"}, {2, "RGB"}, {3, "Alpha"}});
            return true;
        }
        break;
    case PropertyQuery::kAnimatable:
        if (InCameraGroup(p) || p->name == "Composition Colour") {
            q.animatable = false;
            return true;
        }
        break;
    case PropertyQuery::kWidget:
        if (NameIs(p, {"Deferred Rendering", "Antialiasing", "High Dynamic Range", "Dither Output",
                       "Output Premultiplied Alpha", "Antialiasing - Blend-Aware", "Use Global Nodes",
                       "Flip All Polygon Culling"})) {
            q.widget = PropertyQuery::kWidgetCheckbox;
            return true;
        }
        if (NameIs(p, {"Current Camera", "Composite Blend Mode", "Output Render Layers Side By Side", "Colour Space",
                       "Composition Resolution"})) {
            q.widget = PropertyQuery::kWidgetDropDown;
            return true;
        }
        if (NameIs(p, {"Background Colour", "Composition Colour"})) {
            q.widget = PropertyQuery::kWidgetColour;
            return true;
        }
        if (p->name == "Preview In Viewport") {
            q.widget = kWidgetPreviewMode;
            return true;
        }
        if (NameIs(p, {"Width", "Height"})) {
            q.widget = kWidgetPixelSize;
            return true;
        }
        break;
    case PropertyQuery::kComputedValue:
        if (NameIs(p, {"Creators", "Project Version"})) {
            q.computedValue = true;
            return true;
        }
        break;
    case PropertyQuery::kEditable:
        if (InCameraGroup(p)) {
            q.editable = false;
            return true;
        }
        if (NameIs(p, {"Width", "Height"})) {
            q.editable = compositionResolution != 0;
            return true;
        }
        break;
    case PropertyQuery::kExposureMask:
        if (p->name == "Composition Colour") {
            q.exposureMask = 0;
            return true;
        }
        break;
    case PropertyQuery::kIndent:
        if (NameIs(p, {"Width", "Height"})) {
            q.indent = 1;
            return true;
        }
        break;
    default:
        break;
    }
    return Effect::QueryPropertyUI(q);
}

void BaseRootNode::OnPropertyChanged(Property* property)
{
    UpdateProperties(0.0f);
    if (!property) {
        Effect::OnPropertyChanged(property);
        return;
    }
    const std::string& name = property->name;
    auto* number = property->GetPropertyType() == Property::kTypeNumber ? static_cast<PropertyNumber*>(property)
                                                                         : nullptr;
    if (name == "Preview In Viewport" && number) {
        const auto mode = static_cast<int32_t>(number->GetChannel(0));
        if (mode != 0 && mode != 4 && m_layer)
            m_layer->SetPreviewNodeGuid(m_guid);
    } else if (name == "Current Camera") {
        ChooseCamera();
    } else if (name == "Use Global Nodes" && number) {
        if (m_layer)
            m_layer->SetUseGlobalNodes(number->GetChannel(0) > 0.5f);
    } else if (name == "Composition Colour" && number && number->GetNumChannels() >= 3) {
        if (m_layer) {
            const uint32_t packed = 0xFF000000u | ColourByte(number->GetChannel(0)) |
                                    (ColourByte(number->GetChannel(1)) << 8) |
                                    (ColourByte(number->GetChannel(2)) << 16);
            m_layer->colour = static_cast<int32_t>(packed);
        }
    } else if (name == "Creators") {
        creators = JoinedCreators();
        property->SetValueFromString(creators);
    } else if (name == "Current Camera Focus Node") {
        const std::string guid = property->GetValueString();
        if (!guid.empty()) {
            FrameNode(guid);
            property->SetValueFromString(std::string());
            focusNode.clear();
        }
    } else if (name == "Composition Resolution") {
        if (const Document* document = Document::GetCurrent()) {
            char text[32];
            if (width == 0) {
                width = document->settings.outputWidth;
                std::snprintf(text, sizeof(text), "%d", width);
                SetStringProperty(kAttributes, "Width", text);
            }
            if (height == 0) {
                height = document->settings.outputHeight;
                std::snprintf(text, sizeof(text), "%d", height);
                SetStringProperty(kAttributes, "Height", text);
            }
        }
    }
    Effect::OnPropertyChanged(property);
}

bool BaseRootNode::CollectDependentProperties(Property* property, DependencyList* list)
{
    if (!property || !list)
        return false;
    if (property->name == "Current Camera") {
        if (Document* document = Document::GetCurrent()) {
            ToolbarsMenusChangedEvent event;
            document->SendEventToListener(&event, this, false);
        }
    } else if (property->name == "Composition Resolution") {
        for (const char* dependent : {"Width", "Height"})
            if (Property* p = PropertyManager::FindProperty(kAttributes, dependent))
                list->entries.emplace_back(this, p);
    }
    return Effect::CollectDependentProperties(property, list);
}

bool BaseRootNode::TogglePreviewInViewport(int32_t mode, LayerChangeEvent* undo)
{
    auto* preview = dynamic_cast<PropertyNumber*>(PropertyManager::FindProperty(kAttributes, "Preview In Viewport"));
    if (!preview)
        return false;
    const auto current = static_cast<int32_t>(preview->GetChannel(0));
    const bool togglingOff = current == mode + 1;
    if (togglingOff && mode < 0)
        return false;
    const int32_t value = togglingOff ? 0 : mode + 1;
    preview->SetChannelFloat(static_cast<float>(value), 0);
    OnPropertyChanged(preview);
    UpdateEngineNode(nullptr);
    if (undo) {
        undo->nodes.push_back(this);
        undo->changeKind = 2;
        undo->properties.push_back(preview);
        undo->changeKind = 3;
    }
    if (m_layer) {
        if (m_layer->GetPreviewNodeGuid() != m_guid) {
            if (value != 0)
                m_layer->SetPreviewNodeGuid(m_guid);
        } else if (value == 0) {
            m_layer->SetPreviewNodeGuid(std::string());
        }
    }
    return true;
}

} // namespace Vellamorph::FXBase
