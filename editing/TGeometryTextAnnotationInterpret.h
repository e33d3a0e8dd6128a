#pragma once

#include "dunel/TInterpretDunel.h"

#include <cstdint>

/**
 * Draws the labels of annotation layers in a map view: the text with the vector font in the colour of its style
 * (or Color with UseColor) over a halo of the opposite brightness, so that a label reads on whatever fill lies
 * under it, and the leader lines as straight strokes in the text's colour. Only the label class itself is drawn;
 * descendants have interprets of their own.
 *
 * A missing font or a label outside any layer is reported once per drawing pass, with the number of labels
 * skipped at the end of the pass, so a broken setup does not flood the protocol at every redraw.
 */
class TGeometryTextAnnotationInterpret : public TInterpretDunelTextu
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryTextAnnotationInterpret)

    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;
    bool IsItsClass(const kernel::ElementClass& cls) override;
    /// A label's children are its anchors, not something to draw.
    bool QGoInside(TElement* element) override;
    void Reset(TDevice* device) override;
    void Close() override;

private:
    /// Posts the line the first time in the pass, and counts the label.
    void ReportSkipped(const char* text, std::int32_t& count);

    std::int32_t m_fontErrors = 0;
    std::int32_t m_lostCollections = 0;
};
