#pragma once
// The four exposure records of a property, made on first write: most properties are never
// exposed, and four records inline would triple the size of every property. Reading a record
// that was never made answers the defaults.
#include "Vellamorph-FX/FXBase/Property/ExposureSettings.h"

#include <memory>

namespace Vellamorph::FXBase {

class ExposureRecords {
public:
    ExposureRecords() = default;
    ExposureRecords(const ExposureRecords&) = delete;
    ExposureRecords& operator=(const ExposureRecords&) = delete;

    ExposureSettings& operator[](int32_t kind) { return Records()[kind]; }
    const ExposureSettings& operator[](int32_t kind) const
    {
        return m_records ? m_records[kind] : Defaults()[kind];
    }

    ExposureSettings* begin() { return Records(); }
    ExposureSettings* end() { return Records() + kNumExposureKinds; }
    const ExposureSettings* begin() const { return m_records ? m_records.get() : Defaults(); }
    const ExposureSettings* end() const { return begin() + kNumExposureKinds; }

    // Whether any record was made (a record never made holds the defaults).
    bool IsMade() const { return m_records != nullptr; }

private:
    ExposureSettings* Records()
    {
        if (!m_records)
            m_records = std::make_unique<ExposureSettings[]>(kNumExposureKinds);
        return m_records.get();
    }
    static const ExposureSettings* Defaults()
    {
        static const ExposureSettings defaults[kNumExposureKinds];
        return defaults;
    }

    std::unique_ptr<ExposureSettings[]> m_records;
};

} // namespace Vellamorph::FXBase
