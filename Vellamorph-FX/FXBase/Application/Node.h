#pragma once
// The node as the property model reaches it: a property manager that owns its groups,
// answers property-UI questions, takes change reports, may supply properties that it builds
// at run time and per-segment properties, and is named by a GUID text. This holds only what
// the property, group, manager and time code call on a node; the node itself grows here.
#include "Vellamorph-Core/Core/System/RefCounter.h"
#include "Vellamorph-FX/FXBase/Property/PropertyManager.h"

#include <string>

namespace Vellamorph::FXBase {

class TimeSegment;

class Node : public PropertyManager, public Core::RefCounter {
public:
    Node();
    ~Node() override;

    int32_t GetTreeNodeType() const override { return kNode; }

    // Asks this node's QueryPropertyUI; true when the kind was answered.
    virtual bool GetPropertyUI(PropertyQuery& query);
    // A property changed on behalf of the system: the node hears it through OnPropertyChanged.
    virtual void CommitPropertyChange(Property* property);
    // A property the node builds on demand for a stored name; none here.
    virtual Property* CreateDynamicProperty(PropertyGroup* group, const std::string& name);
    // Per-segment settings; nodes without them answer false.
    virtual bool CreateSegmentProperties(TimeSegment* segment);

    // Node-base answers: kind 3 (keyframing: float numbers only) and kind 14 (editable).
    bool QueryPropertyUI(PropertyQuery& query) override;

    const std::string& GetGuid() const { return m_guid; }
    void SetGuid(const std::string& guid) { m_guid = guid; }

    bool m_timeSegmentEnabled = true;

private:
    std::string m_guid;
};

} // namespace Vellamorph::FXBase
