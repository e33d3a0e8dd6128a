#pragma once

#include "kernel/Ref.h"
#include "outside/interpret/TGeneralInterpret.h"

#include <string>

class TFormatedTextBlock;

/**
 * Writes labels made of an element's properties, centred on the element's point (`PropX`, `PropY`) or, for an
 * object whose geometry has several area parts, once on each part. `PropText` lists the label's items separated by
 * commas: a literal in single quotes (a doubled quote inside stands for one) or a property name; each item is
 * followed by a blank. On a canvas the height (`PropHeight`, else `ValHeight`) is in sheet units: at the device's
 * scale with `AbsSize` (the same size on paper whatever the zoom), else at the nominal scale (the same size in the
 * model). A label that cannot be made is left out without a word.
 */
class TGeneralTextInterpret : public TGeneralXYInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TGeneralTextInterpret)

    void Process(TElement* element) override;

    /// The label of `element` as `PropText` makes it.
    std::string LabelOf(TElement* element) const;

    const std::string& GetPropText() const { return m_propText; }
    void SetPropText(const std::string& value) { m_propText = value; }
    const std::string& GetPropFont() const { return m_propFont; }
    void SetPropFont(const std::string& value) { m_propFont = value; }
    const std::string& GetValFont() const { return m_valFont; }
    void SetValFont(const std::string& value) { m_valFont = value; }
    bool GetAbsSize() const { return m_absSize; }
    void SetAbsSize(bool value) { m_absSize = value; }
    bool GetDontCenter() const { return m_dontCenter; }
    void SetDontCenter(bool value) { m_dontCenter = value; }

private:
    void Draw(TElement* element);

    std::string m_propText;
    std::string m_propFont;
    std::string m_valFont;
    bool m_absSize = false;
    bool m_dontCenter = false;
};

/**
 * Writes a formatted text block for each element it is handed, on canvas devices: at (`ValX`, `ValY`) or at the
 * element's point (`PropX`, `PropY`), its variable texts read from the element. When the block's style has no
 * `TextHeight` it works in pixels (`TextSize`, `LineSize`), else in sheet units scaled as the label interpret
 * scales them.
 *
 * The block read first is created and owned here; a block given is only referred to, and the one it replaces is
 * freed when nothing owns it.
 */
class TGeneralFormatedTextBlockInterpret : public TGeneralXYInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TGeneralFormatedTextBlockInterpret)

    void Destroy() override;
    void Process(TElement* element) override;

    TFormatedTextBlock* GetTextBlock();
    void SetTextBlock(TFormatedTextBlock* block);
    bool GetAbsSize() const { return m_absSize; }
    void SetAbsSize(bool value) { m_absSize = value; }

private:
    void Draw(TElement* element);
    void ReleaseBlock();

    kernel::Ref<TFormatedTextBlock> m_block;
    bool m_absSize = false;
};
