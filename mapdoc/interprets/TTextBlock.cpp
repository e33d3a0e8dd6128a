/*
 * Keeps the lines of a text block in a child string list and edits that list in place. The list is
 * looked up among the children at each use instead of being held in a field, so it may be missing
 * and the methods here allow for null. Replacing the list, reading a file, appending a column and
 * switching sorting on all end in the same sort step, which keeps the order while `m_sorted` is
 * set.
 */
#include "mapdoc/interprets/TTextBlock.h"

#include "kernel/CzechCollation.h"
#include "kernel/PropInfo.h"
#include "kernel/TextFileLines.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace {

constexpr kernel::PropInfo kTextBlockProperties[] = {
    kernel::Property<&TTextBlock::GetLineHeight, &TTextBlock::SetLineHeight>("LineHeight"),
    kernel::Property<&TTextBlock::GetTextHeight, &TTextBlock::SetTextHeight>("TextHeight"),
    // The list is a child of the block and travels as one; a reference to it besides would store it twice.
    kernel::Property<&TTextBlock::GetLines, &TTextBlock::SetLines>("Lines").NotStored(),
    kernel::ReadOnly<&TTextBlock::GetLinesCount>("LinesCount"),
    kernel::Property<&TTextBlock::GetFileName, &TTextBlock::SetFileName>("FileName"),
    kernel::WriteOnly<&TTextBlock::SetLinesPlus>("LinesPlus"),
    kernel::Property<&TTextBlock::GetDelimiter, &TTextBlock::SetDelimiter>("Delimiter"),
    kernel::Property<&TTextBlock::GetSorted, &TTextBlock::SetSorted>("Sorted"),
};

std::vector<std::string> LinesOf(const TStringListElement& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.GetString(i));
    return lines;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTextBlock, TText, kTextBlockProperties);

TStringListElement* TTextBlock::FindLines() const
{
    return dynamic_cast<TStringListElement*>(FindElementClass(TStringListElement::StaticClass()));
}

TStringListElement* TTextBlock::GetLines()
{
    TStringListElement* lines = FindLines();
    if (!lines)
    {
        lines = kernel::NewElement<TStringListElement>();
        AddElement(lines);
    }
    return lines;
}

void TTextBlock::SetLines(TStringListElement* lines)
{
    TStringListElement* previous = FindLines();
    // Giving the block the list it already holds must stop here; going on would free the list and
    // then add the freed pointer.
    if (lines == previous)
        return;
    if (previous)
        FreeElement(previous);
    if (lines)
        AddElement(lines);
    if (m_sorted)
        SortLines();
}

std::int32_t TTextBlock::GetLinesCount() const
{
    // Counting goes through FindLines, not GetLines, so asking for the count does not create a
    // list.
    const TStringListElement* lines = FindLines();
    return lines ? lines->Count() : 0;
}

std::string TTextBlock::GetLine(int index) const
{
    const TStringListElement* lines = FindLines();
    return lines ? lines->GetString(index) : std::string();
}

void TTextBlock::ReplaceLines(const std::vector<std::string>& lines)
{
    TStringListElement* list = GetLines();
    // Only the content goes; the list element stays, so a pointer obtained from GetLines still
    // refers to the block's list.
    list->FreeAll();
    for (const std::string& line : lines)
        list->AddString(line);
    if (m_sorted)
        SortLines();
}

void TTextBlock::SetFileName(const std::string& fileName)
{
    // The name is stored before any reading, so it stays even when the file gives no lines. An
    // empty name clears only the name.
    m_fileName = fileName;
    try
    {
        if (fileName.empty())
            return;
        if (std::optional<std::vector<std::string>> lines = kernel::ReadTextFileLines(fileName))
            ReplaceLines(*lines);
    }
    catch (const std::exception&)
    {
        // A block whose file cannot be read keeps the lines it has.
    }
}

void TTextBlock::SetLinesPlus(TStringListElement* lines)
{
    // The non-zero count also proves that a list exists, so `own` below cannot be null.
    if (!lines || GetLinesCount() == 0 || lines->Count() != GetLinesCount())
        return;
    TStringListElement* own = FindLines();
    // With the delimiter ";" the lines "a" and "b" become "a;b". Pairing goes by the present
    // order, so under Sorted the given lines must follow the sorted order.
    for (int i = 0; i < own->Count(); ++i)
        own->PutString(i, own->GetString(i) + m_delimiter + lines->GetString(i));
    if (m_sorted)
        SortLines();
}

void TTextBlock::SetSorted(bool sorted)
{
    m_sorted = sorted;
    // Switching sorting off leaves the lines as they are; the order before sorting is not
    // remembered.
    if (m_sorted)
        SortLines();
}

void TTextBlock::SortLines()
{
    TStringListElement* own = FindLines();
    if (!own)
        return;
    std::vector<std::string> lines = LinesOf(*own);
    if (std::is_sorted(lines.begin(), lines.end(),
                       [](const std::string& a, const std::string& b) { return kernel::CompareText(a, b) < 0; }))
        return;
    // Lines that compare equal keep their relative order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return kernel::CompareText(a, b) < 0; });
    for (int i = 0; i < own->Count(); ++i)
        own->PutString(i, lines[static_cast<std::size_t>(i)]);
}
