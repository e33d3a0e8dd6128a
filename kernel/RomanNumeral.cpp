/*
 * Writes Roman numerals by taking values from a falling table of letter groups, and reads them
 * back from the right, adding or subtracting each letter according to its neighbour.
 */
#include "kernel/RomanNumeral.h"

#include <cstdint>
#include <limits>

namespace kernel {

namespace {

struct Pair
{
    int value;
    const char* letters;
    bool repeat;
};

// The values must fall, because IntegerToRome passes over the table once. Entries marked false fit
// at most once: after taking 500 from a rest below 900, less than 400 remains.
constexpr Pair kPairs[] = {{1000, "M", true},  {900, "CM", false}, {500, "D", false}, {490, "XD", false},
                           {400, "CD", false}, {100, "C", true},   {90, "XC", false}, {50, "L", false},
                           {40, "XL", false},  {10, "X", true},    {9, "IX", false},  {5, "V", false},
                           {4, "IV", false},   {1, "I", true}};

int LetterValue(char c)
{
    switch (c)
    {
    case 'I':
    case 'i':
        return 1;
    case 'V':
    case 'v':
        return 5;
    case 'X':
    case 'x':
        return 10;
    case 'L':
    case 'l':
        return 50;
    case 'C':
    case 'c':
        return 100;
    case 'D':
    case 'd':
        return 500;
    case 'M':
    case 'm':
        return 1000;
    default:
        return 0;
    }
}

} // namespace

std::string IntegerToRome(int value)
{
    std::string result;
    int rest = value;
    // For 1994, M leaves 994, CM leaves 94, XC leaves 4 and IV leaves 0, giving "MCMXCIV".
    for (const Pair& pair : kPairs)
    {
        if (rest <= 0)
            break;
        if (pair.value > rest)
            continue;
        if (pair.repeat)
        {
            for (int count = rest / pair.value; count > 0; --count)
                result += pair.letters;
            rest %= pair.value;
        }
        else
        {
            result += pair.letters;
            rest -= pair.value;
        }
    }
    return result;
}

int RomeToInteger(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::int64_t total = 0;
    int sign = 1;
    int right = 0;
    for (auto it = text.rbegin(); it != text.rend(); ++it)
    {
        const int letter = LetterValue(*it);
        if (letter == 0)
            return 0;
        // An equal letter keeps the sign of the one before it, so "IIX" reads as 10 − 1 − 1 = 8.
        if (letter > right)
            sign = 1;
        else if (letter < right)
            sign = -1;
        total += sign * letter;
        right = letter;
        // Testing after each letter keeps the 64-bit sum from overflowing, however long the text.
        if (total > std::numeric_limits<int>::max() || total < std::numeric_limits<int>::min())
            return 0;
    }
    return static_cast<int>(total);
}

} // namespace kernel
