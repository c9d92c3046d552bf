#pragma once
// The entries of a document's exposed-property list: ordinary entries (kind 0) that stand
// for one or more bound properties, and the layer-switching entry (kind 1) whose value is
// the index of the layer to play. The document owns the entries.
#include "Vellamorph-FX/FXBase/Application/Document.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vellamorph::FXBase {

class Property;

class Document::BaseExposedProperty {
public:
    virtual ~BaseExposedProperty() = default;
    virtual int32_t GetKind() const = 0;

    std::string uniqueId;
    std::string name;
    std::string groupName;
    uint32_t lastSequence = 0;
};

class Document::ExposedProperty : public Document::BaseExposedProperty {
public:
    ~ExposedProperty() override;
    int32_t GetKind() const override { return 0; }

    // One counted reference on each bound property, released with the entry.
    std::vector<std::pair<Property*, Layer*>> bindings;
    std::vector<Layer*> layers;
    std::string lastValueText;
    int32_t propertyType = 0;
    int32_t inDegrees = 0;
    uint32_t orderKey = 0;
};

class Document::ExposedLayerProperty : public Document::ExposedProperty {
public:
    static constexpr const char* kUniqueId = "layerlayerlayer";

    explicit ExposedLayerProperty(bool hostedByAuthoringApp);
    int32_t GetKind() const override { return 1; }

    int32_t layerIndex = 0;
};

} // namespace Vellamorph::FXBase
