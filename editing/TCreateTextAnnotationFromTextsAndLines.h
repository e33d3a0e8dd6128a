#pragma once

#include "editing/TCreateTextAnnotation.h"
#include "kernel/Ref.h"

#include <string>
#include <unordered_set>

class TDunelTextElement;
class TEntity;
class TFindRectEntityInQTreeByXY;
class TGeometryElement;
class TOwnerEntity;
class TPointLineSnapTool;
class TPolyLineElement;
class TRectEntityQTree;

/**
 * Turns the plain Dunel texts of an old map, and the short Dunel lines drawn from them to the areas they name, into
 * labels of an annotation layer. Every text of the four configured kinds (Style, AltStyle, Style1, AltStyle1) looks
 * for the map object whose text property equals it (without regard to case): first to the right of a label of the
 * link layer on its baseline (a linked label), then under its centre, then at the far end of a nearby line (also
 * when only the line extended by a quarter or a half of its length reaches the object), and last at the nearest
 * vertex within twice LinSnapDistance, preferring geometries without a label. A label starts where its text started,
 * with the text's kind as style and its direction as angle. Lines left over near labels may still become their
 * leaders. The refresh of the base class then lays every label out and gives hidden labels to objects left without.
 *
 * After a run the tool holds "TXT" (the texts that became no label) and "NSL" (the lines that became no leader), so
 * that a script can show what was not used; the next run replaces them. Without texts or a `Device` the box says
 * which and the run answers Error 1 with no Output.
 */
class TCreateTextAnnotationFromTextsAndLines : public TCreateTextAnnotation
{
public:
    QUORDA_ELEMENT_CLASS(TCreateTextAnnotationFromTextsAndLines)

    void DoIt() override;

    /// Measures the text with the renderer: its geometry's extent becomes the text box, its reference point the
    /// text's start. False for anything but a Dunel text with a text geometry, or without a Device.
    bool FitText(TElement* element);
    /// Fills TXT with the fitted texts of the four kinds and LIN with the Dunel lines of Texts.
    void SelectTextsAndLines();
    void BuildTrees();
    void MatchTexts();

    TEntity* GetTexts() const { return m_texts.Get(); }
    void SetTexts(TEntity* texts) { m_texts = texts; }
    double GetLinSnapDistance() const { return m_linSnapDistance; }
    void SetLinSnapDistance(double distance) { m_linSnapDistance = distance; }
    bool GetNoFous() const { return m_noFous; }
    void SetNoFous(bool value) { m_noFous = value; }
    double GetLinkTolerance() const { return m_linkTolerance; }
    void SetLinkTolerance(double tolerance) { m_linkTolerance = tolerance; }
    bool GetFreeFous() const { return m_freeFous; }
    void SetFreeFous(bool value) { m_freeFous = value; }

    /// The texts of the last run that became no label; null before a run.
    TGeometryElementCollection* GetUnusedTexts() const { return m_txt.Get(); }
    /// The Dunel lines of the last run that became no leader line; null before a run.
    TOwnerEntity* GetUnusedLines() const { return m_nsl.Get(); }

    void Destroy() override;

private:
    struct Search;

    /// The tool's own work trees of the run, freed at its end.
    TRectEntityQTree* NewTree(const char* name, TElement* contents);
    void FreeWorkTrees();
    void FreePreviousResults();
    bool IsSelectedKind(std::int32_t druh) const;
    /// The object's text equals the string, without regard to case.
    bool HasText(TElement* object, const std::string& text) const;
    /// A label of the layer for the text, placed where the text starts; the text leaves TXT.
    TGeometryTextAnnotation* NewLabel(TDunelTextElement& text);

    bool LinkTest(Search& search, TDunelTextElement& text);
    bool PositionTest(Search& search, TDunelTextElement& text);
    bool LeaderTest(Search& search, TDunelTextElement& text);
    void ClaimLeftoverLines(Search& search);
    void NearestVertexPass();
    void CollectUnusedLines();

    kernel::Ref<TEntity> m_texts;
    kernel::Ref<TGeometryElementCollection> m_txt;
    kernel::Ref<TGeometryElementCollection> m_lin;
    kernel::Ref<TRectEntityQTree> m_levelQT;
    kernel::Ref<TRectEntityQTree> m_linQT;
    double m_linSnapDistance = 0.0;
    kernel::Ref<TRectEntityQTree> m_linkQT;
    bool m_noFous = false;
    double m_linkTolerance = 0.0;
    bool m_freeFous = false;
    kernel::Ref<TOwnerEntity> m_nsl;
    /// The line geometries already made leader lines in this run.
    std::unordered_set<const TElement*> m_usedLines;
};
