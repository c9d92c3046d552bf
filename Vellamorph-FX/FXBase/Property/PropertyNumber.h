#pragma once
// A number property (kind 1): one or more float channels (an integer property keeps floats
// too and truncates when it writes its int32 variable). The default text fixes the channel
// count and, with the name and type, the editing range. Evaluation reads the track at
// ticks / time base seconds and writes at most as many channels as the bound variable was
// declared with, whatever later value texts do to the channel count.
#include "Vellamorph-FX/FXBase/Property/ChannelValues.h"
#include "Vellamorph-FX/FXBase/Property/CurvePoints.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"

#include <vector>

namespace Vellamorph::Core {
class Envelope;
}

namespace Vellamorph::FXBase {

class PropertyNumber : public Property {
public:
    PropertyNumber() : values(ChannelValues::kInline, 0.0f) {}
    ~PropertyNumber() override;

    bool InitFloat(const std::string& propertyName, const std::string& text, float* variable);
    bool InitInt(const std::string& propertyName, const std::string& text, int32_t* variable);
    bool InitFromText(const std::string& propertyName, const std::string& text, bool integer);
    // The same from plain texts (a null text counts as empty).
    bool InitFloat(const char* propertyName, const char* text, float* variable);
    bool InitInt(const char* propertyName, const char* text, int32_t* variable);
    bool InitFromText(const char* propertyName, const char* text, bool integer);
    void SetNumChannels(uint32_t count);

    void SetChannelFloat(float value, uint32_t channel);
    void SetChannelInt(int32_t value, uint32_t channel);
    // 0.0 with the assertion "index out of bounds" for a channel that does not exist.
    float GetChannel(uint32_t channel) const;

    float GetRangeMin() const { return rangeMin; }
    float GetRangeMax() const { return rangeMax; }
    void SetRangeMin(float v) { rangeMin = v; }
    void SetRangeMax(float v) { rangeMax = v; }
    void SetBothMinimums(float v) { rangeMin = initialRangeMin = v; }
    void SetBothMaximums(float v) { rangeMax = initialRangeMax = v; }
    float GetInitialRangeMin() const { return initialRangeMin; }
    float GetInitialRangeMax() const { return initialRangeMax; }
    int32_t GetAuxIntA() const { return auxIntA; }
    void SetAuxIntA(int32_t v) { auxIntA = v; }
    int32_t GetAuxIntB() const { return auxIntB; }
    void SetAuxInts(int32_t a, int32_t b)
    {
        auxIntA = a;
        auxIntB = b;
    }
    void ExtendRangeToValues();

    void FormatValue(char* buffer, size_t size, bool toDegrees) const;
    bool ParseValue(const char* text, bool fromDegrees);

    void EvaluateInto(float time, float* out);
    void SetValuesAtFrame(int32_t frame, const float* newValues, bool createTrack, int32_t interpolation,
                          bool createKey);
    void SetIntValuesAtFrame(int32_t frame, const int32_t* newValues, bool createTrack, int32_t interpolation);

    void FillCurvePoints(CurvePoints* points) const;
    void BindChannelToEnvelope(uint32_t channel, Core::Envelope* envelope);

    void RecordValue(int32_t time, float value);
    float GetRecordedValue(int32_t time) const;

    void AddHsvChannels();
    void ConvertKeysToHsv();

    int32_t GetPropertyType() const override { return kTypeNumber; }
    int32_t GetNumChannels() const override { return static_cast<int32_t>(numChannels); }
    void Update(float time, bool write) override;
    void GetValueText(char* buffer, size_t size) override;
    std::string GetValueString() override;
    void SetValueFromText(const char* text) override;
    // What a value text holding one number does: one channel, that number.
    void SetSingleValue(float value)
    {
        if (numChannels != 1)
            SetNumChannels(1);
        values[0] = value;
    }
    void SetValueFromString(const std::string& text) override;
    void* GetBoundVariable() const override { return boundVariable; }

    // isInt and numChannels fill the property's tail padding.
    bool isInt = false;
    uint32_t numChannels = 0;
    void* boundVariable = nullptr;
    // At least 16 entries, zero beyond numChannels. Its padding holds the bound count.
    [[no_unique_address]] ChannelValues values;

private:
    // Entries of the bound variable, fixed when the variable is bound.
    uint32_t m_boundCount = 0;

public:
    float rangeMin = 0.0f;
    float rangeMax = 1.0f;
    float initialRangeMin = 0.0f;
    float initialRangeMax = 1.0f;
    int32_t auxIntA = 5;
    int32_t auxIntB = 5;

private:
    struct RecordedSlot {
        float value = 0.0f;
        bool set = false;
    };

    // The track's result for time (held values while the hold flag is set), or null.
    const float* EvaluateTrack(float time);
    template <typename Text>
    bool InitBound(const Text& propertyName, const Text& text, void* variable, bool integer);
    // InitFromText's work, made part of each caller in this class's source file.
    inline bool InitText(const std::string& propertyName, const std::string& text, bool integer);
    inline bool InitText(const char* propertyName, const char* text, bool integer);
    // Channels, values and range from a default text that is NUL-terminated after length bytes.
    inline bool ReadDefault(const std::string& propertyName, const char* text, size_t length);
    // ReadDefault for a name and text no earlier declaration left behind: reads the text.
    bool ReadNewDefault(const std::string& propertyName, const char* text, size_t length);
    // count channels in storage of the usual size, zero beyond count; the caller writes the rest.
    void ResetChannels(uint32_t count);
    bool IsAnimatable();
    void CommitChange();
    // text is NUL-terminated after length bytes.
    void SetValueFromChars(const char* text, size_t length);

    std::unique_ptr<std::vector<RecordedSlot>> m_recordedValues;
};

} // namespace Vellamorph::FXBase
