#include "Vellamorph-FX/FXBase/Property/PropertyString.h"

#include "Vellamorph-FX/FXBase/Property/DeclaredText.h"

namespace Vellamorph::FXBase {

bool PropertyString::Init(const std::string& propertyName, const std::string& defaultValue, std::string* variable)
{
    name = propertyName;
    defaultText = defaultValue;
    value = defaultValue;
    boundVariable = variable;
    return true;
}

bool PropertyString::Init(const char* propertyName, const char* defaultValue, std::string* variable)
{
    AssignDeclaredText(name, propertyName);
    AssignDeclaredText(defaultText, defaultValue);
    value = defaultText;
    boundVariable = variable;
    return true;
}

void PropertyString::GetValue(std::string& out) const
{
    if (&out != &value)
        out = value;
}

void PropertyString::Update(float /*time*/, bool write)
{
    if (write && boundVariable && boundVariable != &value)
        *boundVariable = value;
}

void PropertyString::SetValueFromString(const std::string& text)
{
    // One of each doubled carriage return is dropped; most texts have none to drop.
    if (text.find("\r\r") == std::string::npos) {
        value = text;
        return;
    }
    std::string reduced;
    reduced.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        reduced.push_back(text[i]);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\r')
            ++i;
    }
    value = std::move(reduced);
}

} // namespace Vellamorph::FXBase
