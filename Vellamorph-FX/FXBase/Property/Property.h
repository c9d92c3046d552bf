#pragma once
// A named, typed value of a node: it sits in one PropertyGroup, may be animated by a keyframe
// track it owns (one channel per value component), may be published in four ways, and is
// evaluated at node-local ticks into a variable of the owning node. Reference counted; a new
// property holds one reference for its creator, normally handed to its group.
// Engine envelopes bound to the track are re-pointed whenever the track is replaced and
// released from it when the property goes away, so none ever points at a freed track.
#include "Vellamorph-Core/Core/Math/Keyframe.h"
#include "Vellamorph-Core/Core/System/Envelope.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"
#include "Vellamorph-FX/FXBase/Property/ExposureRecords.h"
#include "Vellamorph-FX/FXBase/Property/ExposureSettings.h"
#include "Vellamorph-FX/FXBase/Property/PropertyFlags.h"
#include "Vellamorph-FX/FXBase/Property/PropertyInstanceInfo.h"
#include "Vellamorph-FX/FXBase/Property/PropertyPool.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace Vellamorph::Core {
class XmlNode;
}

namespace Vellamorph::FXBase {

class CopyObserver;
class DocumentLoadContext;
class Node;
class PropertyGroup;
class SaveContext;

class Property : public TreeNode, public Core::RefCounter {
public:
    enum Type : int32_t {
        kTypeString = 0,
        kTypeNumber = 1,
        kTypeResource = 2,
        kTypeDivider = 3,
        kTypeSpacer = 4,
    };

    // Inline: a node's declarations make one property after another.
    Property() = default;
    ~Property() override;

    // Made by the thousand while a project loads: blocks come from the property pool.
    static void* operator new(size_t size) { return PropertyPool::Allocate(size); }
    static void operator delete(void* block, size_t size) { PropertyPool::Free(block, size); }
    static void* operator new(size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    static void operator delete(void* block, size_t size, std::align_val_t alignment)
    {
        ::operator delete(block, size, alignment);
    }

    int32_t GetTreeNodeType() const override { return kProperty; }
    void Accept(TreeNodeIterator* iterator) override;

    virtual int32_t GetPropertyType() const = 0;
    virtual int32_t GetNumChannels() const = 0;
    // time: node-local ticks of the document time base.
    virtual void Update(float time, bool write) = 0;
    // Writes at most size - 1 characters and a terminator; the text is cut when it is longer.
    virtual void GetValueText(char* buffer, size_t size);
    virtual std::string GetValueString() = 0;
    virtual void SetValueFromText(const char* text);
    virtual void SetValueFromString(const std::string& text) = 0;
    virtual void* GetBoundVariable() const = 0;

    void SetName(const std::string& text) { name = text; }
    void SetDisplayName(const std::string& text) { displayName = text; }
    const std::string& GetDisplayName() const { return displayName; }
    // The display name when there is one, else the name.
    const std::string& GetLabel() const { return displayName.empty() ? name : displayName; }
    void SetDefaultText(const std::string& text) { defaultText = text; }
    void SetEditHeight(int32_t height) { editHeight = height; }
    void SetEditorTag(int32_t tag) { editorTag = tag; }
    void SetGroup(PropertyGroup* owner) { group = owner; }
    void SetExpanded(bool on) { SetFlag(kExpanded, on); }
    void ToggleExpanded() { flags ^= kExpanded; }
    void SetLocked(bool on) { SetFlag(kLocked, on); }
    void SetGroupVisible(bool on) { SetFlag(kGroupVisible, on); }
    void SetValueLoaded(bool on) { SetFlag(kValueLoaded, on); }
    void SetRecordValues(bool on) { SetFlag(kRecordValues, on); }
    void SetFlag(uint32_t mask, bool on) { flags = on ? (flags | mask) : (flags & ~mask); }
    bool HasFlag(uint32_t mask) const { return (flags & mask) != 0; }

    void AddAlias(const std::string& alias);
    bool HasAlias(std::string_view alias) const
    {
        for (const std::string& known : aliases)
            if (known == alias)
                return true;
        return false;
    }

    // The node that owns this property's group's manager, or null.
    Node* GetNode() const;

    Core::Keyframe* GetKeyframes() const { return keyframes.get(); }
    // Deletes the current track and takes ownership of track (may be null).
    void SetKeyframes(Core::Keyframe* track);
    // A new empty track of GetNumChannels channels; false without channels or above 16.
    bool CreateKeyframeTrack(bool rotation);
    void HoldCurrentValues();
    void AssignCurveColour();

    void SetExported(ExposureKind kind, bool on);
    void SetExposedExported(bool on) { SetExported(kExposureExposed, on); }
    void SetEmbeddedExported(bool on) { SetExported(kExposureEmbedded, on); }
    void RebuildUniqueId(ExposureKind kind) { exposure[kind].RebuildUniqueId(this); }
    void RebuildExposedUniqueId() { RebuildUniqueId(kExposureExposed); }
    void CopyEmbeddedSettingsTo(Property* dst) const;
    void SetInstanceSource(const std::string& sourceNode, const std::string& sourceGroup,
                           const std::string& sourceProperty);

    bool CopyTo(Property* dst);
    bool ApplyTo(Node* node, Property* dst, bool notify, CopyObserver* observer, bool copyDefault);
    bool CopyValueTo(Node* node, Property* dst, bool notify);
    // A new property of the same kind (count 1, owned by the caller), or null.
    Property* Clone();

    static void EscapeQuotes(std::string& text);
    // 0xA2 bytes that are not part of a valid UTF-8 sequence become double quotes.
    static void RestoreQuotes(std::string& text);

    bool SaveXml(SaveContext* context);
    bool LoadXml(DocumentLoadContext* context);

    // Points the envelope at this property's track (now and whenever it is replaced).
    void BindEnvelope(Core::Envelope* envelope, uint32_t channel, float defaultValue);
    void UnbindEnvelope(Core::Envelope* envelope);

    // The process-wide counter of palette curve colours.
    static uint32_t& CurveColourCounter();

    // Fields ordered for size: the flag word sits in the reference counter's tail padding and
    // the last byte leaves room for a derived class's first fields.
    uint32_t flags = 2;
    std::string name;
    std::string defaultText;
    std::string displayName;
    std::vector<std::string> aliases;
    int32_t editHeight = 100;
    int32_t editorTag = 0;
    uint32_t curveColour = 0xAAAAAAAAu;
    int32_t artnetLocation = -1;
    float artnetMinVal = 0.0f;
    float artnetMaxVal = 1.0f;
    float userMin = -1000.0f;
    float userMax = 1000.0f;
    float exposeRangeMin = 3.4028235e38f;
    float exposeRangeMax = -3.4028235e38f;
    ExposureRecords exposure;
    std::unique_ptr<PropertyInstanceInfo> instanceInfo;

private:
    struct BoundEnvelope {
        Core::Envelope* envelope;
        uint32_t channel;
    };
    // The envelopes pointed at this property's track; each tells it when it goes away.
    struct EnvelopeLinks : Core::EnvelopeSource {
        void ForgetEnvelope(Core::Envelope* envelope) override;
        std::vector<BoundEnvelope> list;
    };

    void ReplaceTrack(Core::Keyframe* track);
    void RebindEnvelopes();
    void CopyExposureTo(Property* dst) const;
    void CopySettingsTo(Property* dst) const;
    void CopyStoredValueTo(Property* dst);
    bool LoadKeyframes(DocumentLoadContext* context, Core::XmlNode* element);
    void WriteElement(Core::Stream& stream);

    // Made when the first envelope is bound: most properties never drive one.
    std::unique_ptr<EnvelopeLinks> m_envelopes;

public:
    PropertyGroup* group = nullptr;
    std::unique_ptr<Core::Keyframe> keyframes;
    bool transferable = true;
};

} // namespace Vellamorph::FXBase
