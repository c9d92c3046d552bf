#pragma once
// The optional callback object that the caller of an importer's file dialog or options step
// passes: it shows an importer's options record and answers 1 when the user accepts.
#include <cstdint>

namespace Vellamorph::FXBase {

class ResourceImporter;

class ImportOptionsHost {
public:
    virtual int32_t EditImportOptions(ResourceImporter* importer, void* options, int32_t optionsKind) = 0;

protected:
    ~ImportOptionsHost() = default;
};

} // namespace Vellamorph::FXBase
