#pragma once
// The project settings as far as a document needs them before the settings record itself
// exists: the project GUID text the root element carries and a reset to the defaults.
#include <cstdint>
#include <string>

namespace Vellamorph::FXBase {

class Settings {
public:
    void ResetToDefaults() { *this = Settings(); }

    std::string projectGuid;
    int32_t loadingScreenResource = 0;
    int32_t loadingScreenResource2 = 0;
};

} // namespace Vellamorph::FXBase
