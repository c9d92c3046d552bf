#pragma once
// One attribute of a parsed XML element: name and value, both narrow text.
#include <string>

namespace Vellamorph::Core {

class XmlAttribute {
public:
    XmlAttribute() = default;
    XmlAttribute(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    virtual ~XmlAttribute() = default;

    std::string name;
    std::string value;
};

} // namespace Vellamorph::Core
