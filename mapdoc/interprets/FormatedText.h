#pragma once

#include "graphics/DrawingTools.h"
#include "kernel/Ref.h"
#include "kernel/TFileBasedEntity.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TStringListElement.h"

#include <cstdint>
#include <string>

/**
 * A character style: colour, face and style, and the character height either in sheet units (`TextHeight`) or,
 * when that is 0, in pixels (`TextSize`).
 */
class TTextStyle : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TTextStyle)

    graphics::Color GetTextColor() const { return m_textColor; }
    void SetTextColor(graphics::Color value) { m_textColor = value; }
    double GetTextHeight() const { return m_textHeight; }
    void SetTextHeight(double value) { m_textHeight = value; }
    std::int32_t GetTextSize() const { return m_textSize; }
    void SetTextSize(std::int32_t value) { m_textSize = value; }
    const std::string& GetFontName() const { return m_fontName; }
    void SetFontName(const std::string& value) { m_fontName = value; }
    graphics::FontStyle GetFontStyle() const { return m_fontStyle; }
    void SetFontStyle(graphics::FontStyle value) { m_fontStyle = value; }

private:
    graphics::Color m_textColor = graphics::clBlack;
    double m_textHeight = 0.0;
    std::int32_t m_textSize = 0;
    std::string m_fontName;
    graphics::FontStyle m_fontStyle = graphics::FontStyle::fsBold;
};

/** A paragraph's style: the character style and the distance between lines, in sheet units or pixels. */
class TParagraphStyle : public TTextStyle
{
public:
    QUORDA_ELEMENT_CLASS(TParagraphStyle)

    double GetLineHeight() const { return m_lineHeight; }
    void SetLineHeight(double value) { m_lineHeight = value; }
    std::int32_t GetLineSize() const { return m_lineSize; }
    void SetLineSize(std::int32_t value) { m_lineSize = value; }

private:
    double m_lineHeight = 0.0;
    std::int32_t m_lineSize = 0;
};

/** Lines read from a text file: setting `FileName` (or LoadFromFile) replaces `Lines` by the file's lines. */
class TPlainTextBlock : public TFileBasedEntity
{
public:
    QUORDA_ELEMENT_CLASS(TPlainTextBlock)

    void Destroy() override;
    void LoadFromFile(const std::string& fileName) override;

    /// The list, created empty on first reading; owned by the block.
    TStringListElement* GetLines();
    /// Copies the given lines; null empties the list.
    void SetLines(TStringListElement* lines);

private:
    TStringListElement* m_lines = nullptr;
};

/** A text without a style of its own: it writes with whatever style surrounds it. */
class TPlainText : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TPlainText)

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }

    // --- Virtual slots added by the plain text, in slot order ---
    /// None here.
    virtual TTextStyle* GetTextStyle() const;
    /// Ignored here.
    virtual void SetTextStyle(TTextStyle* style);
    /// Ignored here.
    virtual void SetNewStyle(bool value);

private:
    std::string m_text;
};

/** A text with its own style, an owned child; giving another style frees the one it had. */
class TFormatedText : public TPlainText
{
public:
    QUORDA_ELEMENT_CLASS(TFormatedText)

    TTextStyle* GetTextStyle() const override;
    void SetTextStyle(TTextStyle* style) override;
    /// True gives the text a new, default style.
    void SetNewStyle(bool value) override;
};

/** A text whose wording is read when it is drawn, from the drawn element's property of the text's name. */
class TVariableText : public TFormatedText
{
public:
    QUORDA_ELEMENT_CLASS(TVariableText)
};

/** One line of texts: its own Text first, then its formatted texts in order, in its paragraph style. */
class TParagraph : public TFormatedText
{
public:
    QUORDA_ELEMENT_CLASS(TParagraph)

    /// A new paragraph style when the value is true.
    void SetNewStyle(bool value) override;

    // --- Virtual slots added by the paragraph, in slot order ---
    /// The style when it is a paragraph style; null otherwise.
    virtual TParagraphStyle* GetParagraphStyle() const;
    virtual void SetParagraphStyle(TParagraphStyle* style);

    /// Appends a formatted text (null ignored).
    void SetNextText(TFormatedText* text);
    /// Appends a new formatted text of that name.
    void SetNextTextName(const std::string& name);
};

/**
 * A small document of paragraphs, each a line. New paragraphs become the current one (`ActualParagraph`), which
 * scripts then fill; `FindParagraphName` makes an existing one current.
 */
class TFormatedTextBlock : public TParagraph
{
public:
    QUORDA_ELEMENT_CLASS(TFormatedTextBlock)

    TParagraph* GetActualParagraph() const { return m_actual.Get(); }
    void SetNextParagraphName(const std::string& name);
    void SetNextParagraph(TParagraph* paragraph);
    void SetFindParagraphName(const std::string& name);

private:
    kernel::Ref<TParagraph> m_actual;
};
