/*
 * Walks a dotted text query from a start element and answers with a text, an element or a list of
 * lines. The query is cut at "(", ")" and "."; the delimiter that ends a segment decides whether
 * it is an object property to follow, a lookup among an entity's elements or the final property.
 * One loop serves the three answers, which differ in how a query may end. A step that fails in the
 * middle raises an exception, while an element query whose last step finds nothing answers null.
 */
#include "kernel/PathQuery.h"

#include "kernel/CzechCollation.h"
#include "kernel/PublishedProperties.h"
#include "kernel/StringHelpers.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"
#include "platform/Exception.h"

namespace {

enum class Answer
{
    Text,
    Element,
    List,
};

// Just the field that belongs to the requested answer is filled; `element` may be null.
struct Result
{
    std::string text;
    TElement* element = nullptr;
    std::vector<std::string> lines;
};

Result TextResult(std::string text)
{
    Result result;
    result.text = std::move(text);
    return result;
}

Result ElementResult(TElement* element)
{
    Result result;
    result.element = element;
    return result;
}

constexpr kernel::DelimiterSet kDelimiters("().");

[[noreturn]] void NotFound(const std::string& argument)
{
    throw platform::Exception("Chyba ... nenalezl jsem objekt " + argument);
}

[[noreturn]] void Expected(std::size_t position, char expected)
{
    throw platform::Exception("Chyba syntaxe. .. na pozici " + std::to_string(position) + " očekávám \"" +
                              std::string(1, expected) + "\"");
}

/** One walk over a query; `m_pos` is the 1-based position the next segment starts at. */
class Walk
{
public:
    // The query is kept as a view, so its text must outlive the walk.
    Walk(TElement& start, std::string_view query) : m_query(query), m_current(&start) {}

    Result Run(Answer answer)
    {
        for (;;)
        {
            Segment segment = Next();
            switch (segment.delimiter)
            {
            case '.':
                // ELEMENT is special in list queries alone, and only with a "." after it; in the
                // other queries it is looked up as an ordinary property.
                if (answer == Answer::List && kernel::UpperCase(segment.text) == "ELEMENT")
                    return ChildrenList();
                m_current = GetObjectPropByName(m_current, segment.text);
                if (!m_current)
                    NotFound(m_lastArgument);
                break;
            case '(':
                if (LookUp(segment) == End::Query)
                {
                    // Only the element answer may end with a lookup; the others need a property after it.
                    if (answer == Answer::Element)
                        return ElementResult(m_current);
                    // A lookup that found nothing is reported before the missing property, so the
                    // message names the real obstacle.
                    if (!m_current)
                        NotFound(m_lastArgument);
                    Expected(m_closingAt, '.');
                }
                break;
            case ')':
                break;
            default:
                return Finish(answer, segment.text);
            }
        }
    }

private:
    struct Segment
    {
        std::string text;
        char delimiter = '\0'; ///< NUL at the end of the query
        std::size_t at = 0;    ///< the delimiter's position
    };

    // What came after the lookup's ")": the end of the query or a "." with a further segment.
    enum class End
    {
        Query,
        Segment,
    };

    Segment Next()
    {
        Segment segment;
        std::size_t next = 0;
        kernel::ReadToDelimiterWithoutWS(m_query, kDelimiters, m_pos, segment.text, next, segment.delimiter);
        // `next` is where the following segment starts, one past the delimiter.
        segment.at = next - 1;
        m_pos = next;
        return segment;
    }

    // `segment` is the lookup's name, ended by "("; reads the argument and what follows the ")".
    End LookUp(const Segment& segment)
    {
        // The check must precede the cast below, since only an entity has elements to search.
        if (!m_current->Is<TEntity>())
            throw platform::Exception("Objekt na pozici " + std::to_string(segment.at - 1) +
                                      " není Entita ... nelze prohledávat");
        const auto& entity = static_cast<const TEntity&>(*m_current);
        // In "FindElementByName(Roads).Name" this reads "Roads" up to the ")". The next call reads
        // the empty stretch up to ".", and the main loop goes on with "Name".
        const Segment argument = Next();
        if (argument.delimiter != ')')
            Expected(argument.at, ')');
        m_closingAt = argument.at;
        m_lastArgument = argument.text;

        const std::string lookup = kernel::UpperCase(segment.text);
        if (lookup == "FINDELEMENTBYNAME")
            m_current = entity.FindElementName(argument.text);
        else if (lookup == "FINDELEMENTBYCLASS")
            m_current = entity.FindElementClass(*FindMevraClass(argument.text));
        else
            m_current = nullptr;

        // Only the delimiter matters here; text between the ")" and the next delimiter is dropped.
        const Segment skipped = Next();
        if (skipped.delimiter == '\0')
            return End::Query;
        // An unknown lookup name ends here too, as a null element. At the end of the query the
        // caller decides about null; before a further segment it must stop the walk, because that
        // segment uses the element.
        if (!m_current)
            NotFound(m_lastArgument);
        if (skipped.delimiter != '.')
            Expected(m_closingAt, '.');
        return End::Segment;
    }

    Result Finish(Answer answer, const std::string& property)
    {
        switch (answer)
        {
        case Answer::Text:
            return TextResult(m_current->GetPropertyStringByName(property));
        case Answer::Element:
            return ElementResult(GetObjectPropByName(m_current, property));
        case Answer::List:
            break;
        }
        // A list query without ELEMENT still answers, with a single line for the last property.
        Result result;
        result.lines.push_back(m_current->GetPropertyStringByName(property));
        return result;
    }

    Result ChildrenList()
    {
        if (!m_current->Is<TEntity>())
            throw platform::Exception("Poslední objekt není Entita - nelze vytvořit seznam !");
        // Exactly one property may follow ELEMENT, so any further delimiter is an error:
        // "element.name" passes, "element.layer.name" does not.
        const Segment property = Next();
        if (property.delimiter != '\0')
            throw platform::Exception("Chybné zakončení příkazu: " + std::string(1, property.delimiter));
        const auto& entity = static_cast<const TEntity&>(*m_current);
        Result result;
        for (int i = 0; i < entity.ElementsCount(); ++i)
        {
            TElement* child = entity.Get(i);
            // A null child gives an empty line instead of being skipped, so line i belongs to
            // child i.
            result.lines.push_back(child ? child->GetPropertyStringByName(property.text) : std::string());
        }
        return result;
    }

    std::string_view m_query;
    std::size_t m_pos = 1;
    // Not null whenever a segment begins: a step that yields null either raises or ends the walk.
    TElement* m_current;
    std::string m_lastArgument;
    // Position of the latest lookup's ")", kept for the message about a missing "." after it.
    std::size_t m_closingAt = 0;
};

} // namespace

namespace kernel {

std::string QueryText(TElement& start, std::string_view query)
{
    return Walk(start, query).Run(Answer::Text).text;
}

TElement* QueryElement(TElement& start, std::string_view query)
{
    return Walk(start, query).Run(Answer::Element).element;
}

std::vector<std::string> QueryList(TElement& start, std::string_view query)
{
    return Walk(start, query).Run(Answer::List).lines;
}

} // namespace kernel
