/*
 * Evaluates a compiled condition against one element by walking the node tree from its root. Inner
 * nodes combine the answers of their children, while leaves either compare two operands or test
 * the element's class. A comparison reads the properties it names as texts, then compares as
 * numbers if both sides read as numbers and as texts otherwise. ReadNumber decides this for
 * properties here and for quoted texts at compile time, so both follow the same number format.
 */
#include "outside/zarvo/ConditionProgram.h"

#include "kernel/CzechCollation.h"
#include "kernel/TElement.h"

#include <charconv>

namespace zarvo {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// Negative, zero or positive: the collation first, so texts sort as a Czech reader expects, then bytes, so that
/// only byte-equal texts compare equal and `<=` agrees with `=`.
int CompareTexts(std::string_view a, std::string_view b)
{
    if (a == b)
        return 0;
    const int order = kernel::CompareText(a, b);
    return order != 0 ? order : a.compare(b);
}

} // namespace

// Accepts outer blanks, a sign, one point or comma and an exponent: " +1,5 " gives 1.5, while "1
// 000", "1.2.3" and "1e" are refused. On false `value` is left untouched.
bool ReadNumber(std::string_view text, double& value)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // Longer texts are no number anyone writes; the bound keeps the copy on the stack.
    char plain[64];
    // At most 63 characters pass, and the copy is never longer than the text, so `plain` cannot
    // overflow.
    if (text.empty() || text.size() >= sizeof plain)
        return false;
    std::size_t length = 0;
    std::size_t i = 0;
    if (text[i] == '-' || text[i] == '+')
    {
        // A leading plus is dropped because std::from_chars does not accept one.
        if (text[i] == '-')
            plain[length++] = '-';
        ++i;
    }
    bool digits = false;
    bool separator = false;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (IsDigit(c))
            digits = true;
        else if ((c == '.' || c == ',') && !separator)
            separator = true;
        else
            break;
        plain[length++] = c == ',' ? '.' : c;
    }
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        plain[length++] = 'e';
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            plain[length++] = text[i++];
        const std::size_t exponentStart = i;
        while (i < text.size() && IsDigit(text[i]))
            plain[length++] = text[i++];
        if (i == exponentStart)
            return false;
    }
    if (i != text.size())
        return false;
    double parsed = 0;
    const auto result = std::from_chars(plain, plain + length, parsed);
    // A value outside the range of double, such as "1e999", is no number, so a comparison falls
    // back to texts.
    if (result.ec != std::errc() || result.ptr != plain + length)
        return false;
    value = parsed;
    return true;
}

bool ConditionProgram::Evaluate(TElement& object) const
{
    return m_root < 0 || EvaluateNode(m_root, object);
}

// OR and AND stop at the first child that settles the answer, so later properties are not read at
// all. This matters because a property read may run code or throw.
bool ConditionProgram::EvaluateNode(int index, TElement& object) const
{
    const Node& node = m_nodes[index];
    switch (node.kind)
    {
    case Node::Kind::Or:
        for (int i = 0; i < node.count; ++i)
            if (EvaluateNode(m_children[node.first + i], object))
                return true;
        return false;
    case Node::Kind::And:
        for (int i = 0; i < node.count; ++i)
            if (!EvaluateNode(m_children[node.first + i], object))
                return false;
        return true;
    case Node::Kind::Not:
        return !EvaluateNode(node.first, object);
    case Node::Kind::Compare:
        return Compare(node, object);
    case Node::Kind::IsClass:
        return IsOfClass(m_classes[node.first], object);
    }
    return false;
}

bool ConditionProgram::Compare(const Node& node, TElement& object) const
{
    const Operand& left = m_operands[node.first];
    const Operand& right = m_operands[node.count];

    // These strings own what was read; the views below point into them or into the program's
    // operands.
    std::string leftRead;
    std::string rightRead;
    std::string_view leftText = left.text;
    std::string_view rightText = right.text;
    if (left.kind == Operand::Kind::Property)
        leftText = leftRead = object.GetPropertyStringByName(left.text);
    if (right.kind == Operand::Kind::Property)
        rightText = rightRead = object.GetPropertyStringByName(right.text);

    // A property is read as a number only when the other side can be one: a text literal that is no number spares
    // the conversion.
    double leftNumber = left.number;
    double rightNumber = right.number;
    const auto readsAsNumber = [](const Operand& operand, std::string_view text, double& number) {
        return operand.kind == Operand::Kind::Property ? ReadNumber(text, number) : operand.numeric;
    };
    // With a property of "10" against the number 9 both sides are numbers and 10 is greater,
    // whereas as texts "1" would be weighed against "9". If the left side is no number, the right
    // one is not converted.
    const bool numbers = readsAsNumber(left, leftText, leftNumber) && readsAsNumber(right, rightText, rightNumber);

    int order;
    if (numbers)
        order = leftNumber < rightNumber ? -1 : (leftNumber > rightNumber ? 1 : 0);
    else
        order = CompareTexts(leftText, rightText);

    switch (node.relation)
    {
    case Relation::Equal:
        return order == 0;
    case Relation::NotEqual:
        return order != 0;
    case Relation::Less:
        return order < 0;
    case Relation::Greater:
        return order > 0;
    case Relation::LessEqual:
        return order <= 0;
    case Relation::GreaterEqual:
        return order >= 0;
    }
    return false;
}

bool ConditionProgram::IsOfClass(const ClassTest& test, TElement& object) const
{
    const kernel::ElementClass& cls = object.ClassType();
    // Remembers the answer for the last class met, yes or no, so a run of elements of one class
    // walks the parents once.
    if (test.lastClass == &cls)
        return test.lastAnswer;
    bool answer = false;
    // Starts at the element's own class and climbs, so a test for a base class also holds for its
    // descendants.
    for (const kernel::ElementClass* c = &cls; c; c = c->Parent())
        if (kernel::SameText(c->name, test.name))
        {
            answer = true;
            break;
        }
    test.lastClass = &cls;
    test.lastAnswer = answer;
    return answer;
}

} // namespace zarvo
