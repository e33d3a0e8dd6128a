/*
 * Builds styled documents out of owned child elements: a block owns paragraphs, a paragraph owns
 * formatted texts, and the style of a text is one more child in the same list. The tables below
 * bind property names to accessors. Several of the write-only ones act as commands, appending a
 * child or making a new style when assigned. TFormatedTextBlock also remembers a current
 * paragraph, so naming or finding a paragraph has to come before filling it. TPlainTextBlock
 * stands apart from this tree and just keeps lines loaded from a file.
 */
#include "mapdoc/interprets/FormatedText.h"

#include "kernel/PropInfo.h"
#include "kernel/TextFileLines.h"

#include <optional>
#include <vector>

namespace {

constexpr kernel::PropInfo kTextStyleProperties[] = {
    kernel::Property<&TTextStyle::GetTextColor, &TTextStyle::SetTextColor>("TextColor"),
    kernel::Property<&TTextStyle::GetTextHeight, &TTextStyle::SetTextHeight>("TextHeight"),
    kernel::Property<&TTextStyle::GetTextSize, &TTextStyle::SetTextSize>("TextSize"),
    kernel::Property<&TTextStyle::GetFontName, &TTextStyle::SetFontName>("FontName"),
    kernel::Property<&TTextStyle::GetFontStyle, &TTextStyle::SetFontStyle>("FontStyle"),
};

constexpr kernel::PropInfo kParagraphStyleProperties[] = {
    kernel::Property<&TParagraphStyle::GetLineHeight, &TParagraphStyle::SetLineHeight>("LineHeight"),
    kernel::Property<&TParagraphStyle::GetLineSize, &TParagraphStyle::SetLineSize>("LineSize"),
};

constexpr kernel::PropInfo kPlainTextBlockProperties[] = {
    kernel::Property<&TPlainTextBlock::GetLines, &TPlainTextBlock::SetLines>("Lines").NotStored(),
};

constexpr kernel::PropInfo kPlainTextProperties[] = {
    kernel::Property<&TPlainText::GetText, &TPlainText::SetText>("Text"),
    kernel::Property<&TPlainText::GetTextStyle, &TPlainText::SetTextStyle>("TextStyle").NotStored(),
    kernel::WriteOnly<&TPlainText::SetNewStyle>("NewStyle"),
};

constexpr kernel::PropInfo kParagraphProperties[] = {
    kernel::Property<&TParagraph::GetParagraphStyle, &TParagraph::SetParagraphStyle>("ParagraphStyle").NotStored(),
    kernel::WriteOnly<&TParagraph::SetNextText>("NextText"),
    kernel::WriteOnly<&TParagraph::SetNextTextName>("NextTextName"),
};

constexpr kernel::PropInfo kFormatedTextBlockProperties[] = {
    kernel::ReadOnly<&TFormatedTextBlock::GetActualParagraph>("ActualParagraph"),
    kernel::WriteOnly<&TFormatedTextBlock::SetNextParagraphName>("NextParagraphName"),
    kernel::WriteOnly<&TFormatedTextBlock::SetNextParagraph>("NextParagraph"),
    kernel::WriteOnly<&TFormatedTextBlock::SetFindParagraphName>("FindParagraphName"),
};

} // namespace

// The base named in each line matches the C++ base in the header; change the two together.
QUORDA_DEFINE_ELEMENT_CLASS(TTextStyle, TOwnerElement, kTextStyleProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TParagraphStyle, TTextStyle, kParagraphStyleProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPlainTextBlock, TFileBasedEntity, kPlainTextBlockProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPlainText, TOwnerEntity, kPlainTextProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TFormatedText, TPlainText);
QUORDA_DEFINE_ELEMENT_CLASS(TVariableText, TFormatedText);
QUORDA_DEFINE_ELEMENT_CLASS(TParagraph, TFormatedText, kParagraphProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TFormatedTextBlock, TParagraph, kFormatedTextBlockProperties);

// --- TPlainTextBlock ---

void TPlainTextBlock::Destroy()
{
    // The block owns its list, so it is freed here and the pointer cleared before the base is torn
    // down.
    if (m_lines)
        kernel::Free(m_lines);
    m_lines = nullptr;
    TFileBasedEntity::Destroy();
}

TStringListElement* TPlainTextBlock::GetLines()
{
    if (!m_lines)
        m_lines = kernel::NewElement<TStringListElement>();
    return m_lines;
}

void TPlainTextBlock::SetLines(TStringListElement* lines)
{
    if (lines == m_lines)
        return;
    // The strings are taken out before the list is emptied, so nothing is read from the source
    // once FreeAll has run. A null source leaves `copied` empty, and the block ends with an
    // existing but empty list.
    std::vector<std::string> copied;
    if (lines)
        for (int i = 0; i < lines->Count(); ++i)
            copied.push_back(lines->GetString(i));
    TStringListElement* list = GetLines();
    list->FreeAll();
    for (const std::string& line : copied)
        list->AddString(line);
}

void TPlainTextBlock::LoadFromFile(const std::string& fileName)
{
    // The old lines go before the file is read, so a file that cannot be read leaves an empty list
    // rather than the previous contents.
    TStringListElement* list = GetLines();
    list->FreeAll();
    if (std::optional<std::vector<std::string>> lines = kernel::ReadTextFileLines(fileName))
        for (const std::string& line : *lines)
            list->AddString(line);
}

// --- TPlainText ---

TTextStyle* TPlainText::GetTextStyle() const
{
    // Callers holding a TPlainText must be ready for null, as only the formatted texts have a
    // style.
    return nullptr;
}

void TPlainText::SetTextStyle(TTextStyle*)
{
}

void TPlainText::SetNewStyle(bool)
{
}

// --- TFormatedText ---

TTextStyle* TFormatedText::GetTextStyle() const
{
    // The style is looked up among the children on each call and not cached in a field. TParagraph
    // relies on the same lookup to reach its paragraph style.
    return dynamic_cast<TTextStyle*>(FindElementClass(TTextStyle::StaticClass()));
}

void TFormatedText::SetTextStyle(TTextStyle* style)
{
    // Giving the current style again must stop here, or it would be freed and then added back.
    // Freeing the old one before adding the new keeps this setter from leaving two styles for the
    // lookup to choose between. Null just removes the style.
    TTextStyle* previous = GetTextStyle();
    if (previous == style)
        return;
    if (previous)
        FreeElement(previous);
    if (style)
        AddElement(style);
}

void TFormatedText::SetNewStyle(bool value)
{
    // False does nothing; in particular it does not take an existing style away.
    if (value)
        SetTextStyle(kernel::NewElement<TTextStyle>());
}

// --- TParagraph ---

void TParagraph::SetNewStyle(bool value)
{
    // Overridden because a plain TTextStyle would make GetParagraphStyle return null.
    // TFormatedTextBlock inherits this, and drawing a block needs such a style.
    if (value)
        SetTextStyle(kernel::NewElement<TParagraphStyle>());
}

TParagraphStyle* TParagraph::GetParagraphStyle() const
{
    return dynamic_cast<TParagraphStyle*>(GetTextStyle());
}

void TParagraph::SetParagraphStyle(TParagraphStyle* style)
{
    // Going through SetTextStyle means a plain character style is replaced too, not kept beside
    // the new one.
    SetTextStyle(style);
}

void TParagraph::SetNextText(TFormatedText* text)
{
    if (text)
        AddElement(text);
}

void TParagraph::SetNextTextName(const std::string& name)
{
    // This makes a plain formatted text, whose name is not read as a property when drawn. A
    // variable text has to be added through SetNextText.
    auto* text = kernel::NewElement<TFormatedText>();
    text->SetName(name);
    AddElement(text);
}

// --- TFormatedTextBlock ---

void TFormatedTextBlock::SetNextParagraphName(const std::string& name)
{
    auto* paragraph = kernel::NewElement<TParagraph>();
    paragraph->SetName(name);
    AddElement(paragraph);
    m_actual = paragraph;
}

void TFormatedTextBlock::SetNextParagraph(TParagraph* paragraph)
{
    // Null leaves both the children and the current paragraph as they were, unlike a failed search
    // by name, which clears the current one.
    if (!paragraph)
        return;
    AddElement(paragraph);
    m_actual = paragraph;
}

void TFormatedTextBlock::SetFindParagraphName(const std::string& name)
{
    // When the name is not found, or belongs to a child that is no paragraph, the current
    // paragraph becomes null, so users of ActualParagraph must test it.
    m_actual = dynamic_cast<TParagraph*>(FindElementName(name));
}
