/*
 * Turns a condition text into a ConditionProgram in a single pass. Next reads one token into
 * shared members, and the Parse methods consume tokens and append operands, class tests and nodes
 * to the program's arrays, handing each other indices. Since each Next overwrites the current
 * token, a method copies what it needs before it moves on. A syntax fault leaves through FailAt as
 * an EConditionError, and the half-built program goes with the parser. CompileCondition makes one
 * parser per text.
 */
#include "outside/zarvo/ConditionProgram.h"

#include <charconv>
#include <utility>

namespace zarvo {

namespace {

/// What went wrong, in the user's words; the message adds where and in which text.
enum class Fault
{
    UnexpectedCharacter,
    UnterminatedText,
    BadNumber,
    ExpectedOperand,
    ExpectedRelation,
    ExpectedClosing,
    ExpectedClassName,
    ExpectedEnd,
    TooDeep,
};

const char* FaultText(Fault fault)
{
    switch (fault)
    {
    case Fault::UnexpectedCharacter:
        return "Nepovolený znak";
    case Fault::UnterminatedText:
        return "Neukončený text";
    case Fault::BadNumber:
        return "Neplatné číslo";
    case Fault::ExpectedOperand:
        return "Očekáván název vlastnosti, text nebo číslo";
    case Fault::ExpectedRelation:
        return "Očekáván operátor porovnání";
    case Fault::ExpectedClosing:
        return "Očekávána pravá závorka";
    case Fault::ExpectedClassName:
        return "Očekáván název třídy";
    case Fault::ExpectedEnd:
        return "Očekáváno AND, OR nebo konec podmínky";
    case Fault::TooDeep:
        return "Příliš mnoho vnořených závorek nebo NOT";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new fault lacks its sentence.
    return "";
}

/// Deeper nesting than any rule needs; the bound keeps the parser's recursion (and the evaluation's) off the end
/// of the stack for hostile texts.
constexpr int kMaxDepth = 200;

// Bytes from 0x80 up count as letters, which lets UTF-8 names with Czech letters through whole.
// The cast matters where char is signed: such bytes would be negative and fail the comparison.
bool IsIdentifierStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsIdentifierPart(char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Folds only `word`, and only ASCII letters, so `keyword` must be given in capitals: "and" and
// "And" both match "AND".
bool IsKeyword(std::string_view word, std::string_view keyword)
{
    if (word.size() != keyword.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
    {
        char c = word[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != keyword[i])
            return false;
    }
    return true;
}

/// The 1-based character (not byte) position of a byte offset, for messages.
std::size_t CharacterPosition(std::string_view text, std::size_t offset)
{
    std::size_t position = 1;
    // UTF-8 continuation bytes (binary 10xxxxxx) are not counted. In "č = #" the "#" is at byte
    // offset 5, but "č" takes two bytes, so the position is 5 and not 6.
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++position;
    return position;
}

} // namespace

/**
 * Recursive descent over the condition grammar:
 *
 *     condition := [ or ] end
 *     or        := and { OR and }
 *     and       := not { AND not }
 *     not       := NOT not | primary
 *     primary   := "(" or ")" | CLASS "(" name ")" | operand relation operand
 *     operand   := name | 'text' | number
 *
 * The lexer runs one token ahead. Chains of AND and OR become one node each, so long rule texts do not deepen the
 * tree; only parentheses and NOT do, and they are bounded.
 */
class ConditionParser
{
public:
    // The parser only views the text, which must outlive it; the program takes a copy of its own.
    explicit ConditionParser(std::string_view text) : m_text(text) { m_program.m_text = std::string(text); }

    ConditionProgram Parse()
    {
        Next();
        // A blank text skips parsing and leaves m_root as it was; Evaluate takes a root below zero
        // as true.
        if (m_token != Token::End)
        {
            m_program.m_root = ParseOr();
            // A complete condition followed by something else, as in "A = 1 B = 2", stops here at
            // "B".
            if (m_token != Token::End)
                Fail(Fault::ExpectedEnd);
        }
        // Moves the program out, so a parser serves for one Parse.
        return std::move(m_program);
    }

private:
    using Program = ConditionProgram;
    using Node = Program::Node;
    using Operand = Program::Operand;
    using Relation = Program::Relation;

    enum class Token
    {
        End,
        Open,
        Close,
        Relation,
        Name,
        Text,
        Number,
        And,
        Or,
        Not,
    };

    // Points at the start of the current token, which for an unterminated text is its opening
    // quote.
    [[noreturn]] void Fail(Fault fault) const { FailAt(fault, m_tokenStart); }

    [[noreturn]] void FailAt(Fault fault, std::size_t offset) const
    {
        throw EConditionError(std::string(FaultText(fault)) + " na pozici " +
                              std::to_string(CharacterPosition(m_text, offset)) + " v podmínce \"" +
                              std::string(m_text) + "\"");
    }

    // Leaves m_position just past the token and m_tokenStart at its first byte. A minus starts a
    // number only when a digit follows directly; otherwise it falls to LexRelation, which refuses
    // it.
    void Next()
    {
        while (m_position < m_text.size() && IsSpace(m_text[m_position]))
            ++m_position;
        m_tokenStart = m_position;
        m_value.clear();
        if (m_position >= m_text.size())
        {
            m_token = Token::End;
            return;
        }
        const char c = m_text[m_position];
        if (c == '(' || c == ')')
        {
            m_token = c == '(' ? Token::Open : Token::Close;
            ++m_position;
        }
        else if (c == '\'')
            LexText();
        else if (IsDigit(c) || (c == '-' && m_position + 1 < m_text.size() && IsDigit(m_text[m_position + 1])))
            LexNumber();
        else if (IsIdentifierStart(c))
            LexWord();
        else
            LexRelation(c);
    }

    // A doubled quote stands for one quote: 'a''b' gives a'b. Blanks and line breaks inside the
    // quotes are kept.
    void LexText()
    {
        ++m_position;
        for (;;)
        {
            if (m_position >= m_text.size())
                Fail(Fault::UnterminatedText);
            const char c = m_text[m_position++];
            if (c != '\'')
                m_value += c;
            else if (m_position < m_text.size() && m_text[m_position] == '\'')
            {
                m_value += '\'';
                ++m_position;
            }
            else
                break;
        }
        m_token = Token::Text;
    }

    void LexNumber()
    {
        const std::size_t start = m_position;
        if (m_text[m_position] == '-')
            ++m_position;
        while (m_position < m_text.size() && IsDigit(m_text[m_position]))
            ++m_position;
        // The point is taken only with a digit after it, so "5." reads as 5 and the point is then
        // refused as a character. A decimal comma is not part of a number here, though ReadNumber
        // accepts one inside a quoted text.
        if (m_position + 1 < m_text.size() && m_text[m_position] == '.' && IsDigit(m_text[m_position + 1]))
        {
            ++m_position;
            while (m_position < m_text.size() && IsDigit(m_text[m_position]))
                ++m_position;
        }
        m_value.assign(m_text.substr(start, m_position - start));
        const auto result = std::from_chars(m_value.data(), m_value.data() + m_value.size(), m_number);
        // The characters are already known to form a number, so this catches a value that does not
        // fit a double.
        if (result.ec != std::errc())
            Fail(Fault::BadNumber);
        m_token = Token::Number;
    }

    // AND, OR and NOT are reserved in any letter case and cannot serve as property names. CLASS
    // stays a plain name here, because its meaning depends on what follows.
    void LexWord()
    {
        const std::size_t start = m_position;
        while (m_position < m_text.size() && IsIdentifierPart(m_text[m_position]))
            ++m_position;
        m_value.assign(m_text.substr(start, m_position - start));
        if (IsKeyword(m_value, "AND"))
            m_token = Token::And;
        else if (IsKeyword(m_value, "OR"))
            m_token = Token::Or;
        else if (IsKeyword(m_value, "NOT"))
            m_token = Token::Not;
        else
            m_token = Token::Name;
    }

    void LexRelation(char c)
    {
        // At the end of the text '\0' stands in, which matches no second character. A blank splits
        // an operator: "< =" gives "<" and then "=", where an operand is expected.
        const char following = m_position + 1 < m_text.size() ? m_text[m_position + 1] : '\0';
        struct Spelling
        {
            char first;
            char second; ///< '\0' for one-character operators
            Relation relation;
        };
        // Two-character operators first, so "<=" is not read as "<" followed by "=".
        static constexpr Spelling kSpellings[] = {
            {'<', '>', Relation::NotEqual}, {'<', '=', Relation::LessEqual}, {'>', '=', Relation::GreaterEqual},
            {'=', '\0', Relation::Equal},   {'<', '\0', Relation::Less},     {'>', '\0', Relation::Greater},
        };
        for (const Spelling& spelling : kSpellings)
            if (c == spelling.first && (spelling.second == '\0' || following == spelling.second))
            {
                m_relation = spelling.relation;
                m_position += spelling.second == '\0' ? 1 : 2;
                m_token = Token::Relation;
                return;
            }
        Fail(Fault::UnexpectedCharacter);
    }

    /// Enters one level of nesting (parentheses or NOT).
    void Deeper()
    {
        // Level 200 is accepted and level 201 fails. Callers lower the count again after the
        // nested part; a fault needs no such step, as it ends the parse.
        if (++m_depth > kMaxDepth)
            Fail(Fault::TooDeep);
    }

    // Nodes refer to each other by index because the vector may move its contents as it grows.
    // Children are added before their parent, so a child's index is the lower one.
    int AddNode(Node node)
    {
        m_program.m_nodes.push_back(node);
        return static_cast<int>(m_program.m_nodes.size()) - 1;
    }

    /// One node over `items` joined by `kind`, or the single item itself.
    int Join(Node::Kind kind, const std::vector<int>& items)
    {
        if (items.size() == 1)
            return items.front();
        Node node;
        node.kind = kind;
        // The children go in as one block only now, after all items are parsed, because nested
        // joins append blocks of their own meanwhile. For "A=1 AND (B=2 OR C=3)" the inner OR
        // stores nodes 1 and 2 at places 0 and 1, then the AND stores nodes 0 and 3 from place 2.
        node.first = static_cast<int>(m_program.m_children.size());
        node.count = static_cast<int>(items.size());
        m_program.m_children.insert(m_program.m_children.end(), items.begin(), items.end());
        return AddNode(node);
    }

    // Each item is a whole AND chain, so AND binds tighter: "A=1 OR B=2 AND C=3" means A=1 or both
    // of the others.
    int ParseOr()
    {
        std::vector<int> items{ParseAnd()};
        while (m_token == Token::Or)
        {
            Next();
            items.push_back(ParseAnd());
        }
        return Join(Node::Kind::Or, items);
    }

    int ParseAnd()
    {
        std::vector<int> items{ParseNot()};
        while (m_token == Token::And)
        {
            Next();
            items.push_back(ParseNot());
        }
        return Join(Node::Kind::And, items);
    }

    // Takes just the next primary: "NOT A=1 AND B=2" negates A=1 alone. Deeper runs before Next,
    // so a nesting fault points at the NOT itself.
    int ParseNot()
    {
        if (m_token != Token::Not)
            return ParsePrimary();
        Deeper();
        Next();
        Node node;
        node.kind = Node::Kind::Not;
        node.first = ParseNot();
        --m_depth;
        return AddNode(node);
    }

    int ParsePrimary()
    {
        if (m_token == Token::Open)
        {
            Deeper();
            Next();
            const int inner = ParseOr();
            if (m_token != Token::Close)
                Fail(Fault::ExpectedClosing);
            Next();
            --m_depth;
            // Parentheses leave no node behind; they only shape the tree.
            return inner;
        }
        if (m_token == Token::Name && IsKeyword(m_value, "CLASS") && FollowsOpening())
            return ParseClass();

        Node node;
        node.kind = Node::Kind::Compare;
        node.first = ParseOperand();
        if (m_token != Token::Relation)
            Fail(Fault::ExpectedRelation);
        node.relation = m_relation;
        Next();
        // In a Compare node `first` and `count` are the indices of the left and right operands;
        // ConditionProgram::Compare reads them so.
        node.count = ParseOperand();
        return AddNode(node);
    }

    /// Whether the next character after blanks is "(": CLASS is a function only then, otherwise a property name.
    bool FollowsOpening() const
    {
        // Looks ahead from the end of the current name without moving the lexer.
        std::size_t at = m_position;
        while (at < m_text.size() && IsSpace(m_text[at]))
            ++at;
        return at < m_text.size() && m_text[at] == '(';
    }

    int ParseClass()
    {
        // FollowsOpening has made sure of this token, so it is not checked.
        Next(); // "("
        Next();
        // The class name must be unquoted and no reserved word: both CLASS('X') and CLASS(not)
        // fail here.
        if (m_token != Token::Name)
            Fail(Fault::ExpectedClassName);
        Program::ClassTest test;
        test.name = m_value;
        m_program.m_classes.push_back(std::move(test));
        Next();
        if (m_token != Token::Close)
            Fail(Fault::ExpectedClosing);
        Next();
        Node node;
        node.kind = Node::Kind::IsClass;
        node.first = static_cast<int>(m_program.m_classes.size()) - 1;
        return AddNode(node);
    }

    int ParseOperand()
    {
        Operand operand;
        switch (m_token)
        {
        case Token::Name:
            operand.kind = Operand::Kind::Property;
            break;
        case Token::Text:
            operand.kind = Operand::Kind::Text;
            // A quoted text that reads as a number may also compare as one: '12,5' gets the number
            // 12.5 and keeps its text for the other case.
            operand.numeric = ReadNumber(m_value, operand.number);
            break;
        case Token::Number:
            operand.kind = Operand::Kind::Number;
            operand.numeric = true;
            operand.number = m_number;
            break;
        default:
            Fail(Fault::ExpectedOperand);
        }
        // Must come before Next, which clears m_value.
        operand.text = std::move(m_value);
        m_program.m_operands.push_back(std::move(operand));
        Next();
        return static_cast<int>(m_program.m_operands.size()) - 1;
    }

    std::string_view m_text;
    std::size_t m_position = 0;
    std::size_t m_tokenStart = 0;
    Token m_token = Token::End;
    // Content of a name, text or number token. m_number and m_relation have meaning only while the
    // token is of their kind, as Next does not reset them.
    std::string m_value;
    double m_number = 0;
    Relation m_relation = Relation::Equal;
    int m_depth = 0;
    Program m_program;
};

ConditionProgram CompileCondition(std::string_view text)
{
    return ConditionParser(text).Parse();
}

} // namespace zarvo
