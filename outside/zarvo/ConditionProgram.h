#pragma once

#include "platform/Exception.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TElement;

namespace kernel {
struct ElementClass;
} // namespace kernel

/**
 * A condition text that does not compile (the message names the fault, its position and the text), or a condition
 * evaluated without its object.
 */
class EConditionError : public platform::Exception
{
public:
    using platform::Exception::Exception;
};

namespace zarvo {

/**
 * Reads a whole text as a number: blanks around it, a sign, decimal digits with at most one "." or "," and an
 * optional exponent. False for anything else, the empty text included. Both separators are read because property
 * values come as the kernel writes them (with its decimal separator) while condition texts write a point.
 */
bool ReadNumber(std::string_view text, double& value);

/**
 * A compiled condition of the system's condition language, evaluated for one element (its object number 0).
 *
 * Language: comparisons `=`, `<>`, `<`, `>`, `<=`, `>=` between property names, 'texts' (a doubled apostrophe
 * stands for one) and numbers with a point; `CLASS(name)`; `NOT`, `AND`, `OR` (binding in this order) and
 * parentheses. Keywords and names ignore case.
 *
 * Values: a property name reads the object's property as text through the element's virtual
 * `GetPropertyStringByName`, so elements that answer from attribute records or run-time property sets are seen as
 * the rest of the system sees them; a property the object lacks reads as empty text. When both sides of a
 * comparison read as numbers (ReadNumber) they compare as numbers, so 12.5, '12.5' and a float property written
 * "12,5" are equal and "10" is greater than '9'. Otherwise they compare as texts: equality byte for byte (case
 * counts), order by the kernel's Czech collation with byte order breaking ties. `CLASS(name)` is true when the
 * object's class or one of its ancestors has that name (case ignored); an unknown name is simply never true.
 *
 * AND and OR stop at the first operand that decides. A program keeps per-class memos for `CLASS`, so one program is
 * evaluated by one thread at a time; copies are independent.
 */
class ConditionProgram
{
public:
    /// True for a text without any condition (empty or blanks only): nothing to evaluate.
    bool Empty() const { return m_root < 0; }
    /// The text the program was compiled from.
    const std::string& GetText() const { return m_text; }
    /// The condition's value for `object`. Exceptions of property reads pass on.
    bool Evaluate(TElement& object) const;

private:
    friend class ConditionParser;

    enum class Relation : std::uint8_t
    {
        Equal,
        NotEqual,
        Less,
        Greater,
        LessEqual,
        GreaterEqual,
    };

    struct Operand
    {
        enum class Kind : std::uint8_t
        {
            Property,
            Text,
            Number,
        };
        Kind kind = Kind::Text;
        bool numeric = false; ///< literals: whether the value reads as a number
        double number = 0;
        std::string text; ///< the property name, the text, or the number as written
    };

    struct Node
    {
        enum class Kind : std::uint8_t
        {
            Or,      ///< children m_children[first, first + count)
            And,     ///< likewise
            Not,     ///< first = the negated node
            Compare, ///< first, count = the operands' indices
            IsClass, ///< first = index into m_classes
        };
        Kind kind = Kind::Compare;
        Relation relation = Relation::Equal;
        int first = 0;
        int count = 0;
    };

    struct ClassTest
    {
        std::string name;
        mutable const kernel::ElementClass* lastClass = nullptr; ///< memo: the class last asked about
        mutable bool lastAnswer = false;
    };

    bool EvaluateNode(int index, TElement& object) const;
    bool Compare(const Node& node, TElement& object) const;
    bool IsOfClass(const ClassTest& test, TElement& object) const;

    std::string m_text;
    std::vector<Node> m_nodes;
    std::vector<int> m_children;
    std::vector<Operand> m_operands;
    std::vector<ClassTest> m_classes;
    int m_root = -1;
};

/// Compiles a condition text; raises EConditionError for a text that is not a condition. A text without any
/// condition gives an empty program.
ConditionProgram CompileCondition(std::string_view text);

/**
 * CompileCondition through a process-wide cache keyed by the exact text: rules tested on many elements compile
 * once, and a faulty text raises its error again without being parsed again. Each call returns its own copy.
 * Safe to call from any thread.
 */
ConditionProgram CompileConditionCached(std::string_view text);

} // namespace zarvo
