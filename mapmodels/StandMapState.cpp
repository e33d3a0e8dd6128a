#include "mapmodels/StandMapState.h"

#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"

#include <bit>
#include <string_view>
#include <unordered_set>
#include <variant>

namespace mapmodels {

namespace {

/// FNV-1a over the bytes fed in: quick, and a collision only costs a question not asked after an edit that
/// happens to give the same digest, which 64 bits make negligible.
class Digest
{
public:
    void Add(std::uint64_t value)
    {
        for (int byte = 0; byte < 8; ++byte)
            AddByte(static_cast<unsigned char>(value >> (8 * byte)));
    }
    void Add(double value) { Add(std::bit_cast<std::uint64_t>(value)); }
    void Add(std::string_view text)
    {
        Add(static_cast<std::uint64_t>(text.size()));
        for (char c : text)
            AddByte(static_cast<unsigned char>(c));
    }
    std::uint64_t Value() const { return m_value; }

private:
    void AddByte(unsigned char byte)
    {
        m_value ^= byte;
        m_value *= 0x100000001b3ULL;
    }

    std::uint64_t m_value = 0xcbf29ce484222325ULL;
};

/// The properties every rectangle entity publishes: identifier, name (taken apart), extent, reference point
/// and index, all kept up by the program rather than set by a user.
bool KeptByTheProgram(const kernel::PropInfo& info)
{
    static const kernel::PropertyList& rectangle = kernel::PropertiesOf(TRectEntity::StaticClass());
    return rectangle.IndexOf(info.name) >= 0;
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
        m_digest.Add(element->ClassName());
        if (!m_seen.insert(element).second)
            return;
        m_digest.Add(element->GetName());
        if (auto* vertex = dynamic_cast<T2DCoordinate*>(element))
        {
            m_digest.Add(vertex->GetX());
            m_digest.Add(vertex->GetY());
            return;
        }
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
    void AddValues(TElement& element)
    {
        for (const kernel::PropInfo* info : kernel::PropertiesOf(element.ClassType()).All())
        {
            if (!info || info->kind == kernel::tkClass || info->kind == kernel::tkMethod || !info->CanRead() ||
                KeptByTheProgram(*info))
                continue;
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
    std::unordered_set<const TElement*> m_seen;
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
