#pragma once
// One attribute of an XmlNode: name and value as TinyXML delivers them (entities decoded).
#include <string>

namespace Vellamorph::Core {

class XmlAttribute {
public:
    XmlAttribute() = default;
    XmlAttribute(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}
    virtual ~XmlAttribute() = default;

    std::string name;
    std::string value;
};

} // namespace Vellamorph::Core
