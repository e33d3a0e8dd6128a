/*
 * Turns labels into separate text and line elements, and settles which linked labels of a forest
 * stand stay visible. In the first tool, DoIt hands each element of the input to ConvertLabel,
 * which lays the text out with the tool's font and text record and fills two collections made on
 * demand. In the second, PrepareOutput must succeed before the rest of DoIt runs, because it
 * creates the result collections and the list of handled stands that the loop relies on.
 */
#include "editing/AnnotationExport.h"

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "editing/GeometryAnnotation.h"
#include "graphics/TCoordinate.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "outside/symbol/TBGIFont.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {

using C = TCreateTextsAndLinesFromTextAnnotation;
// Reading Texts or Lines calls a getter that creates the collection when it is missing, so even
// reading the property can add a child to the tool.
constexpr kernel::PropInfo kConvertProperties[] = {
    kernel::ReadOnly<&C::GetTexts>("Texts"),
    kernel::ReadOnly<&C::GetLines>("Lines"),
    kernel::Property<&C::GetLineGroup, &C::SetLineGroup>("LineGroup"),
    kernel::Property<&C::GetLineColor, &C::SetLineColor>("LineColor"),
    kernel::Property<&C::GetLineSymbol, &C::SetLineSymbol>("LineSymbol"),
};

using V = TSetPorostTextVisibility;
// GACollection is the tool's Input under another name; setting one changes the other.
constexpr kernel::PropInfo kVisibilityProperties[] = {
    kernel::Property<&V::GetGACollection, &V::SetGACollection>("GACollection"),
    kernel::Property<&V::GetOutputText, &V::SetOutputText>("OutputText"),
    kernel::Property<&V::GetSolvedText, &V::SetSolvedText>("SolvedText"),
    kernel::Property<&V::GetTouchedText, &V::SetTouchedText>("TouchedText"),
    kernel::Property<&V::GetComment, &V::SetComment>("Comment"),
};

constexpr const char* kNoDevice = "Create Annotation: No Device!";

// True for the class itself but not for classes derived from it, unlike a dynamic_cast; null gives
// false.
bool IsExactly(const TElement* element, const kernel::ElementClass& cls)
{
    return element && &element->ClassType() == &cls;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateTextsAndLinesFromTextAnnotation, TBGIFTool, kConvertProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSetPorostTextVisibility, TTool, kVisibilityProperties);

// --- Labels back to Dunel texts and lines ---

TTextCollection* TCreateTextsAndLinesFromTextAnnotation::GetTexts()
{
    // Created on the first request as a child of the tool and set as its Output; later calls
    // return the same collection.
    if (!m_texts)
    {
        auto* texts = kernel::NewElement<TTextCollection>();
        texts->SetName("T");
        AddElement(texts);
        SetOutput(texts);
        m_texts = texts;
    }
    return m_texts.Get();
}

TPolyLineCollection* TCreateTextsAndLinesFromTextAnnotation::GetLines()
{
    // A child of the tool like the texts, but not its Output: callers reach it through the Lines
    // property.
    if (!m_lines)
    {
        auto* lines = kernel::NewElement<TPolyLineCollection>();
        lines->SetName("L");
        AddElement(lines);
        m_lines = lines;
    }
    return m_lines.Get();
}

void TCreateTextsAndLinesFromTextAnnotation::DoIt()
{
    auto* input = dynamic_cast<TEntity*>(GetInput());
    if (!input)
        return;
    SetError(0);
    if (!GetDevice())
    {
        SetError(1);
        platform::Notify().ShowError(kNoDevice);
        return;
    }
    // An empty input is no error: the run ends with Error 0 and without starting the progress.
    if (input->ElementsCount() == 0)
        return;
    StartProgress(GetComment(), 0, input->GetLastIndex());
    for (int i = 0; i < input->ElementsCount(); ++i)
    {
        SetProgress(i);
        kernel::PumpMessages();
        ConvertLabel(input->Get(i));
    }
    EndProgress();
}

// Makes one text from a visible label and, unless its layer works without geometry, one line for
// each of its leaders. Elements that are not labels are skipped silently.
void TCreateTextsAndLinesFromTextAnnotation::ConvertLabel(TElement* element)
{
    auto* label = dynamic_cast<TGeometryTextAnnotation*>(element);
    if (!label)
        return;
    TBGIFont& font = *GetFont();
    TBGIText& record = *GetTextRecord();
    // This is tested for each label, before its visibility, so a font error gives one protocol
    // line per label and not one per run.
    if (font.GetFontError())
    {
        PostTextMsg(tm_Protocol, "Create Annotation Text - FontError !");
        return;
    }
    if (!label->GetVisible())
        return;
    TGeometryAnnotationCollection* layer = label->GetCollection();
    if (!layer)
    {
        PostTextMsg(tm_Protocol, "Create Annotation Text - Lost collection !");
        return;
    }
    TDoubleRect box{};
    try
    {
        box = annotation::LayOutText(*label, font, record);
    }
    catch (const std::exception&)
    {
    }
    auto* text = kernel::NewElement<TDunelTextElement>();
    auto* geometry = kernel::NewElement<TTextElement>();
    // The result is a pair: the Dunel element carries the drawing attributes, its geometry the
    // string, the extent and the reference point.
    text->SetGeometry(geometry);
    text->SetDruh(record.druh);
    text->SetTextAtrib(record.textAtrib);
    text->SetBarva(record.barva);
    text->SetZnacka(record.znacka);
    // The mode and the font number are held within 0 to 255: 300 becomes 255 and -1 becomes 0.
    text->SetTextMode(std::clamp(record.textMode, 0, 255));
    text->SetDirection(record.direction);
    text->SetDunelFont(std::clamp(record.dunelFont, 0, 255));
    text->SetHeight(record.height);
    text->SetWidthCoef(record.widthCoef);
    text->SetSlope(record.slope);
    text->SetDistance(record.distance);
    text->SetStartPoint(kernel::NewElement<T2DCoordinate>(record.startX, record.startY));
    text->SetCodePage(record.codePage);
    geometry->SetText(record.text);
    geometry->SetByDoubleRect(box);
    // The same start point is kept twice, as the Dunel text's coordinate and as the geometry's
    // reference point; a change to one must be made to the other.
    geometry->SetAbsRefX(record.startX);
    geometry->SetAbsRefY(record.startY);
    // Added last, because the collection's extent is updated from the finished element.
    GetTexts()->AddAndUpdateRect(text);

    if (layer->GetNoGeometry())
        return;
    for (int i = 0; i < label->ElementsCount(); ++i)
    {
        TElement* child = label->Get(i);
        // The label's other children, such as its geometries and linked labels, are passed over.
        // The exact class test is also what allows the static_cast below.
        if (!IsExactly(child, TAnnotationAbscissa::StaticClass()))
            continue;
        const auto* leader = static_cast<const TAnnotationAbscissa*>(child);
        auto* polyline = kernel::NewElement<TPolyLineElement>();
        polyline->AddXY(leader->GetX1(), leader->GetY1());
        polyline->AddXY(leader->GetX2(), leader->GetY2());
        // The extent has to be worked out after both end points are in and before the line is
        // added to the collection, which takes it over.
        polyline->RecalculateRect();
        polyline->CalculateLabelProps();
        auto* line = kernel::NewElement<TDunelLineElement>();
        line->SetGeometry(polyline);
        // Group, colour and symbol are the tool's own settings and the same for all lines, while a
        // text takes its attributes from the record.
        line->SetDruh(m_lineGroup);
        line->SetBarva(m_lineColor);
        line->SetZnacka(m_lineSymbol);
        GetLines()->AddAndUpdateRect(line);
    }
}

// --- One visible linked label per stand ---

bool TSetPorostTextVisibility::PrepareOutput()
{
    // The previous result is freed only while it is still a child of this tool; an output held
    // elsewhere is left alone.
    if (TElement* previous = GetOutput(); previous && IndexOf(previous) >= 0)
        FreeElement(previous);
    auto* output = kernel::NewElement<TOwnerEntity>();
    output->SetName(m_outputText.empty() ? "Set porost text visibility" : m_outputText);
    AddElement(output);
    // Set before the input is checked, so that a failed run also has an output, whose name tells
    // the reason.
    SetOutput(output);
    auto* layer = dynamic_cast<TGeometryAnnotationCollection*>(GetInput());
    if (!layer)
    {
        output->SetName("Chybí vrstva autotextů");
        return false;
    }
    if (layer->ElementsCount() == 0)
    {
        output->SetName("Vrstva autotextů je prázdná");
        return false;
    }
    auto* solved = kernel::NewElement<TGeometryElementCollection>();
    solved->SetName(m_solvedText.empty() ? "Solved" : m_solvedText);
    output->AddElement(solved);
    m_solved = solved;
    auto* touched = kernel::NewElement<TGeometryElementCollection>();
    touched->SetName(m_touchedText.empty() ? "Touched" : m_touchedText);
    output->AddElement(touched);
    m_touched = touched;
    // The list is a child of the tool and not of the output, so it does not go with the old
    // result. Left in place, it would make DoIt skip every stand of the previous run.
    if (TOwnerEntity* done = m_done.Get())
        FreeElement(done);
    auto* done = kernel::NewElement<TOwnerEntity>();
    done->SetName("Done");
    AddElement(done);
    m_done = done;
    return true;
}

// Goes from each label up to its geometry, the owning group and the stand, then judges the stand
// as a whole with all its pieces.
void TSetPorostTextVisibility::DoIt()
{
    if (!PrepareOutput())
        return;
    // The cast and the three references below hold because PrepareOutput checked the input's class
    // and created the collections.
    auto& layer = *static_cast<TGeometryAnnotationCollection*>(GetInput());
    TOwnerEntity& done = *m_done.Get();
    TRectEntity& solved = *m_solved.Get();
    TRectEntity& touched = *m_touched.Get();
    StartProgress(m_comment, 0, layer.GetLastIndex());
    std::vector<TGeometry*> pieces;
    std::vector<TGeometryTextAnnotation*> linked;
    for (int i = 0; i < layer.ElementsCount(); ++i)
    {
        SetProgress(i);
        kernel::PumpMessages();
        auto* label = dynamic_cast<TGeometryTextAnnotation*>(layer.Get(i));
        TGeometry* geometry = label ? label->MainGeometry() : nullptr;
        auto* group = geometry ? geometry->FindClassInOwners<Tgis_PorostniSkupina>() : nullptr;
        Tgis_Porost* stand = group ? group->Get_Porost() : nullptr;
        // Many labels can lead to the same stand; it is handled at the first one and skipped at
        // the others.
        if (!stand || done.IndexOf(stand) >= 0)
            continue;
        done.AddElement(stand);
        pieces.clear();
        linked.clear();
        if (Tgis_ForestModelCollection* items = stand->GetItems())
            for (int j = 0; j < items->ElementsCount(); ++j)
            {
                auto* item = dynamic_cast<TGeometryElement*>(items->Get(j));
                TGeometry* own = item ? item->GetGeometry() : nullptr;
                // A multi-area counts as its separate parts, any other geometry as one piece: an
                // item with three parts and a plain one give four.
                if (auto* multi = dynamic_cast<TMultiAreaElement*>(own))
                {
                    for (int k = 0; k < multi->ElementsCount(); ++k)
                        if (TAreaElement* part = multi->GetAreaElement(k))
                            pieces.push_back(part);
                }
                else if (own)
                    pieces.push_back(own);
            }
        bool isTouched = false;
        // A stand with one piece or none skips the check and goes to the solved ones with no label
        // changed.
        if (pieces.size() > 1)
            for (TGeometry* piece : pieces)
            {
                auto* pieceLabel = static_cast<TGeometryTextAnnotation*>(
                    piece->FindClassWithOwnerInOwners(TGeometryTextAnnotation::StaticClass(), &layer));
                // A piece without a label in this layer does not keep the stand from being solved.
                if (!pieceLabel)
                    continue;
                if (pieceLabel->GetVisible() && pieceLabel->GetLinked())
                {
                    // One label may serve several pieces, so it is listed once. Listed twice, it
                    // would be shown at the first entry and hidden again at the second.
                    if (std::find(linked.begin(), linked.end(), pieceLabel) == linked.end())
                        linked.push_back(pieceLabel);
                    continue;
                }
                // One such piece decides for the whole stand. Visibility is set only after the
                // loop, so the labels of a touched stand stay as they were.
                touched.AddAndUpdateRect(stand);
                isTouched = true;
                break;
            }
        if (isTouched)
            continue;
        solved.AddAndUpdateRect(stand);
        // The label met first stays visible; of three, the second and third are hidden.
        for (std::size_t j = 0; j < linked.size(); ++j)
            linked[j]->SetVisible(j == 0);
    }
    EndProgress();
}
