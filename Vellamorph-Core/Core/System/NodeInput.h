#pragma once
// A named, typed input of a node: the (node, envelope) pairs connected to it and the node type
// ids it accepts. A node's type id is the product of its class chain's primes, so an input
// accepts a node whose type id is a multiple of one accepted id; with none it accepts all.
// The first 2 connections and 4 accepted ids live inside the input.
#include "Vellamorph-Core/Core/System/InlineArray.h"

#include <cstdint>
#include <set>
#include <string>

namespace Vellamorph::Core {

class BaseNode;
class Envelope;

class NodeInput {
public:
    struct Connection {
        BaseNode* node = nullptr;
        Envelope* envelope = nullptr;  // the envelope of that node it comes from, or none
    };
    static constexpr uint32_t kMaxConnections = 1024;
    static constexpr int32_t kEnvelopeInputType = 1000;

    explicit NodeInput(int32_t typeCode);
    NodeInput(const char* name, int32_t typeCode);  // the name is borrowed, kept alive by the owner
    NodeInput(Envelope* envelope, int32_t typeCode);
    virtual ~NodeInput();
    NodeInput(const NodeInput&) = delete;
    NodeInput& operator=(const NodeInput&) = delete;

    virtual bool AcceptsType(uint64_t typeId) const;
    // Ids are nonzero; 0 is ignored.
    void AddAcceptedType(uint64_t typeId);

    // The envelope's name when the input belongs to one.
    const char* GetName() const;
    bool HasName(const char* text) const;
    void AddAlternativeName(const char* text);

    // Appends unless the node is already connected; false when it is, or the input is full.
    bool AddConnection(BaseNode* node, Envelope* envelope = nullptr);
    void RemoveConnection(BaseNode* node);
    void ClearConnections();
    // By the connected nodes' first ordering key, then their second; null nodes keep their place.
    void SortConnections();
    uint32_t GetNumConnections() const { return m_connections.Count(); }
    const Connection& GetConnection(uint32_t index) const { return m_connections[index]; }

    int32_t GetTypeCode() const { return m_typeCode; }
    Envelope* GetEnvelope() const { return m_envelope; }

    // Scene-graph settings, copied with the input.
    int32_t sceneValue1 = 1;
    bool sceneFlag = false;
    int32_t sceneValue2 = 0;

private:
    const char* m_name = "";
    Envelope* m_envelope = nullptr;
    InlineArray<Connection, 2> m_connections;
    int32_t m_typeCode;
    InlineArray<uint64_t, 4> m_acceptedTypes;
    std::set<std::string> m_alternativeNames;
};

} // namespace Vellamorph::Core
