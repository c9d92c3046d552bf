#include "Vellamorph-FX/FXBase/Property/Property.h"

#include "Vellamorph-Core/Core/System/Envelope.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringSplitting.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/NumericConversion.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Application/CopyObserver.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Property/ElementIo.h"
#include "Vellamorph-FX/FXBase/Property/PropertyDivider.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "Vellamorph-FX/FXBase/Property/PropertyResource.h"
#include "Vellamorph-FX/FXBase/Property/PropertySpacer.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Vellamorph::FXBase {

namespace {

constexpr uint32_t kPalette[16] = {0x729600, 0x007348, 0x3585AB, 0x2B5A87, 0x0D2C8C, 0x613590, 0xC50088, 0x950077,
                                   0x944F06, 0x0051A8, 0x008F8D, 0x01688B, 0x5D3AAE, 0x5B00A9, 0x006E64, 0xBA5273};

// The axis (0 to 2) whose curve colour a property name asks for, or -1: "Position X" and
// "Scale X" exactly or any name holding "Rotation H" take the first, and so on; the first axis
// wins when a name holds several rotation parts.
int CurveAxis(const std::string& name)
{
    const size_t n = name.size();
    const auto axisLetter = [](char c) { return c == 'X' ? 0 : c == 'Y' ? 1 : c == 'Z' ? 2 : -1; };
    if (n == 10 && std::memcmp(name.data(), "Position ", 9) == 0)
        return axisLetter(name[9]);
    if (n == 7 && std::memcmp(name.data(), "Scale ", 6) == 0)
        return axisLetter(name[6]);
    int axis = -1;
    for (size_t at = n < 10 ? std::string::npos : name.find("Rotation "); at != std::string::npos && at + 9 < n;
         at = name.find("Rotation ", at + 1)) {
        const char part = name[at + 9];
        const int a = part == 'H' ? 0 : part == 'P' ? 1 : part == 'B' ? 2 : -1;
        if (a >= 0 && (axis < 0 || a < axis))
            axis = a;
    }
    return axis;
}

// Length of the valid UTF-8 sequence starting at i (2 to 4), or 0.
size_t Utf8SequenceLength(const std::string& text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    size_t n = 0;
    uint8_t lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        lo = lead == 0xE0 ? 0xA0 : 0x80;
        hi = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        lo = lead == 0xF0 ? 0x90 : 0x80;
        hi = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + n > text.size())
        return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi)
        return 0;
    for (size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return n;
}

} // namespace

Property::~Property()
{
    if (!m_envelopes)
        return;
    for (const BoundEnvelope& bound : m_envelopes->list) {
        bound.envelope->SetKeyframes(nullptr, bound.envelope->defaultValue, bound.channel);
        bound.envelope->source = nullptr;
    }
}

void Property::EnvelopeLinks::ForgetEnvelope(Core::Envelope* envelope)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->envelope == envelope) {
            list.erase(it);
            return;
        }
    }
}

void Property::Accept(TreeNodeIterator* iterator)
{
    if (!iterator) {
        VM_ASSERT_FAILED("iterator != 0") << "invalid iterator";
        return;
    }
    iterator->Visit(this);
}

void Property::GetValueText(char* buffer, size_t size)
{
    if (buffer && size)
        std::snprintf(buffer, size, "%s", GetValueString().c_str());
}

void Property::SetValueFromText(const char* text)
{
    SetValueFromString(text ? std::string(text) : std::string());
}

void Property::AddAlias(const std::string& alias)
{
    if (!HasAlias(alias))
        aliases.push_back(alias);
}

Node* Property::GetNode() const
{
    if (!group || !group->manager)
        return nullptr;
    return group->manager->GetOwnerNode();
}

uint32_t& Property::CurveColourCounter()
{
    static uint32_t counter = 0;
    return counter;
}

void Property::ReplaceTrack(Core::Keyframe* track)
{
    if (track != keyframes.get())
        keyframes.reset(track);
    RebindEnvelopes();
}

void Property::SetKeyframes(Core::Keyframe* track)
{
    ReplaceTrack(track);
    if (track)
        AssignCurveColour();
}

bool Property::CreateKeyframeTrack(bool rotation)
{
    const int32_t channels = GetNumChannels();
    if (channels <= 0)
        return false;
    if (channels > static_cast<int32_t>(Core::kMaxNumKeyframeChannels)) {
        VM_WARNING << "Property.CreateKeyframeTrack: " << name << " has " << channels
                   << " channels, a track holds at most 16";
        return false;
    }
    if (!group) {
        VM_WARNING << "no parent group";
    } else if (Node* node = GetNode()) {
        PropertyQuery query(PropertyQuery::kAnimatable, this);
        node->GetPropertyUI(query);
        rotation = query.angleInDegrees;
    } else {
        VM_WARNING << "no parent node";
    }
    auto* track = new Core::Keyframe();
    track->Create(static_cast<uint32_t>(channels), rotation);
    ReplaceTrack(track);
    AssignCurveColour();
    return true;
}

void Property::HoldCurrentValues()
{
    if (!keyframes)
        return;
    keyframes->overrideActive = true;
    if (GetPropertyType() == kTypeNumber) {
        const auto* number = static_cast<const PropertyNumber*>(this);
        const uint32_t n = std::min<uint32_t>(number->numChannels, Core::kMaxNumKeyframeChannels);
        for (uint32_t i = 0; i < n; ++i)
            keyframes->overrideValues[i] = number->values[i];
    }
}

void Property::AssignCurveColour()
{
    constexpr uint32_t kAxisColours[3] = {0x303A88, 0x357F64, 0xBE5840};
    const int axis = CurveAxis(name);
    if (axis >= 0) {
        curveColour = kAxisColours[axis];
    } else {
        uint32_t& counter = CurveColourCounter();
        curveColour = kPalette[counter % 16];
        counter = (counter + 1) % 16;
    }
}

void Property::SetExported(ExposureKind kind, bool on)
{
    if (kind < 0 || kind >= kNumExposureKinds)
        return;
    if (!on && !exposure.IsMade())
        return;
    ExposureSettings& record = exposure[kind];
    if (!record.isExported && on)
        record.MarkExported(this);
    record.isExported = on;
}

void Property::CopyEmbeddedSettingsTo(Property* dst) const
{
    if (!dst)
        return;
    const ExposureSettings& src = exposure[kExposureEmbedded];
    ExposureSettings& out = dst->exposure[kExposureEmbedded];
    if (!out.isExported && src.isExported)
        out.MarkExported(dst);
    out.isExported = src.isExported;
    out.name = src.name;
    out.groupName = src.groupName;
    out.uniqueId = src.uniqueId;
    out.dmxOffset = src.dmxOffset;
    out.dmx16 = src.dmx16;
    out.minVal = src.minVal;
    out.maxVal = src.maxVal;
    out.sortKey = src.sortKey;
    out.isReadable = src.isReadable ? 1 : 0;
}

void Property::SetInstanceSource(const std::string& sourceNode, const std::string& sourceGroup,
                                 const std::string& sourceProperty)
{
    if (sourceNode.empty()) {
        instanceInfo.reset();
        return;
    }
    if (!instanceInfo)
        instanceInfo = std::make_unique<PropertyInstanceInfo>();
    instanceInfo->sourceNode = sourceNode;
    instanceInfo->sourceGroup = sourceGroup;
    instanceInfo->sourceProperty = sourceProperty;
}

void Property::CopyExposureTo(Property* dst) const
{
    if (!exposure.IsMade()) {
        // Nothing exported here: only the destination's exported flags go.
        if (dst->exposure.IsMade()) {
            for (ExposureSettings& out : dst->exposure)
                out.isExported = false;
        }
        return;
    }
    for (int32_t k = 0; k < kNumExposureKinds; ++k) {
        const ExposureSettings& src = exposure[k];
        ExposureSettings& out = dst->exposure[k];
        if (!out.isExported && src.isExported)
            out.MarkExported(dst);
        out.isExported = src.isExported;
        if (src.isExported)
            out = src;
    }
}

bool Property::CopyTo(Property* dst)
{
    if (!dst) {
        VM_ASSERT_FAILED("false") << "invalid destination property";
        return false;
    }
    if (dst == this)
        return true;
    CopySettingsTo(dst);
    dst->editorTag = editorTag;
    dst->defaultText = defaultText;
    dst->name = name;
    dst->editHeight = editHeight;

    // The value only goes into a property of the same kind.
    const int32_t type = GetPropertyType();
    if (dst->GetPropertyType() == type)
        CopyStoredValueTo(dst);
    return true;
}

void Property::CopySettingsTo(Property* dst) const
{
    CopyExposureTo(dst);
    dst->artnetLocation = artnetLocation;
    dst->artnetMinVal = artnetMinVal;
    dst->artnetMaxVal = artnetMaxVal;
    dst->flags = (dst->flags & ~static_cast<uint32_t>(kCopiedFlags)) | (flags & kCopiedFlags);
    if (HasFlag(kUserMinMax)) {
        dst->userMin = userMin;
        dst->userMax = userMax;
    }
    dst->exposeRangeMin = exposeRangeMin;
    dst->exposeRangeMax = exposeRangeMax;
    dst->curveColour = curveColour;
    dst->transferable = transferable;
}

// Copies the value of a property of the same kind: the text, the resource id, or the
// channels, range and track of a number.
void Property::CopyStoredValueTo(Property* dst)
{
    switch (GetPropertyType()) {
    case kTypeString:
        static_cast<PropertyString*>(dst)->value = static_cast<PropertyString*>(this)->value;
        break;
    case kTypeNumber: {
        const auto* src = static_cast<PropertyNumber*>(this);
        auto* out = static_cast<PropertyNumber*>(dst);
        if (out->numChannels != src->numChannels)
            out->SetNumChannels(src->numChannels);
        std::copy_n(src->values.begin(), src->numChannels, out->values.begin());
        if (keyframes)
            out->ReplaceTrack(keyframes->Clone());
        out->rangeMin = src->rangeMin;
        out->rangeMax = src->rangeMax;
        break;
    }
    case kTypeResource:
        static_cast<PropertyResource*>(dst)->resourceId = static_cast<PropertyResource*>(this)->resourceId;
        break;
    default:
        break;
    }
}

bool Property::ApplyTo(Node* node, Property* dst, bool notify, CopyObserver* observer, bool copyDefault)
{
    if (!dst || !node) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return false;
    }
    const int32_t type = GetPropertyType();
    if (dst->GetPropertyType() != type)
        return false;
    if (dst == this)
        return true;
    if (copyDefault)
        dst->defaultText = defaultText;
    if (type == kTypeNumber) {
        // A number's range here only widens to take in the source's range and values.
        const auto* src = static_cast<PropertyNumber*>(this);
        auto* out = static_cast<PropertyNumber*>(dst);
        if (out->numChannels != src->numChannels)
            out->SetNumChannels(src->numChannels);
        float lo = src->rangeMin;
        float hi = src->rangeMax;
        for (uint32_t i = 0; i < src->numChannels; ++i) {
            const float v = src->values[i];
            hi = std::max(hi, v);
            lo = std::min(lo, v);
            out->values[i] = v;
        }
        out->ReplaceTrack(keyframes ? keyframes->Clone() : nullptr);
        out->rangeMin = std::min(lo, out->rangeMin);
        out->rangeMax = std::max(hi, out->rangeMax);
    } else {
        CopyStoredValueTo(dst);
    }
    if (observer)
        observer->OnPropertyCopied(dst);
    CopySettingsTo(dst);
    dst->Update(0.0f, true);
    if (notify)
        node->CommitPropertyChange(dst);
    return true;
}

bool Property::CopyValueTo(Node* node, Property* dst, bool notify)
{
    if (!dst || !node) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return false;
    }
    if (dst != this && dst->GetPropertyType() == GetPropertyType())
        CopyStoredValueTo(dst);
    dst->SetFlag(kUserMinMax, HasFlag(kUserMinMax));
    if (HasFlag(kUserMinMax)) {
        dst->userMin = userMin;
        dst->userMax = userMax;
    }
    dst->Update(0.0f, true);
    if (notify) {
        PropertyQuery query(PropertyQuery::kWidget, dst);
        node->GetPropertyUI(query);
        if (query.widget != PropertyQuery::kWidgetButton)
            node->CommitPropertyChange(dst);
    }
    return true;
}

Property* Property::Clone()
{
    Property* copy = nullptr;
    switch (GetPropertyType()) {
    case kTypeString: {
        auto* p = new PropertyString();
        p->Init(name, GetValueString(), nullptr);
        copy = p;
        break;
    }
    case kTypeNumber: {
        const auto* src = static_cast<PropertyNumber*>(this);
        auto* p = new PropertyNumber();
        if (src->numChannels > 0) {
            if (src->isInt)
                p->InitInt(name, GetValueString(), nullptr);
            else
                p->InitFloat(name, GetValueString(), nullptr);
        } else {
            p->name = name;
            p->isInt = src->isInt;
        }
        copy = p;
        break;
    }
    case kTypeResource: {
        auto* p = new PropertyResource();
        p->Init(name, GetValueString(), nullptr);
        copy = p;
        break;
    }
    case kTypeDivider: {
        auto* p = new PropertyDivider();
        p->Init(name);
        copy = p;
        break;
    }
    case kTypeSpacer: {
        auto* p = new PropertySpacer();
        p->Init(name);
        copy = p;
        break;
    }
    default:
        return nullptr;
    }
    CopyTo(copy);
    return copy;
}

void Property::EscapeQuotes(std::string& text)
{
    for (char& c : text)
        if (c == '"')
            c = static_cast<char>(0xA2);
}

void Property::RestoreQuotes(std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8SequenceLength(text, i);
        if (n) {
            i += n;
            continue;
        }
        if (static_cast<uint8_t>(text[i]) == 0xA2)
            text[i] = '"';
        ++i;
    }
}

void Property::BindEnvelope(Core::Envelope* envelope, uint32_t channel, float defaultValue)
{
    if (!envelope)
        return;
    if (!m_envelopes)
        m_envelopes = std::make_unique<EnvelopeLinks>();
    if (envelope->source && envelope->source != m_envelopes.get())
        envelope->source->ForgetEnvelope(envelope);
    envelope->source = m_envelopes.get();
    envelope->SetKeyframes(keyframes.get(), defaultValue, channel);
    for (BoundEnvelope& bound : m_envelopes->list) {
        if (bound.envelope == envelope) {
            bound.channel = channel;
            return;
        }
    }
    m_envelopes->list.push_back({envelope, channel});
}

void Property::UnbindEnvelope(Core::Envelope* envelope)
{
    if (!m_envelopes)
        return;
    for (auto it = m_envelopes->list.begin(); it != m_envelopes->list.end(); ++it) {
        if (it->envelope == envelope) {
            envelope->SetKeyframes(nullptr, envelope->defaultValue, it->channel);
            envelope->source = nullptr;
            m_envelopes->list.erase(it);
            return;
        }
    }
}

void Property::RebindEnvelopes()
{
    if (!m_envelopes)
        return;
    for (const BoundEnvelope& bound : m_envelopes->list)
        bound.envelope->SetKeyframes(keyframes.get(), bound.envelope->defaultValue, bound.channel);
}

bool Property::SaveXml(SaveContext* context)
{
    if (!context) {
        VM_ASSERT_FAILED("false") << "invalid saveContext";
        return false;
    }
    const int32_t type = GetPropertyType();
    if (type == kTypeDivider || type == kTypeSpacer)
        return true;
    if (!context->scriptStream) {
        VM_ASSERT_FAILED("false") << "invalid scriptStream";
        return false;
    }
    WriteElement(*context->scriptStream);
    return true;
}

void Property::WriteElement(Core::Stream& s)
{
    using Core::Stream;
    using Core::XmlEscape;
    std::string value = GetValueString();
    if (GetPropertyType() == kTypeString)
        EscapeQuotes(value);
    Stream::Printf(s,
                   "\t\t\t<PRP name=\"%s\" propertyType=\"%d\" numChannels=\"%d\" locked=\"%d\" groupVisible=\"%d\" "
                   "instance=\"%d\" value=\"",
                   XmlEscape(name).c_str(), GetPropertyType(), GetNumChannels(), HasFlag(kLocked) ? 1 : 0,
                   HasFlag(kGroupVisible) ? 1 : 0, instanceInfo ? 1 : 0);
    Stream::WriteString(s, XmlEscape(value), false);
    Stream::Printf(s, "\">\n");

    if (keyframes && !HasFlag(kKeyframesNotSaved)) {
        const float T = static_cast<float>(Document::GetCurrentTimeBase());
        Stream::Printf(s, "\t\t\t\t\t<Keyframe pre=\"%d\" post=\"%d\">\n", keyframes->GetPreBehaviour(),
                       keyframes->GetPostBehaviour());
        const uint32_t channels = keyframes->GetNumChannels();
        for (uint32_t i = 0; i < keyframes->GetNumKeys(); ++i) {
            const Core::KeyframeKey* key = keyframes->GetKey(i);
            if (!key)
                continue;
            std::string values;
            char number[64];
            for (uint32_t c = 0; c < channels; ++c) {
                std::snprintf(number, sizeof(number), c ? ",%f" : "%f", key->value[c]);
                values += number;
            }
            Stream::Printf(s,
                           "\t\t\t\t\t\t<Key time=\"%d\" value=\"%s\" interp=\"%d\" tangents=\"%f,%f\" tcb=\"%f,%f,%f\" "
                           "bez2d=\"%f,%f,%f,%f\"",
                           key->GetFrame(), values.c_str(), key->type, key->inTangent[0], key->outTangent[0],
                           key->tension, key->continuity, key->bias, key->inHandleTime * T, key->inHandleValue,
                           key->outHandleTime * T, key->outHandleValue);
            if (key->type == 7)
                Stream::Printf(s, " smooth=\"%f\"", key->smoothness);
            Stream::Printf(s, " stan=\"%s\"/>\n", key->stan ? "true" : "false");
        }
        Stream::Printf(s, "\t\t\t\t\t</Keyframe>\n");
    }
    if (HasFlag(kUserMinMax))
        Stream::Printf(s, "\t\t\t\t\t<UserMinMax min=\"%f\" max=\"%f\"/>\n", userMin, userMax);
    const ExposureSettings& exposed = std::as_const(exposure)[kExposureExposed];
    if (!exposed.uniqueId.empty() || artnetLocation != -1)
        Stream::Printf(s,
                       "\t\t\t\t\t<ExposedParameterSettings isExported=\"%d\" name=\"%s\" groupName=\"%s\" "
                       "uniqueId=\"%s\" artnetLocation=\"%d\" sortKey=\"%d\" isReadable=\"%d\" dmxOffset=\"%d\" "
                       "dmx16=\"%d\" minVal=\"%f\"  maxVal=\"%f\" artnetMinVal=\"%f\" artnetMaxVal=\"%f\" />\n",
                       exposed.isExported ? 1 : 0, XmlEscape(exposed.name).c_str(),
                       XmlEscape(exposed.groupName).c_str(), XmlEscape(exposed.uniqueId).c_str(), artnetLocation,
                       exposed.sortKey, exposed.isReadable, exposed.dmxOffset, exposed.dmx16, exposed.minVal,
                       exposed.maxVal, artnetMinVal, artnetMaxVal);
    const ExposureSettings& embedded = std::as_const(exposure)[kExposureEmbedded];
    if (!embedded.uniqueId.empty() && embedded.isExported)
        Stream::Printf(s,
                       "\t\t\t\t\t<EmbeddedParameterSettings isExported=\"1\" name=\"%s\" groupName=\"%s\" "
                       "uniqueId=\"%s\" sortKey=\"%d\" isReadable=\"%d\" minVal=\"%f\"  maxVal=\"%f\" />\n",
                       XmlEscape(embedded.name).c_str(), XmlEscape(embedded.groupName).c_str(),
                       XmlEscape(embedded.uniqueId).c_str(), embedded.sortKey, embedded.isReadable, embedded.minVal,
                       embedded.maxVal);
    const ExposureRecords& records = exposure;
    if (!records[kExposureRender].uniqueId.empty() && records[kExposureRender].isExported)
        records[kExposureRender].WriteXml("RenderParameterSettings", s);
    if (!records[kExposureVFXBlock].uniqueId.empty() && records[kExposureVFXBlock].isExported)
        records[kExposureVFXBlock].WriteXml("VFXBlockParameterSettings", s);
    if (HasFlag(kRecordValues))
        Stream::Printf(s, "\t\t\t\t\t<RecordPropertyValues> </RecordPropertyValues>\n");
    if (instanceInfo)
        Stream::Printf(s,
                       "\t\t\t\t\t<PropertyInstanceInfo sourceNode=\"%s\" sourceGroup=\"%s\" sourceProperty=\"%s\" />\n",
                       XmlEscape(instanceInfo->sourceNode).c_str(), XmlEscape(instanceInfo->sourceGroup).c_str(),
                       XmlEscape(instanceInfo->sourceProperty).c_str());
    Stream::Printf(s, "\t\t\t</PRP>\n");
}

bool Property::LoadXml(DocumentLoadContext* context)
{
    Core::XmlNode* element = CurrentLoadElement(context);
    if (!element)
        return false;
    const char* valueText = element->GetAttributeValue("value");
    if (!valueText) {
        VM_ASSERT_FAILED("false") << "invalid property node";
        return false;
    }
    switch (GetPropertyType()) {
    case kTypeResource: {
        const uint32_t stored = static_cast<uint32_t>(ParseInt32(valueText));
        if (stored != 0) {
            uint32_t id = stored + static_cast<uint32_t>(context->resourceIdOffset);
            const int32_t part = static_cast<int32_t>(id & 0xFFFFu);
            if (context->HasResourceIdMapping(part))
                id = (id & 0xFFFF0000u) | (static_cast<uint32_t>(context->MapResourceId(part)) & 0xFFFFu);
            SetValueFromString(std::to_string(static_cast<int32_t>(id)));
        }
        break;
    }
    case kTypeString: {
        std::string text = valueText;
        RestoreQuotes(text);
        SetValueFromString(text);
        break;
    }
    default:
        SetValueFromString(valueText);
        break;
    }
    if (const char* text = element->GetAttributeValue("expanded"))
        SetExpanded(ParseInt32(text) != 0);
    if (const char* text = element->GetAttributeValue("locked"))
        SetLocked(ParseInt32(text) != 0);
    if (const char* text = element->GetAttributeValue("editHeight"))
        editHeight = ParseInt32(text);

    const bool childrenRead = ForEachChildElement(context, element, [this, context](Core::XmlNode* child) {
        return child->name != "Keyframe" || LoadKeyframes(context, child);
    });
    if (!childrenRead)
        return false;

    if (Node* node = GetNode()) {
        Update(0.0f, true);
        node->CommitPropertyChange(this);
    }
    return true;
}

bool Property::LoadKeyframes(DocumentLoadContext* context, Core::XmlNode* element)
{
    const char* pre = element->GetAttributeValue("pre");
    const char* post = element->GetAttributeValue("post");
    if (!pre || !post) {
        VM_ASSERT_FAILED("false") << "invalid keyframe node";
        return false;
    }
    if (!CreateKeyframeTrack(false))
        return true;
    keyframes->SetPreBehaviour(ParseInt32(pre));
    keyframes->SetPostBehaviour(ParseInt32(post));
    const uint32_t channels = keyframes->GetNumChannels();
    const double T = Document::GetCurrentTimeBase();
    for (uint32_t i = 0; i < element->GetNumChildren(); ++i) {
        Core::XmlNode* child = element->GetChild(i);
        if (!child || child->name != "Key")
            continue;
        context->SetCurrentElement(child);
        const char* time = child->GetAttributeValue("time");
        const char* value = child->GetAttributeValue("value");
        const char* interp = child->GetAttributeValue("interp");
        const char* tcb = child->GetAttributeValue("tcb");
        if (!time || !value || !interp || !tcb) {
            VM_ASSERT_FAILED("false") << "invalid key node";
            return false;
        }
        Core::KeyframeKey* key = keyframes->NewKey();
        const std::vector<std::string> values = Core::SplitString(value, ",");
        for (uint32_t c = 0; c < channels && c < values.size(); ++c)
            key->value[c] = std::strtof(values[c].c_str(), nullptr);
        const std::vector<std::string> shape = Core::SplitString(tcb, ",");
        float* const tcbFields[3] = {&key->tension, &key->continuity, &key->bias};
        for (size_t k = 0; k < 3 && k < shape.size(); ++k)
            *tcbFields[k] = std::strtof(shape[k].c_str(), nullptr);
        if (const char* smooth = child->GetAttributeValue("smooth"))
            key->smoothness = std::strtof(smooth, nullptr);
        if (const char* stan = child->GetAttributeValue("stan"))
            key->stan = std::string(stan) == "true";
        key->SetFrame(ParseInt32(time), T);
        key->type = ParseInt32(interp);
        keyframes->AddKey(key, true);
    }
    return true;
}

} // namespace Vellamorph::FXBase
