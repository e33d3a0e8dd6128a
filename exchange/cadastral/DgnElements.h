#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

/**
 * The byte layer of a MicroStation design file (DGN version 7): elements reached by their words-to-follow, and the
 * reads of one element's fields. Every read is bounded by the element's own size (and so by the file's end): a
 * field beyond it raises `DgnElementError`, never a read past the buffer.
 */
namespace cadastral {

/// A field of an element lies beyond its end.
class DgnElementError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The bytes of a header: the first word, words-to-follow and the range.
inline constexpr std::size_t kDgnHeaderSize = 28;

/// One element of the file: a view of its bytes (cut at the file's end).
class DgnElement
{
public:
    DgnElement() = default;
    DgnElement(std::string_view bytes, std::size_t position) : m_bytes(bytes), m_position(position) {}

    std::size_t Position() const { return m_position; }
    std::size_t Size() const { return m_bytes.size(); }
    std::uint16_t FirstWord() const { return Word(0); }
    int Level() const { return FirstWord() & 0x3F; }
    bool Complex() const { return (FirstWord() & 0x80) != 0; }
    int Type() const { return (FirstWord() >> 8) & 0x7F; }
    bool Deleted() const { return (FirstWord() & 0x8000) != 0; }

    std::uint8_t Byte(std::size_t at) const;
    /// A 16-bit little-endian word.
    std::uint16_t Word(std::size_t at) const;
    /// A 32-bit integer stored as two little-endian words, the high word first.
    std::int32_t Int32(std::size_t at) const;
    /// A VAX D-float as an IEEE double.
    double Double(std::size_t at) const;
    /// `count` bytes from `at`.
    std::string_view Bytes(std::size_t at, std::size_t count) const;
    /// Range value `index` (0 to 5: low x, y, z, high x, y, z) of the header: offset by 2^31 when not 0.
    double Range(int index) const;

private:
    void Need(std::size_t at, std::size_t count) const;

    std::string_view m_bytes;
    std::size_t m_position = 0;
};

/// Walks the elements of a design file held in memory.
class DgnElementWalker
{
public:
    explicit DgnElementWalker(std::string_view file) : m_file(file) {}

    /// The next element; false at the end marker (first word FFFF) or when less than a header remains.
    bool Next(DgnElement& element);

private:
    std::string_view m_file;
    std::size_t m_position = 0;
};

/// A VAX D-float (four little-endian words, the sign, exponent and high fraction bits first) as an IEEE double.
double VaxToIeee(const unsigned char* bytes);
/// An IEEE double as a VAX D-float; values beyond the VAX range become the largest VAX magnitude.
void IeeeToVax(double value, unsigned char* bytes);
/// Six characters of two Radix-50 words.
std::string Radix50(std::uint16_t first, std::uint16_t second);

} // namespace cadastral
