// The node's first update, its per-frame push into the engine node, event handling and the
// node base's answers to property questions.
#include "Vellamorph-Core/Core/System/MurmurHash3.h"
#include "Vellamorph-FX/FXBase/Application/DependencyList.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Events/LayerChangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/OutOfRangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/FrameUpdate.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "Vellamorph-Scenegraph/BaseNode.h"

#include <cstdio>
#include <unordered_set>

namespace Vellamorph::FXBase {

namespace {

bool IsInGroup(const Property* p, const char* groupName)
{
    return p->group && p->group->name == groupName;
}

// Editing ranges of rotation properties are given in degrees.
float RotationToRadians(const Property* /*p*/, float value)
{
    return value;
}

void AddTimeDependency(Node* node, DependencyList* list, const char* name)
{
    if (Property* p = node->PropertyManager::FindProperty("Time", name))
        list->entries.emplace_back(node, p);
}

} // namespace

bool Node::Initialise()
{
    RebuildInputConnections();
    UpdateEngineNode(nullptr);
    if (m_keyframeColour == 0)
        m_keyframeColour = static_cast<int32_t>(GetKeyframeColour());
    return true;
}

bool Node::IsEffectivelyVisible()
{
    bool v = m_visible;
    if (v && !m_hostGuid.empty() && m_layer) {
        // Hosts may name each other in project data: stop at the first repeat.
        std::unordered_set<const Node*> seen{this};
        Node* host = m_layer->FindNodeByGuid(m_hostGuid);
        while (host && seen.insert(host).second) {
            v = v && host->m_visible;
            if (host->m_hostGuid.empty())
                break;
            host = m_layer->FindNodeByGuid(host->m_hostGuid);
        }
    }
    if (v && m_parent)
        v = v && m_parent->m_visible;
    return v;
}

void Node::PushStateToEngineNode(FrameUpdate& update)
{
    UpdateProperties(static_cast<float>(update.time));

    if (Scenegraph::BaseNode* engine = GetEngineNode()) {
        const bool v = IsEffectivelyVisible();
        const Document* document = Document::GetCurrent();
        const double b = document ? static_cast<double>(document->GetTimeBase())
                                  : static_cast<double>(Document::kFallbackTimeBase);
        const double start = m_time.GetStart() / b;
        const double end = m_time.GetEnd() / b;
        const double offset = m_time.GetStartOffset() / b;
        const bool changed = !(start == engine->startTime) || !(end == engine->endTime) ||
                             !(offset == engine->defaultOffset);

        engine->guidHash = Core::MurmurHash3(m_guid.data(), static_cast<int32_t>(m_guid.size()), 0);
        engine->SetName(m_name.c_str());

        const bool wasVisible = (engine->flags & Core::BaseNode::kFlagEnabled) != 0;
        engine->startTime = start;
        engine->endTime = end;
        engine->defaultOffset = offset;
        engine->flags = v ? (engine->flags | Core::BaseNode::kFlagEnabled)
                          : (engine->flags & ~static_cast<uint32_t>(Core::BaseNode::kFlagEnabled));
        engine->colour = static_cast<int32_t>(GetKeyframeColour());
        engine->flags = m_timeSegmentEnabled
                            ? (engine->flags | Core::BaseNode::kFlagTimeLimited)
                            : (engine->flags & ~static_cast<uint32_t>(Core::BaseNode::kFlagTimeLimited));

        engine->ClearTimeSegments();
        if (m_time.GetNumSegments() > 1) {
            for (uint32_t i = 0; i < m_time.GetNumSegments(); ++i) {
                const TimeSegment* s = m_time.GetSegment(i);
                engine->AddTimeSegment(s->start / b, s->end / b, s->startOffset / b);
            }
        }
        if (v != wasVisible || changed)
            engine->flags |= Core::BaseNode::kFlagChanged;
    }

    m_lastUpdateFrame = update.frameNumber;

    if (!update.skipSubNodes) {
        for (Node* sub : m_subNodes) {
            sub->m_inTimeRange = true;
            sub->PushStateToEngineNode(update);
        }
    }
}

void Node::PrepareRender(RenderContext& context)
{
    for (Node* sub : m_subNodes) {
        sub->PrepareRender(context);
        sub->RenderExtras(context);
    }
}

int32_t Node::UpdateEngineNode(Scenegraph::BaseNode* target)
{
    Scenegraph::BaseNode* engine = target ? target : GetEngineNode();
    if (engine)
        engine->SetGuid(m_guid);
    return 0;
}

void Node::HandleEvent(Event* event)
{
    if (!event)
        return;
    const EventType type = event->GetType();
    if (type == EventType::Time || type == EventType::State) {
        for (uint32_t i = 0; i < GetNumGroups(); ++i)
            GetGroup(i)->ReleaseHeldValues();
    }

    if (event->ReachesChildNodes()) {
        const bool ignoresRanges = event->ReachesAllNodes();
        for (Node* sub : m_subNodes) {
            const double t = event->time;
            const double s = sub->m_time.GetStart();
            const double en = sub->m_time.GetEnd();
            if (!sub->m_visible && !ignoresRanges)
                continue;
            if (!ignoresRanges && !(t - s >= 0.0 && t - s < en - s))
                continue;
            if (!ignoresRanges && !sub->m_time.IsActive(t))
                continue;
            event->time = t - s;
            sub->HandleEvent(event);
            event->time = t;
        }
    }

    if (type != EventType::LayerChange)
        return;
    auto* change = static_cast<LayerChangeEvent*>(event);
    if (change->changeKind == 9) {
        if (Scenegraph::BaseNode* engine = GetEngineNode())
            UpdateEngineNode(engine);
    }
    // Kinds other than 4, 5 and 9 rebuild stale exposed and embedded inputs here once
    // those lists exist; until then nothing of them can be stale.

    bool listsThisNode = change->nodes.empty() && change->properties.empty();
    for (const Node* n : change->nodes)
        listsThisNode = listsThisNode || n == this;
    if (listsThisNode) {
        // Set when a group holds an embedded-exported property without an instance source;
        // no group can hold one before embedded inputs exist.
        m_exportsEmbeddedProperties = false;
    }

    if (m_visible && (!m_parent || m_parent->m_visible))
        return;
    OutOfRangeEvent outOfRange;
    outOfRange.time = event->time;
    outOfRange.playing = event->playing;
    HandleEvent(&outOfRange);
}

bool Node::CheckEngineNodeFlags()
{
    Scenegraph::BaseNode* engine = GetEngineNode();
    if (!engine || (engine->stateFlags2 & 3u) != 0)
        return true;
    for (Node* sub : m_subNodes)
        if (sub->CheckEngineNodeFlags())
            return true;
    return false;
}

bool Node::CanConnectInput(Node* source)
{
    if (!source)
        return true;
    Scenegraph::BaseNode* engine = source->GetEngineNode();
    if (!engine)
        return true;
    return AcceptsInputType(engine->GetTypeId());
}

std::array<int32_t, 3> Node::GetEngineRange()
{
    // The engine node keeps no such range yet.
    return {0, 0, 0};
}

bool Node::HasIsolateInViewport()
{
    return PropertyManager::FindProperty("Attributes", "Isolate In Viewport") != nullptr;
}

bool Node::QueryPropertyUI(PropertyQuery& q)
{
    Property* p = q.property;
    if (!p)
        return false;
    const int32_t type = p->GetPropertyType();
    const std::string& name = p->name;
    switch (q.kind) {
    case PropertyQuery::kChannelNames: {
        q.channelNames.Clear();
        const int32_t channels = p->GetNumChannels();
        if (channels == 1) {
            q.channelNames.PushBack(name);
        } else {
            for (int32_t i = 1; i <= channels; ++i) {
                char text[16];
                std::snprintf(text, sizeof(text), "ch-%d", i);
                q.channelNames.PushBack(std::string(text));
            }
        }
        return true;
    }
    case PropertyQuery::kEnumItems:
        q.enumItems.Clear();
        q.enumFlag = false;
        if (name == "Duration") {
            q.AddEnumItem(EnumItem{0, "Composition Duration", "Composition Duration"});
            q.AddEnumItem(EnumItem{1, "Custom", "Custom"});
        }
        return true;
    case PropertyQuery::kAnimatable:
        q.animatable = type == Property::kTypeNumber && !static_cast<PropertyNumber*>(p)->isInt;
        return true;
    case PropertyQuery::kWidget:
        if (name == "Node Time" || name == "Duration (Timecode)")
            q.widget = PropertyQuery::kWidgetTime;
        else if (name == "Time Segment Enabled")
            q.widget = PropertyQuery::kWidgetCheckbox;
        else if (name == "Duration")
            q.widget = PropertyQuery::kWidgetDropDown;
        else if (name == "Set Start to Current Time" || name == "Set End to Current Time")
            q.widget = PropertyQuery::kWidgetButton;
        else if (type == Property::kTypeString)
            q.widget = PropertyQuery::kWidgetText;
        else if (type == Property::kTypeNumber)
            q.widget = PropertyQuery::kWidgetNumber;
        else if (type == Property::kTypeResource)
            q.widget = PropertyQuery::kWidgetDropDown;
        else if (type == Property::kTypeDivider)
            q.widget = PropertyQuery::kWidgetDivider;
        else if (type == Property::kTypeSpacer)
            q.widget = PropertyQuery::kWidgetSpacer;
        return true;
    case PropertyQuery::kKind5:
        return true;
    case PropertyQuery::kRange:
        if (p->HasFlag(kUserMinMax)) {
            q.minimum = RotationToRadians(p, p->userMin);
            q.maximum = RotationToRadians(p, p->userMax);
            return true;
        }
        if (type == Property::kTypeNumber && p->GetNumChannels() == 4) {
            PropertyQuery widget(PropertyQuery::kWidget, p);
            QueryPropertyUI(widget);
            if (widget.widget == PropertyQuery::kWidgetColour) {
                q.minimum = 0.0f;
                q.maximum = 1.0f;
                return true;
            }
        }
        return false;
    case PropertyQuery::kResourceClasses:
        q.resourceClasses.Clear();
        return true;
    case PropertyQuery::kChannelColours:
        for (int i = 0; i < 16; ++i)
            q.channelColours.PushBack(Core::Colour(0.6f, 0.6f, 0.6f, 1.0f));
        return true;
    case PropertyQuery::kStep:
        if (type != Property::kTypeNumber)
            return false;
        q.step = static_cast<PropertyNumber*>(p)->isInt ? 1.0f : 0.01f;
        return true;
    case PropertyQuery::kEnabled:
        q.enabled = true;
        return true;
    case PropertyQuery::kEditable:
        q.editable = true;
        return true;
    case PropertyQuery::kExposureMask: {
        const bool timeOnly = IsInGroup(p, "Time") &&
                              (name == "Duration" || name == "Node Time" || name == "Duration (Timecode)" ||
                               name == "Duration (Frames)" || name == "Time Segment Enabled");
        q.exposureMask =
            (type == Property::kTypeDivider || type == Property::kTypeSpacer || timeOnly) ? 0 : 31;
        return true;
    }
    case PropertyQuery::kArrayLength:
        q.arrayLength = 0;
        return true;
    default:
        return false;
    }
}

bool Node::CollectDependentProperties(Property* property, DependencyList* list)
{
    if (!property || !list)
        return false;
    if (property->name == "Duration (Timecode)") {
        AddTimeDependency(this, list, "Duration");
        AddTimeDependency(this, list, "Node Time");
        AddTimeDependency(this, list, "Duration (Frames)");
        AddTimeDependency(this, list, "Time Segment Enabled");
        return true;
    }
    if (property->name == "Duration (Frames)" && list->framesRequested) {
        AddTimeDependency(this, list, "Duration");
        AddTimeDependency(this, list, "Node Time");
        AddTimeDependency(this, list, "Duration (Timecode)");
        AddTimeDependency(this, list, "Time Segment Enabled");
        return true;
    }
    return false;
}

bool Node::QueryTransformEditable()
{
    static const char* const kNames[] = {"Position X",       "Position Y",    "Position Z",
                                         "Rotation Pitch",   "Rotation Heading", "Rotation Bank",
                                         "Scale X",          "Scale Y",       "Scale Z"};
    Property* positionX = nullptr;
    for (const char* name : kNames) {
        Property* p = PropertyManager::FindProperty("Transform", name);
        if (!p)
            return false;
        if (!positionX)
            positionX = p;
    }
    if (!positionX->group || !positionX->group->manager)
        return false;
    PropertyQuery query(PropertyQuery::kEditable, positionX);
    positionX->group->manager->QueryPropertyUI(query);
    return query.editable;
}

} // namespace Vellamorph::FXBase
