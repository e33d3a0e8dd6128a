#pragma once

#include "graphics/TText.h"
#include "kernel/TStringListElement.h"

#include <cstdint>
#include <string>

/**
 * A text of several lines on a desktop (titles, legends, notes), drawn line by line from the top of its frame
 * down, `LineHeight` apart, with characters `TextHeight` high (both in sheet units); lines that would fall below
 * the frame are left out. Font, colour, style and character set are the text's.
 *
 * The block owns its list of lines (`Lines`), kept as its child so that the list travels with the block in
 * streams and copies: reading creates an empty one, writing frees the old list and takes the given one (null
 * allowed). `FileName` replaces the lines by an existing file's; `LinesPlus` appends a column to every line when
 * the given list has as many lines. With `Sorted` the lines are kept in Czech order.
 */
class TTextBlock : public TText
{
public:
    QUORDA_ELEMENT_CLASS(TTextBlock)

    double GetLineHeight() const { return m_lineHeight; }
    void SetLineHeight(double value) { m_lineHeight = value; }
    double GetTextHeight() const { return m_textHeight; }
    void SetTextHeight(double value) { m_textHeight = value; }
    /// The list, created empty on first reading.
    TStringListElement* GetLines();
    /// The list; null while there is none.
    TStringListElement* FindLines() const;
    /// Frees the old list and takes `lines` (null for none), sorting it when Sorted is set.
    void SetLines(TStringListElement* lines);
    std::int32_t GetLinesCount() const;
    /// Line `index`; empty outside the list.
    std::string GetLine(int index) const;
    const std::string& GetFileName() const { return m_fileName; }
    /// Stores the name and, when the file exists, takes its lines; a file that cannot be read changes nothing.
    void SetFileName(const std::string& fileName);
    /// Line i becomes line i + Delimiter + the given line i, when both lists have the same, non-zero count.
    void SetLinesPlus(TStringListElement* lines);
    const std::string& GetDelimiter() const { return m_delimiter; }
    void SetDelimiter(const std::string& delimiter) { m_delimiter = delimiter; }
    bool GetSorted() const { return m_sorted; }
    void SetSorted(bool sorted);

private:
    void SortLines();
    /// Replaces the list's content by `lines`, creating the list when there is none.
    void ReplaceLines(const std::vector<std::string>& lines);

    double m_lineHeight = 0.015;
    double m_textHeight = 0.01;
    std::string m_fileName;
    std::string m_delimiter;
    bool m_sorted = false;
};
