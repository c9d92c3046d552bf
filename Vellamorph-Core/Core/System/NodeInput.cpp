#include "Vellamorph-Core/Core/System/NodeInput.h"

#include "Vellamorph-Core/Core/System/BaseNode.h"
#include "Vellamorph-Core/Core/System/Envelope.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Vellamorph::Core {

NodeInput::NodeInput(int32_t typeCode) : m_typeCode(typeCode)
{
}

NodeInput::NodeInput(const char* name, int32_t typeCode) : m_name(name ? name : ""), m_typeCode(typeCode)
{
}

NodeInput::NodeInput(Envelope* envelope, int32_t typeCode) : m_envelope(envelope), m_typeCode(typeCode)
{
}

NodeInput::~NodeInput() = default;

bool NodeInput::AcceptsType(uint64_t typeId) const
{
    if (m_acceptedTypes.Count() == 0)
        return true;
    for (uint32_t i = 0; i < m_acceptedTypes.Count(); ++i) {
        const uint64_t a = m_acceptedTypes[i];
        if (typeId >= a && typeId % a == 0)
            return true;
    }
    return false;
}

void NodeInput::AddAcceptedType(uint64_t typeId)
{
    if (typeId != 0)  // a zero id would divide by zero
        m_acceptedTypes.PushBack(typeId);
}

const char* NodeInput::GetName() const
{
    return m_envelope ? m_envelope->GetName() : m_name;
}

bool NodeInput::HasName(const char* text) const
{
    if (m_envelope)
        return m_envelope->HasName(text);
    if (!text)
        return false;
    return std::strcmp(text, m_name) == 0 || m_alternativeNames.count(text) != 0;
}

void NodeInput::AddAlternativeName(const char* text)
{
    if (text)
        m_alternativeNames.insert(text);
}

bool NodeInput::AddConnection(BaseNode* node, Envelope* envelope)
{
    for (uint32_t i = 0; i < m_connections.Count(); ++i)
        if (m_connections[i].node == node)
            return false;
    if (m_connections.Count() >= kMaxConnections)
        return false;
    m_connections.PushBack(Connection{node, envelope});
    return true;
}

void NodeInput::RemoveConnection(BaseNode* node)
{
    for (uint32_t i = 0; i < m_connections.Count();) {
        if (m_connections[i].node == node)
            m_connections.RemoveAt(i);
        else
            ++i;
    }
}

void NodeInput::ClearConnections()
{
    m_connections.Clear();
}

void NodeInput::SortConnections()
{
    std::vector<uint32_t> slots;
    std::vector<Connection> sorted;
    for (uint32_t i = 0; i < m_connections.Count(); ++i)
        if (m_connections[i].node) {
            slots.push_back(i);
            sorted.push_back(m_connections[i]);
        }
    std::stable_sort(sorted.begin(), sorted.end(), [](const Connection& a, const Connection& b) {
        if (a.node->orderKey1 != b.node->orderKey1)
            return a.node->orderKey1 < b.node->orderKey1;
        return a.node->orderKey2 < b.node->orderKey2;
    });
    for (size_t i = 0; i < slots.size(); ++i)
        m_connections[slots[i]] = sorted[i];
}

} // namespace Vellamorph::Core
