#include "mapdoc/thematic/LayersPath.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "kernel/TTool.h"
#include "kernel/TWorld.h"
#include "platform/Text.h"

#include <cctype>
#include <optional>
#include <string_view>

namespace mapdoc {

namespace {

/// Reads the path from left to right; every method answers false on text it does not expect.
class PathReader
{
public:
    explicit PathReader(std::string_view text) : m_text(text) {}

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }
    bool AtEnd()
    {
        SkipBlanks();
        // A script may end its one statement with ";".
        if (m_pos < m_text.size() && m_text[m_pos] == ';')
            ++m_pos;
        SkipBlanks();
        return m_pos == m_text.size();
    }
    bool Take(char c)
    {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c)
        {
            ++m_pos;
            return true;
        }
        return false;
    }
    std::optional<std::string> Identifier()
    {
        SkipBlanks();
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            ++m_pos;
        if (m_pos == start)
            return std::nullopt;
        return std::string(m_text.substr(start, m_pos - start));
    }
    /// A text in double or single quotes, without escapes.
    std::optional<std::string> Quoted()
    {
        SkipBlanks();
        if (m_pos >= m_text.size() || (m_text[m_pos] != '"' && m_text[m_pos] != '\''))
            return std::nullopt;
        const char quote = m_text[m_pos];
        const std::size_t end = m_text.find(quote, m_pos + 1);
        if (end == std::string_view::npos)
            return std::nullopt;
        std::string text(m_text.substr(m_pos + 1, end - m_pos - 1));
        m_pos = end + 1;
        if (text.find('\\') != std::string::npos)
            return std::nullopt;
        return text;
    }
    /// "return" followed by a blank; the position stays when it is not there.
    void SkipReturn()
    {
        SkipBlanks();
        if (m_text.substr(m_pos, 6) == "return" && m_pos + 6 < m_text.size() &&
            std::isspace(static_cast<unsigned char>(m_text[m_pos + 6])))
            m_pos += 6;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

TElement* ChildNamed(TElement* element, const std::string& name)
{
    auto* entity = dynamic_cast<TEntity*>(element);
    return entity ? entity->FindElementName(name) : nullptr;
}

/// ".Name": an element property of that name, else a child of that name. Tools make sub-tools when some of
/// their properties are first read, so of a tool only children are looked up.
TElement* PropertyOrChild(TElement* element, const std::string& name)
{
    const int index = dynamic_cast<TTool*>(element) ? -1 : GetPropIndex(element, name);
    if (index >= 0 && GetPropType(element, index) == kernel::tkClass)
        return GetObjectPropByName(element, name);
    return ChildNamed(element, name);
}

} // namespace

TEntity* FindLayersEntity(const std::string& path)
{
    if (!World)
        return nullptr;
    PathReader reader(path);
    reader.SkipReturn();
    std::optional<std::string> root = reader.Identifier();
    if (!root || !platform::SameAsciiText(*root, "World"))
        return nullptr;
    TElement* current = World;
    while (current && !reader.AtEnd())
    {
        if (reader.Take('.'))
        {
            std::optional<std::string> name = reader.Identifier();
            if (!name)
                return nullptr;
            current = PropertyOrChild(current, *name);
        }
        else if (reader.Take(':'))
        {
            std::optional<std::string> method = reader.Identifier();
            if (!method || !platform::SameAsciiText(*method, "FindElementByName") || !reader.Take('('))
                return nullptr;
            std::optional<std::string> name = reader.Quoted();
            if (!name || !reader.Take(')'))
                return nullptr;
            current = ChildNamed(current, *name);
        }
        else if (reader.Take('['))
        {
            std::optional<std::string> name = reader.Quoted();
            if (!name || !reader.Take(']'))
                return nullptr;
            current = ChildNamed(current, *name);
        }
        else
            return nullptr;
    }
    return dynamic_cast<TEntity*>(current);
}

} // namespace mapdoc
