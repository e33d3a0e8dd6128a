#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace cadastral {

/**
 * The group-code and value pairs of an ASCII DXF drawing, read one line each from a stream. A code line that is
 * no integer gives the code −1; values are trimmed of blanks and upper-cased (ASCII letters) after code 0, where
 * they name sections and entities. Lines longer than `kMaxLine` keep their first `kMaxLine` characters, so no line
 * of a broken file grows without bound in memory.
 *
 * A pair may be handed back (`Unread`) to be read again by the next `Next`: the entity readers stop at the next
 * code 0 and leave it to the caller.
 */
class DxfPairReader
{
public:
    static constexpr std::size_t kMaxLine = 4096;

    explicit DxfPairReader(std::istream& in) : m_in(in) {}

    /// The next pair; false at the end of the file, also when it ends between a code and its value
    /// (`EndedInPair`).
    bool Next();
    /// Makes the next `Next` answer the current pair again.
    void Unread() { m_pending = true; }

    int Code() const { return m_code; }
    const std::string& Value() const { return m_value; }
    bool Is(int code, const char* value) const { return m_code == code && m_value == value; }
    /// The value as a real; 0 when it is none or not finite.
    double Number() const;
    /// The value as an integer; 0 when it is none.
    std::int64_t Integer() const;

    bool AtEnd() const { return m_atEnd; }
    /// True when the file ended after a code line without its value.
    bool EndedInPair() const { return m_endedInPair; }
    /// The number of the last line read (from 1).
    std::size_t LineNumber() const { return m_line; }
    /// The bytes read so far.
    std::uint64_t BytesRead() const { return m_bytes; }

private:
    /// Reads one line, trimmed; false when the stream had nothing left.
    bool ReadLine(std::string& line);

    std::istream& m_in;
    int m_code = -1;
    std::string m_value;
    std::string m_codeLine;
    bool m_pending = false;
    bool m_atEnd = false;
    bool m_endedInPair = false;
    std::size_t m_line = 0;
    std::uint64_t m_bytes = 0;
};

} // namespace cadastral
