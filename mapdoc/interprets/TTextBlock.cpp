#include "mapdoc/interprets/TTextBlock.h"

#include "kernel/ComponentRecords.h"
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
    // The lines travel in the block's own record, not as a reference to another element.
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

void TTextBlock::Destroy()
{
    if (m_lines)
        kernel::Free(m_lines);
    m_lines = nullptr;
    TText::Destroy();
}

TStringListElement* TTextBlock::GetLines()
{
    if (!m_lines)
        m_lines = kernel::NewElement<TStringListElement>();
    return m_lines;
}

void TTextBlock::SetLines(TStringListElement* lines)
{
    if (lines == m_lines)
        return;
    if (m_lines)
        kernel::Free(m_lines);
    m_lines = lines;
    if (m_sorted)
        SortLines();
}

std::int32_t TTextBlock::GetLinesCount() const
{
    return m_lines ? m_lines->Count() : 0;
}

std::string TTextBlock::GetLine(int index) const
{
    return m_lines ? m_lines->GetString(index) : std::string();
}

void TTextBlock::ReplaceLines(const std::vector<std::string>& lines)
{
    TStringListElement* list = GetLines();
    list->FreeAll();
    for (const std::string& line : lines)
        list->AddString(line);
    if (m_sorted)
        SortLines();
}

void TTextBlock::SetFileName(const std::string& fileName)
{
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
    if (!lines || GetLinesCount() == 0 || lines->Count() != GetLinesCount())
        return;
    for (int i = 0; i < m_lines->Count(); ++i)
        m_lines->PutString(i, m_lines->GetString(i) + m_delimiter + lines->GetString(i));
    if (m_sorted)
        SortLines();
}

void TTextBlock::SetSorted(bool sorted)
{
    m_sorted = sorted;
    if (m_sorted)
        SortLines();
}

void TTextBlock::SortLines()
{
    if (!m_lines)
        return;
    std::vector<std::string> lines = LinesOf(*m_lines);
    if (std::is_sorted(lines.begin(), lines.end(),
                       [](const std::string& a, const std::string& b) { return kernel::CompareText(a, b) < 0; }))
        return;
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return kernel::CompareText(a, b) < 0; });
    for (int i = 0; i < m_lines->Count(); ++i)
        m_lines->PutString(i, lines[static_cast<std::size_t>(i)]);
}

void TTextBlock::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TText::Load(reader, elements);
    const std::string text = reader.ReadString();
    if (text.empty())
    {
        SetLines(nullptr);
        return;
    }
    ReplaceLines(kernel::SplitTextLines(text));
}

void TTextBlock::Save(kernel::ComponentWriter& writer)
{
    TText::Save(writer);
    std::string text;
    for (int i = 0; i < GetLinesCount(); ++i)
        text += (i > 0 ? "\n" : "") + m_lines->GetString(i);
    writer.WriteString(text);
}
