#pragma once

#include "editing/TBGIFTool.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TElement;
class TRectEntity;
class TOwnerEntity;
class TPolyLineCollection;
class TTextCollection;

/**
 * Turns the visible labels of an entity back into plain Dunel texts ("T", the Output) and their leader lines into
 * Dunel lines ("L"), for writing Dunel blocks. Text elements carry code page 852 as their tag; the block writers
 * encode at the file's boundary. Without a `Device` the box says so and the run answers Error 1.
 */
class TCreateTextsAndLinesFromTextAnnotation : public TBGIFTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateTextsAndLinesFromTextAnnotation)

    void DoIt() override;
    void ConvertLabel(TElement* element);

    TTextCollection* GetTexts();
    TPolyLineCollection* GetLines();
    std::int32_t GetLineGroup() const { return m_lineGroup; }
    void SetLineGroup(std::int32_t v) { m_lineGroup = v; }
    std::int32_t GetLineColor() const { return m_lineColor; }
    void SetLineColor(std::int32_t v) { m_lineColor = v; }
    std::int32_t GetLineSymbol() const { return m_lineSymbol; }
    void SetLineSymbol(std::int32_t v) { m_lineSymbol = v; }

private:
    kernel::Ref<TTextCollection> m_texts;
    kernel::Ref<TPolyLineCollection> m_lines;
    std::int32_t m_lineSymbol = 0;
    std::int32_t m_lineGroup = 0;
    std::int32_t m_lineColor = 0;
};

/**
 * Keeps one visible linked label for each forest stand made of several pieces: the stands settled go to the result
 * collection "Solved", those with a piece whose label is not a visible linked one to "Touched"; "Done" lists every
 * stand handled.
 */
class TSetPorostTextVisibility : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSetPorostTextVisibility)

    void DoIt() override;
    /// A fresh result entity; false (its name saying why) when the layer is missing or empty.
    bool PrepareOutput();

    TElement* GetGACollection() const { return GetInput(); }
    void SetGACollection(TElement* layer) { SetInput(layer); }
    const std::string& GetOutputText() const { return m_outputText; }
    void SetOutputText(const std::string& v) { m_outputText = v; }
    const std::string& GetSolvedText() const { return m_solvedText; }
    void SetSolvedText(const std::string& v) { m_solvedText = v; }
    const std::string& GetTouchedText() const { return m_touchedText; }
    void SetTouchedText(const std::string& v) { m_touchedText = v; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& v) { m_comment = v; }

private:
    std::string m_outputText = "Set porost text visibility";
    std::string m_solvedText = "Solved";
    std::string m_touchedText = "Touched";
    std::string m_comment;
    kernel::Ref<TRectEntity> m_solved;
    kernel::Ref<TRectEntity> m_touched;
    kernel::Ref<TOwnerEntity> m_done;
};
