#pragma once
// Told about every property that a node copy writes.
namespace Vellamorph::FXBase {

class Property;

class CopyObserver {
public:
    virtual void OnPropertyCopied(Property* destination) = 0;

protected:
    ~CopyObserver() = default;
};

} // namespace Vellamorph::FXBase
