#include "mapmodels/StandMapState.h"

#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "kernel/AddressSet.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"

#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace mapmodels {

namespace {

/// A 64-bit digest fed a word at a time (multiply and fold, as in the mixers of fast hashes): a stand map has
/// hundreds of thousands of vertices, and a byte at a time made the digest a tenth of building the map. A collision
/// only costs a question not asked after an edit that happens to give the same digest, which 64 bits make
/// negligible. The value lives only in the session, so its function may change between versions.
class Digest
{
public:
    void Add(std::uint64_t value)
    {
        m_value = (m_value ^ value) * 0x9e3779b97f4a7c15ULL;
        m_value ^= m_value >> 29;
    }
    void Add(double value) { Add(std::bit_cast<std::uint64_t>(value)); }
    void Add(std::string_view text)
    {
        Add(static_cast<std::uint64_t>(text.size()));
        std::size_t at = 0;
        for (; at + 8 <= text.size(); at += 8)
        {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + at, 8);
            Add(word);
        }
        if (at < text.size())
        {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + at, text.size() - at);
            Add(word);
        }
    }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 0xcbf29ce484222325ULL;
};

/// The properties every rectangle entity publishes: identifier, name (taken apart), extent, reference point
/// and index, all kept up by the program rather than set by a user. And a geometry's "IsDone": the mark the
/// line-network walks and the checks' trees set on what they have visited, which showing the errors leaves set on
/// the stand areas; counted, it made every later build ask whether the user's changes may be lost.
bool KeptByTheProgram(const kernel::PropInfo& info)
{
    static const kernel::PropertyList& rectangle = kernel::PropertiesOf(TRectEntity::StaticClass());
    return rectangle.IndexOf(info.name) >= 0 || std::string_view(info.name) == "IsDone";
}

class StateWalk
{
public:
    void Visit(TElement* element)
    {
        if (!element)
        {
            m_digest.Add(std::uint64_t{0});
            return;
        }
        m_digest.Add(std::string_view(element->ClassType().name));
        if (m_seen.Contains(element))
            return;
        m_seen.Insert(element);
        if (auto* vertex = dynamic_cast<T2DCoordinate*>(element))
        {
            m_digest.Add(std::string_view(vertex->GetName()));
            m_digest.Add(vertex->GetX());
            m_digest.Add(vertex->GetY());
            return;
        }
        m_digest.Add(std::string_view(element->GetName()));
        AddValues(*element);
        if (auto* entity = dynamic_cast<TEntity*>(element))
        {
            m_digest.Add(static_cast<std::uint64_t>(entity->ElementsCount()));
            for (int i = 0; i < entity->ElementsCount(); ++i)
                Visit(entity->Get(i));
        }
    }

    std::optional<std::uint64_t> Value() const
    {
        if (m_unreadable)
            return std::nullopt;
        return m_digest.Value();
    }

private:
    /// The properties of the class whose values the digest takes: read once a class, not once an element.
    const std::vector<const kernel::PropInfo*>& DigestedProperties(const kernel::ElementClass& cls)
    {
        auto [at, added] = m_properties.try_emplace(&cls);
        if (added)
            for (const kernel::PropInfo* info : kernel::PropertiesOf(cls).All())
                if (info && info->kind != kernel::tkClass && info->kind != kernel::tkMethod && info->CanRead() &&
                    !KeptByTheProgram(*info))
                    at->second.push_back(info);
        return at->second;
    }

    void AddValues(TElement& element)
    {
        for (const kernel::PropInfo* info : DigestedProperties(element.ClassType()))
        {
            try
            {
                if (!kernel::IsStoredProp(element, *info))
                    continue;
                const kernel::PropValue value = kernel::ReadValue(element, *info);
                m_digest.Add(std::string_view(info->name));
                if (const auto* number = std::get_if<std::int64_t>(&value))
                    m_digest.Add(static_cast<std::uint64_t>(*number));
                else if (const auto* real = std::get_if<double>(&value))
                    m_digest.Add(*real);
                else if (const auto* text = std::get_if<std::string>(&value))
                    m_digest.Add(std::string_view(*text));
            }
            catch (...)
            {
                // A value that cannot be read cannot be compared: the state is unknown, not the same.
                m_unreadable = true;
            }
        }
    }

    Digest m_digest;
    kernel::AddressSet m_seen;
    std::unordered_map<const kernel::ElementClass*, std::vector<const kernel::PropInfo*>> m_properties;
    bool m_unreadable = false;
};

} // namespace

std::optional<std::uint64_t> StandMapState(const std::vector<TElement*>& parts)
{
    StateWalk walk;
    for (TElement* part : parts)
        walk.Visit(part);
    return walk.Value();
}

} // namespace mapmodels
