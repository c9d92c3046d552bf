#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"

#include "Vellamorph-Core/Core/System/AsciiCase.h"
#include "Vellamorph-Core/Core/System/DecimalParsing.h"
#include "Vellamorph-Core/Core/System/Envelope.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringSplitting.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/NumericConversion.h"
#include "Vellamorph-FX/FXBase/Property/DeclaredText.h"
#include "Vellamorph-FX/FXBase/Property/NamedLookup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Vellamorph::FXBase {

namespace {

constexpr uint32_t kMinStorage = 16;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kDegreesToRadians = 0.017453292519943295;

float ParseFloat(const std::string& text)
{
    return std::strtof(text.c_str(), nullptr);
}

// strtof of the token [begin, end), a comma-free run of a NUL-terminated text. plain, when
// given, is cleared when the token needed the general (locale-aware) reader.
float ParseFloatToken(const char* begin, const char* end, bool* plain = nullptr)
{
    float value;
    const char* stop;
    if (Core::TryParsePlainDecimalFloat(begin, value, stop) && stop <= end)
        return value;
    if (plain)
        *plain = false;
    return ParseFloat(std::string(begin, end));
}

// What a name and a default text make of a number (channels and range), kept per thread for
// the declarations a node constructor repeats for every instance: each later instance copies
// them instead of reading the text again. Only short texts of plain decimals are kept.
struct DefaultShape {
    static constexpr size_t kMaxText = 30;
    // Lengths and kind in one word, so a slot is ruled out by one compare; 0 while unused.
    uint32_t key = 0;
    char name[kMaxText] = {};
    char text[kMaxText] = {};
    uint32_t count = 0;
    float values[kMinStorage] = {};
    float rangeMin = 0.0f;
    float rangeMax = 0.0f;

    // nameLength and textLength at most kMaxText.
    static uint32_t Key(size_t nameLength, size_t textLength, bool isInt)
    {
        return (1u << 24) | (isInt ? 1u << 16 : 0u) | static_cast<uint32_t>(nameLength << 8) |
               static_cast<uint32_t>(textLength);
    }

    bool Matches(uint32_t wanted, const char* n, size_t nameLength, const char* t, size_t length) const
    {
        return key == wanted && SameBytes(name, n, nameLength) && SameBytes(text, t, length);
    }
};

constexpr size_t kShapeSlots = 32;
thread_local DefaultShape t_defaultShapes[kShapeSlots];

DefaultShape& ShapeSlot(const std::string& name, const char* text, size_t length)
{
    const auto byte = [](char c) { return static_cast<size_t>(static_cast<unsigned char>(c)); };
    size_t h = name.size() * 31 + length;
    if (!name.empty())
        h = h * 131 + byte(name.back()) + (byte(name[0]) << 3);
    if (length)
        h = h * 131 + byte(text[0]) + (byte(text[length - 1]) << 2);
    return t_defaultShapes[h % kShapeSlots];
}

// The non-empty comma-separated runs of a NUL-terminated text of length bytes, as
// SplitString(text, ",") gives them, without making strings.
class CommaTokens {
public:
    CommaTokens(const char* text, size_t length) : m_p(text), m_end(text + length) {}
    bool Next(const char*& begin, const char*& end)
    {
        while (m_p < m_end && *m_p == ',')
            ++m_p;
        if (m_p >= m_end)
            return false;
        begin = m_p;
        const void* comma = std::memchr(m_p, ',', static_cast<size_t>(m_end - m_p));
        m_p = comma ? static_cast<const char*>(comma) : m_end;
        end = m_p;
        return true;
    }

private:
    const char* m_p;
    const char* m_end;
};

uint32_t CountTokens(const char* text, size_t length)
{
    CommaTokens tokens(text, length);
    uint32_t count = 0;
    for (const char *b, *e; tokens.Next(b, e);)
        ++count;
    return count;
}

void RgbToHsv(float r, float g, float b, float& h, float& s, float& v)
{
    float k = 0.0f;
    if (g < b) {
        std::swap(g, b);
        k = -1.0f;
    }
    if (r < g) {
        std::swap(r, g);
        k = -1.0f / 3.0f - k;
    }
    const float chroma = r - std::min(g, b);
    h = std::fabs(k + (g - b) / (6.0f * chroma + 1e-20f));
    s = chroma / (r + 1e-20f);
    v = r;
}

// Case-insensitive equality of a name (up to its first NUL, length given) and a literal.
template <size_t N>
bool NameIs(const char* name, size_t length, const char (&candidate)[N])
{
    if (length != N - 1)
        return false;
    for (size_t i = 0; i + 1 < N; ++i) {
        if (Core::Ascii::ToLower(name[i]) != Core::Ascii::ToLower(candidate[i]))
            return false;
    }
    return true;
}

// Whether a name (up to its first NUL, length given) starts with a literal, ignoring case.
template <size_t N>
bool NameStartsWith(const char* name, size_t length, const char (&prefix)[N])
{
    return length >= N - 1 && NameIs(name, N - 1, prefix);
}

} // namespace

static_assert(ChannelValues::kInline == kMinStorage, "a new number's storage is the usual size");

PropertyNumber::~PropertyNumber() = default;

inline bool PropertyNumber::InitText(const std::string& propertyName, const std::string& text, bool integer)
{
    isInt = integer;
    name = propertyName;
    defaultText = text;
    return ReadDefault(propertyName, text.c_str(), text.size());
}

[[gnu::always_inline]] inline bool PropertyNumber::InitText(const char* propertyName, const char* text, bool integer)
{
    isInt = integer;
    AssignDeclaredText(name, propertyName);
    AssignDeclaredText(defaultText, text);
    return ReadDefault(name, defaultText.c_str(), defaultText.size());
}

// One copy of the declaration path serves floats and integers: a node constructor's
// declarations run it between much other work, and a second copy would be a second set of
// instruction-cache misses for every node.
template <typename Text>
[[gnu::noinline]] bool PropertyNumber::InitBound(const Text& propertyName, const Text& text, void* variable, bool integer)
{
    if (numChannels != 0) [[unlikely]] {
        VM_ASSERT_FAILED("m_numChannels == 0") << "property allready created";
        return false;
    }
    boundVariable = variable;
    const bool ok = InitText(propertyName, text, integer);
    m_boundCount = variable ? numChannels : 0;
    return ok;
}

bool PropertyNumber::InitFloat(const std::string& propertyName, const std::string& text, float* variable)
{
    return InitBound(propertyName, text, variable, false);
}

bool PropertyNumber::InitInt(const std::string& propertyName, const std::string& text, int32_t* variable)
{
    return InitBound(propertyName, text, variable, true);
}

bool PropertyNumber::InitFloat(const char* propertyName, const char* text, float* variable)
{
    return InitBound(propertyName, text, variable, false);
}

bool PropertyNumber::InitInt(const char* propertyName, const char* text, int32_t* variable)
{
    return InitBound(propertyName, text, variable, true);
}

bool PropertyNumber::InitFromText(const std::string& propertyName, const std::string& text, bool integer)
{
    return InitText(propertyName, text, integer);
}

bool PropertyNumber::InitFromText(const char* propertyName, const char* text, bool integer)
{
    return InitText(propertyName, text, integer);
}

[[gnu::always_inline]] inline bool PropertyNumber::ReadDefault(const std::string& propertyName, const char* text, size_t length)
{
    const size_t nameLength = propertyName.size();
    if (nameLength > DefaultShape::kMaxText || length > DefaultShape::kMaxText)
        return ReadNewDefault(propertyName, text, length);
    const DefaultShape& shape = ShapeSlot(propertyName, text, length);
    if (!shape.Matches(DefaultShape::Key(nameLength, length, isInt), propertyName.data(), nameLength, text, length))
        return ReadNewDefault(propertyName, text, length);
    rangeMin = initialRangeMin = shape.rangeMin;
    rangeMax = initialRangeMax = shape.rangeMax;
    if (values.size() == kMinStorage) {
        std::memset(values.data(), 0, kMinStorage * sizeof(float));
        numChannels = shape.count;
    } else {
        ResetChannels(shape.count);
    }
    if (shape.count == 1)
        values[0] = shape.values[0];
    else
        std::copy_n(shape.values, shape.count, values.begin());
    return true;
}

[[gnu::noinline]] bool PropertyNumber::ReadNewDefault(const std::string& propertyName, const char* text, size_t length)
{
    // A text without commas (the usual default) is one number: no count of its pieces.
    const bool single = length != 0 && !std::memchr(text, ',', length);
    const uint32_t count = single ? 1 : CountTokens(text, length);
    if (count == 0) {
        VM_ASSERT_FAILED("nc > 0") << "Num channels is zero when creating property: " << propertyName;
        return false;
    }
    CommaTokens tokens(text, length);
    const char* begin = text;
    const char* end = text + length;
    if (!single)
        tokens.Next(begin, end);
    bool plain = true;
    const float v = ParseFloatToken(begin, end, &plain);

    // Only names starting with r, p or s have ranges of their own.
    const char initial = static_cast<char>(propertyName.empty() ? 0 : (propertyName[0] | 0x20));
    const bool named = initial == 'r' || initial == 'p' || initial == 's';
    const char* const raw = propertyName.c_str();
    const size_t nameLength = named ? std::strlen(raw) : 0;
    if (isInt) {
        rangeMin = 0.0f;
        rangeMax = 20.0f;
    } else if (!named) {
        rangeMin = 0.0f;
        rangeMax = 1.0f;
    } else if (NameIs(raw, nameLength, "Rotation") || NameIs(raw, nameLength, "Rotation Pitch") ||
               NameIs(raw, nameLength, "Rotation Heading") || NameIs(raw, nameLength, "Rotation Bank")) {
        rangeMin = -3.1415927f;
        rangeMax = 3.1415927f;
    } else if (NameStartsWith(raw, nameLength, "Position")) {
        rangeMin = -10.0f;
        rangeMax = 10.0f;
    } else if (NameIs(raw, nameLength, "Scale") || NameIs(raw, nameLength, "Scale X") ||
               NameIs(raw, nameLength, "Scale Y") || NameIs(raw, nameLength, "Scale Z")) {
        rangeMin = 0.0f;
        rangeMax = 5.0f;
    } else {
        rangeMin = 0.0f;
        rangeMax = 1.0f;
    }
    if (v > rangeMax) {
        rangeMax = v;
    } else if (v < rangeMin) {
        rangeMin = v - 1.0f;
        if (v < -0.00001f)
            rangeMax = std::fabs(v) + 1.0f;
    }
    initialRangeMin = rangeMin;
    initialRangeMax = rangeMax;

    ResetChannels(count);
    values[0] = v;
    if (!single) {
        for (uint32_t j = 1; tokens.Next(begin, end); ++j)
            values[j] = ParseFloatToken(begin, end, &plain);
    }

    if (plain && count <= kMinStorage && propertyName.size() <= DefaultShape::kMaxText &&
        length <= DefaultShape::kMaxText) {
        DefaultShape& shape = ShapeSlot(propertyName, text, length);
        shape.key = DefaultShape::Key(propertyName.size(), length, isInt);
        std::memcpy(shape.name, propertyName.data(), propertyName.size());
        std::memcpy(shape.text, text, length);
        shape.count = count;
        std::copy_n(values.begin(), count, shape.values);
        shape.rangeMin = rangeMin;
        shape.rangeMax = rangeMax;
    }
    return true;
}

void PropertyNumber::ResetChannels(uint32_t count)
{
    const size_t storage = std::max(count, kMinStorage);
    if (storage == kMinStorage && values.size() == kMinStorage) {
        // The usual storage: clearing all of it at once is cheaper than clearing the tail.
        std::memset(values.data(), 0, kMinStorage * sizeof(float));
    } else if (values.size() == storage) {
        std::fill(values.begin() + count, values.end(), 0.0f);
    } else {
        ChannelValues fresh(storage, 0.0f);
        values.swap(fresh);
    }
    numChannels = count;
}

void PropertyNumber::SetNumChannels(uint32_t count)
{
    const size_t storage = std::max(count, kMinStorage);
    if (values.size() == storage) {
        // Same storage: clear what lies beyond the kept channels.
        std::fill(values.begin() + std::min(numChannels, count), values.end(), 0.0f);
        numChannels = count;
        return;
    }
    ChannelValues fresh(storage, 0.0f);
    std::copy_n(values.begin(), std::min(numChannels, count), fresh.begin());
    values.swap(fresh);
    numChannels = count;
}

void PropertyNumber::SetChannelFloat(float value, uint32_t channel)
{
    if (channel >= numChannels) {
        VM_ASSERT_FAILED("channel < GetNumChannels()") << "channel out of bounds";
        return;
    }
    values[channel] = value;
    if (keyframes && channel < Core::kMaxNumKeyframeChannels)
        keyframes->overrideValues[channel] = value;
}

void PropertyNumber::SetChannelInt(int32_t value, uint32_t channel)
{
    if (channel >= numChannels) {
        VM_ASSERT_FAILED("channel < GetNumChannels()") << "channel out of bounds";
        return;
    }
    values[channel] = static_cast<float>(value);
}

float PropertyNumber::GetChannel(uint32_t channel) const
{
    if (channel >= numChannels) {
        VM_ASSERT_FAILED("index < GetNumChannels()") << "index out of bounds";
        return 0.0f;
    }
    return values[channel];
}

void PropertyNumber::ExtendRangeToValues()
{
    for (uint32_t i = 0; i < numChannels; ++i) {
        const float x = values[i];
        if (x > rangeMax)
            rangeMax = x;
        else if (x < rangeMin)
            rangeMin = x;
    }
}

namespace {

// The less common shapes of a write to the bound variable (integers, several channels), out of
// line so that a one-channel float update stays a short leaf path.
[[gnu::noinline]] void WriteBoundChannels(void* variable, const float* values, uint32_t n, bool integer)
{
    if (integer) {
        auto* out = static_cast<int32_t*>(variable);
        for (uint32_t i = 0; i < n; ++i)
            out[i] = SaturateToInt32(static_cast<double>(values[i]));
    } else {
        std::copy_n(values, n, static_cast<float*>(variable));
    }
}

} // namespace

const float* PropertyNumber::EvaluateTrack(float time)
{
    if (!keyframes)
        return nullptr;
    if (keyframes->overrideActive)
        return keyframes->GetOverrideValues();
    return keyframes->Evaluate(time / static_cast<float>(Document::GetCurrentTimeBase()));
}

void PropertyNumber::Update(float time, bool write)
{
    // Most numbers have one channel: a plain store instead of a block copy.
    if (keyframes) {
        if (const float* result = EvaluateTrack(time)) {
            const uint32_t n = std::min(numChannels, keyframes->GetNumChannels());
            if (n == 1)
                values[0] = result[0];
            else
                std::copy_n(result, n, values.begin());
        }
    }
    if (!write || !boundVariable)
        return;
    const uint32_t n = std::min(numChannels, m_boundCount);
    if (n == 1 && !isInt)
        *static_cast<float*>(boundVariable) = values[0];
    else
        WriteBoundChannels(boundVariable, values.data(), n, isInt);
}

void PropertyNumber::EvaluateInto(float time, float* out)
{
    if (!out)
        return;
    std::copy_n(values.begin(), numChannels, out);
    if (!keyframes)
        return;
    // Evaluation overwrites the track's result array, never the channel values.
    if (const float* result = EvaluateTrack(time))
        std::copy_n(result, std::min(numChannels, keyframes->GetNumChannels()), out);
}

std::string PropertyNumber::GetValueString()
{
    std::string text;
    char number[64];
    for (uint32_t i = 0; i < numChannels; ++i) {
        if (isInt)
            std::snprintf(number, sizeof(number), i ? ",%d" : "%d", SaturateToInt32(static_cast<double>(values[i])));
        else
            std::snprintf(number, sizeof(number), i ? ",%f" : "%f", values[i]);
        text += number;
    }
    return text;
}

void PropertyNumber::GetValueText(char* buffer, size_t size)
{
    if (buffer && size)
        std::snprintf(buffer, size, "%s", GetValueString().c_str());
}

void PropertyNumber::SetValueFromText(const char* text)
{
    // A whole text that is one plain decimal needs neither its length nor a search for commas.
    float value;
    const char* stop;
    if (text && Core::TryParsePlainDecimalFloat(text, value, stop) && *stop == '\0') {
        SetSingleValue(value);
        return;
    }
    SetValueFromChars(text ? text : "", text ? std::strlen(text) : 0);
}

void PropertyNumber::SetValueFromString(const std::string& text)
{
    SetValueFromChars(text.c_str(), text.size());
}

void PropertyNumber::SetValueFromChars(const char* text, size_t length)
{
    // One number without commas, the usual value text: no count of its pieces.
    if (length != 0 && !std::memchr(text, ',', length)) {
        SetSingleValue(ParseFloatToken(text, text + length));
        return;
    }
    const uint32_t count = CountTokens(text, length);
    if (count != numChannels)
        SetNumChannels(count);
    CommaTokens tokens(text, length);
    const char* begin = nullptr;
    const char* end = nullptr;
    for (uint32_t i = 0; tokens.Next(begin, end); ++i)
        values[i] = ParseFloatToken(begin, end);
}

void PropertyNumber::FormatValue(char* buffer, size_t size, bool toDegrees) const
{
    if (!buffer || !size || numChannels == 0)
        return;
    const uint32_t n = std::min(numChannels, 4u);
    std::string text;
    char number[64];
    for (uint32_t i = 0; i < n; ++i) {
        if (isInt) {
            std::snprintf(number, sizeof(number), i ? ",%d" : "%d", SaturateToInt32(static_cast<double>(values[i])));
        } else {
            float v = values[i];
            if (toDegrees)
                v = static_cast<float>(static_cast<double>(v) * kRadiansToDegrees);
            std::snprintf(number, sizeof(number), i ? ",%.8f" : "%.8f", v);
        }
        text += number;
    }
    std::snprintf(buffer, size, "%s", text.c_str());
}

bool PropertyNumber::ParseValue(const char* text, bool fromDegrees)
{
    const std::vector<std::string> pieces = Core::SplitString(text ? text : "", ",");
    bool changed = false;
    if (pieces.size() > numChannels) {
        SetNumChannels(static_cast<uint32_t>(pieces.size()));
        changed = true;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        float v = ParseFloat(pieces[i]);
        if (fromDegrees)
            v = static_cast<float>(static_cast<double>(v) * kDegreesToRadians);
        if (std::fabs(static_cast<double>(v) - values[i]) > 1e-9)
            changed = true;
        values[i] = v;
    }
    return isInt || keyframes ? true : changed;
}

bool PropertyNumber::IsAnimatable()
{
    Node* node = GetNode();
    if (!node)
        return false;
    PropertyQuery query(PropertyQuery::kAnimatable, this);
    node->GetPropertyUI(query);
    return query.animatable;
}

void PropertyNumber::CommitChange()
{
    if (Node* node = GetNode())
        node->CommitPropertyChange(this);
}

void PropertyNumber::SetValuesAtFrame(int32_t frame, const float* newValues, bool createTrack, int32_t interpolation,
                                      bool createKey)
{
    if (!newValues) {
        VM_ASSERT_FAILED("values != 0") << "invalid values";
        return;
    }
    if (!IsAnimatable() || (!keyframes && !createTrack)) {
        std::copy_n(newValues, numChannels, values.begin());
        CommitChange();
        return;
    }
    if (!keyframes)
        CreateKeyframeTrack(false);
    if (!keyframes) {
        std::copy_n(newValues, numChannels, values.begin());
        CommitChange();
        return;
    }
    const uint32_t trackChannels = std::min(numChannels, keyframes->GetNumChannels());
    Core::KeyframeKey* key = keyframes->FindKeyAtFrame(frame);
    if (!key && createKey) {
        key = keyframes->NewKey();
        keyframes->AddKey(key, true);
        key->SetFrame(frame, Document::GetCurrentTimeBase());
        key->type = interpolation;
        keyframes->SortKeys();
        keyframes->ProjectKeyOnBezier(key);
        keyframes->UpdateTangents();
        keyframes->overrideActive = false;
    }
    if (key) {
        std::copy_n(newValues, trackChannels, key->value);
        keyframes->overrideActive = false;
        keyframes->UpdateKeyTangents(key);
    } else {
        std::copy_n(newValues, numChannels, values.begin());
        std::copy_n(newValues, std::min(numChannels, Core::kMaxNumKeyframeChannels), keyframes->overrideValues);
        keyframes->overrideActive = true;
    }
    CommitChange();
}

void PropertyNumber::SetIntValuesAtFrame(int32_t frame, const int32_t* newValues, bool createTrack,
                                         int32_t interpolation)
{
    if (!newValues) {
        VM_ASSERT_FAILED("values != 0") << "invalid values";
        return;
    }
    std::vector<float> converted(numChannels);
    for (uint32_t i = 0; i < numChannels; ++i)
        converted[i] = static_cast<float>(newValues[i]);
    if (IsAnimatable() && (keyframes || createTrack)) {
        if (!keyframes)
            CreateKeyframeTrack(false);
        if (keyframes) {
            Core::KeyframeKey* key = keyframes->FindKeyAtFrame(frame);
            if (!key) {
                key = keyframes->NewKey();
                keyframes->AddKey(key, true);
                key->SetFrame(frame, Document::GetCurrentTimeBase());
                key->type = interpolation;
                keyframes->SortKeys();
                keyframes->ProjectKeyOnBezier(key);
                keyframes->UpdateTangents();
                keyframes->overrideActive = false;
            }
            std::copy_n(converted.begin(), std::min(numChannels, keyframes->GetNumChannels()), key->value);
            CommitChange();
            return;
        }
    }
    std::copy_n(converted.begin(), numChannels, values.begin());
    CommitChange();
}

void PropertyNumber::FillCurvePoints(CurvePoints* points) const
{
    if (!points)
        return;
    const uint32_t m = std::min(numChannels / 2, 8u);
    points->count = static_cast<int32_t>(m);
    if (m == 0)
        return;
    for (uint32_t i = 0; i < m; ++i) {
        points->points[i][0] = values[2 * i];
        points->points[i][1] = values[2 * i + 1];
    }
    for (uint32_t i = m; i < 8; ++i) {
        points->points[i][0] = 1.0f;
        points->points[i][1] = values[2 * m - 1];
    }
}

void PropertyNumber::BindChannelToEnvelope(uint32_t channel, Core::Envelope* envelope)
{
    if (!envelope || channel >= numChannels)
        return;
    BindEnvelope(envelope, channel, values[channel]);
    const auto offset = static_cast<uint32_t>(Document::GetCurrentArtnetOffset());
    const auto location = static_cast<uint32_t>(artnetLocation);
    int32_t id = -1;
    if (artnetLocation == -1)
        id = -1;
    else if (location & 0x80000000u)
        id = static_cast<int32_t>((((location & 0x7FFFFFFFu) + 2u * channel + offset)) | 0x80000000u);
    else
        id = static_cast<int32_t>(location + channel + offset);
    envelope->dmxChannel = id;
    envelope->dmxMinimum = artnetMinVal;
    envelope->dmxMaximum = artnetMaxVal;
    envelope->flags = std::as_const(exposure)[kExposureExposed].isExported ? (envelope->flags | Core::Envelope::kFlagExposed)
                                                            : (envelope->flags & ~Core::Envelope::kFlagExposed);
}

void PropertyNumber::RecordValue(int32_t time, float value)
{
    if (time < 0)
        return;
    const auto slot = static_cast<uint32_t>(time / 5);
    if (!m_recordedValues)
        m_recordedValues = std::make_unique<std::vector<RecordedSlot>>();
    const uint64_t length = 128ull * ((slot + 127ull) / 128ull) + 128ull;
    m_recordedValues->resize(length);
    (*m_recordedValues)[slot] = {value, true};
}

float PropertyNumber::GetRecordedValue(int32_t time) const
{
    if (!m_recordedValues || time < 0)
        return 0.0f;
    const int64_t slot = time / 5;
    const auto length = static_cast<int64_t>(m_recordedValues->size());
    if (slot >= length)
        return 0.0f;
    for (int64_t d = 0; d <= 4; ++d) {
        if (slot + d < length && (*m_recordedValues)[slot + d].set)
            return (*m_recordedValues)[slot + d].value;
        if (slot - d >= 0 && (*m_recordedValues)[slot - d].set)
            return (*m_recordedValues)[slot - d].value;
    }
    return 0.0f;
}

void PropertyNumber::AddHsvChannels()
{
    if (numChannels == 4)
        SetNumChannels(7);
    if (numChannels >= 3) {
        float h = 0.0f, s = 0.0f, v = 0.0f;
        RgbToHsv(values[0], values[1], values[2], h, s, v);
        SetChannelFloat(h, 4);
        SetChannelFloat(s, 5);
        SetChannelFloat(v, 6);
    }
    SetFlag(kHsvChannels, true);
}

void PropertyNumber::ConvertKeysToHsv()
{
    if (!keyframes || keyframes->GetNumChannels() != 7)
        return;
    for (uint32_t i = 0; i < keyframes->GetNumKeys(); ++i) {
        Core::KeyframeKey* key = keyframes->GetKey(i);
        if (key)
            RgbToHsv(key->value[0], key->value[1], key->value[2], key->value[4], key->value[5], key->value[6]);
    }
}

} // namespace Vellamorph::FXBase
