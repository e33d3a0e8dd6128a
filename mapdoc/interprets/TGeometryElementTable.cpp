/*
 * Builds a legend inside a text element: one row for each distinct sort key among the geometry
 * elements of an entity, with a small sample image and a label. SetEntity drives it all: it
 * empties the row container, CollectRows fills it with named rows that each hold one object and
 * its label text, and LayOut places them from the top of the table downwards. LayOutRow then turns
 * the object into a view, a frame and a text, and takes the object out of the row again.
 * Properties, delimiters, sort keys and sizes are used as they stand when SetEntity is called.
 */
#include "mapdoc/interprets/TGeometryElementTable.h"

#include "dunel/TDunelElement.h"
#include "graphics/TDrawRectangle.h"
#include "kernel/PropInfo.h"
#include "kernel/TSortedEntity.h"
#include "mapdoc/interprets/TView.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

namespace {

// Entity can only be written, since assigning it is a command to rebuild the rows and the table
// keeps no reference to the entity itself.
constexpr kernel::PropInfo kElementTableProperties[] = {
    kernel::WriteOnly<&TGeometryElementTable::SetEntity>("Entity"),
    kernel::Property<&TGeometryElementTable::GetProperty1, &TGeometryElementTable::SetProperty1>("Property1"),
    kernel::Property<&TGeometryElementTable::GetProperty2, &TGeometryElementTable::SetProperty2>("Property2"),
    kernel::Property<&TGeometryElementTable::GetProperty3, &TGeometryElementTable::SetProperty3>("Property3"),
    kernel::Property<&TGeometryElementTable::GetDelimiter1, &TGeometryElementTable::SetDelimiter1>("Delimiter1"),
    kernel::Property<&TGeometryElementTable::GetDelimiter2, &TGeometryElementTable::SetDelimiter2>("Delimiter2"),
    kernel::Property<&TGeometryElementTable::GetDelimiter3, &TGeometryElementTable::SetDelimiter3>("Delimiter3"),
    kernel::Property<&TGeometryElementTable::GetSortBy1, &TGeometryElementTable::SetSortBy1>("SortBy1"),
    kernel::Property<&TGeometryElementTable::GetSortBy2, &TGeometryElementTable::SetSortBy2>("SortBy2"),
    kernel::Property<&TGeometryElementTable::GetSortBy3, &TGeometryElementTable::SetSortBy3>("SortBy3"),
    kernel::Property<&TGeometryElementTable::GetImageWidth, &TGeometryElementTable::SetImageWidth>("ImageWidth"),
    kernel::Property<&TGeometryElementTable::GetImageHeight, &TGeometryElementTable::SetImageHeight>("ImageHeight"),
    kernel::Property<&TGeometryElementTable::GetImageScale, &TGeometryElementTable::SetImageScale>("ImageScale"),
    kernel::Property<&TGeometryElementTable::GetImageVirtualScale, &TGeometryElementTable::SetImageVirtualScale>(
        "ImageVirtualScale"),
    kernel::Property<&TGeometryElementTable::GetTextHeight, &TGeometryElementTable::SetTextHeight>("TextHeight"),
    kernel::Property<&TGeometryElementTable::GetMargins, &TGeometryElementTable::SetMargins>("Margins"),
};

// Name under which the row container is found again among the table's children; GetRows both
// searches for it and assigns it.
constexpr const char* kRowsName = "GES";
/// How far the sample area reaches beyond the image view, in model units: its outline stays out of sight.
constexpr double kSampleOverhang = 100.0;

/// A new Dunel area of the object's kind, colour, symbol and accuracy covering `rect` grown by the overhang.
TDunelAreaElement* SampleArea(const TDunelAreaElement& object, const TDoubleRect& rect)
{
    auto* ring = kernel::NewElement<TPolyLineElement>();
    const double x1 = rect.MinX - kSampleOverhang, y1 = rect.MinY - kSampleOverhang;
    const double x2 = rect.MaxX + kSampleOverhang, y2 = rect.MaxY + kSampleOverhang;
    // The first corner is added again at the end to close the ring. A view rectangle from 0, 0 to
    // 50, 20 gives corners from -100, -100 to 150, 120.
    ring->AddXY(x1, y1);
    ring->AddXY(x2, y1);
    ring->AddXY(x2, y2);
    ring->AddXY(x1, y2);
    ring->AddXY(x1, y1);
    // Extents are recalculated from the inside out: the ring's before it joins the area, then the
    // area's before it becomes the sample's geometry.
    ring->RecalculateRect();
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    area->AddPolyLine(ring, true);
    area->RecalculateRect();
    auto* sample = kernel::NewElement<TDunelAreaElement>();
    sample->SetDruh(object.GetDruh());
    sample->SetBarva(object.GetBarva());
    sample->SetZnacka(object.GetZnacka());
    sample->SetPresnost(object.GetPresnost());
    sample->SetGeometry(area);
    return sample;
}

/// The row of that key. An unnamed row answers lookups by its class name, so the empty key is looked for by hand.
bool HasRow(const TSortedEntity& rows, const std::string& key)
{
    if (!key.empty())
        return rows.FindElementName(key) != nullptr;
    for (int i = 0; i < rows.ElementsCount(); ++i)
        if (TElement* row = rows.Get(i); row && row->GetName().empty())
            return true;
    return false;
}

/// A new Dunel line of the object's kind, colour, symbol and accuracy across the middle of `rect`, from edge to
/// edge, so the image shows the line as the map draws it.
TDunelLineElement* SampleLine(const TDunelLineElement& object, const TDoubleRect& rect)
{
    auto* line = kernel::NewElement<TPolyLineElement>();
    // The line lies at half the height: for MinY 10 and MaxY 30 it runs at 20. Unlike the area
    // sample it gets no overhang.
    const double middle = (rect.MinY + rect.MaxY) / 2;
    line->AddXY(rect.MinX, middle);
    line->AddXY(rect.MaxX, middle);
    line->RecalculateRect();
    auto* sample = kernel::NewElement<TDunelLineElement>();
    sample->SetDruh(object.GetDruh());
    sample->SetBarva(object.GetBarva());
    sample->SetZnacka(object.GetZnacka());
    sample->SetPresnost(object.GetPresnost());
    sample->SetGeometry(line);
    return sample;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGeometryElementTable, TText, kElementTableProperties);

TSortedEntity* TGeometryElementTable::GetRows()
{
    // A child of that name counts only if it is a sorted entity; otherwise a new container is made
    // and added, so the result is never null.
    if (TElement* found = FindElementName(kRowsName); found && found->Is<TSortedEntity>())
        return static_cast<TSortedEntity*>(found);
    auto* rows = kernel::NewElement<TSortedEntity>();
    rows->SetName(kRowsName);
    AddElement(rows);
    return rows;
}

void TGeometryElementTable::SetEntity(TEntity* entity)
{
    if (!entity)
        return;
    // Old rows must go before collecting, because HasRow would otherwise find their keys and leave
    // out new objects with the same ones. A null entity returns earlier and keeps the present
    // rows.
    GetRows()->FreeAll();
    CollectRows(*entity);
    LayOut();
}

void TGeometryElementTable::CollectRows(TEntity& entity)
{
    TSortedEntity* rows = GetRows();
    for (int i = 0; i < entity.ElementsCount(); ++i)
    {
        TElement* child = entity.Get(i);
        if (!child || !child->Is<TGeometryElement>())
            continue;
        std::string label;
        std::string key;
        // Label and key are put together independently, slot by slot. Each delimiter stands before
        // its value, the first one included: delimiters of nothing and a dash with values A and B
        // give A-B. A slot without a property name adds neither value nor delimiter.
        for (std::size_t n = 0; n < m_properties.size(); ++n)
        {
            if (!m_properties[n].empty())
                label += m_delimiters[n] + child->GetPropertyStringByName(m_properties[n]);
            if (!m_sortBy[n].empty())
                key += child->GetPropertyStringByName(m_sortBy[n]);
        }
        // The first object with a key supplies the row and later ones are skipped. With no sort
        // property set every key is empty, so the whole entity yields a single row.
        if (HasRow(*rows, key))
            continue;
        auto* row = kernel::NewElement<TStringEntity>();
        row->SetName(key);
        row->SetValue(label);
        // The row holds the object only until LayOutRow has made a sample from it.
        row->AddElement(child);
        rows->AddElement(row);
    }
}

void TGeometryElementTable::LayOut()
{
    TSortedEntity* rows = GetRows();
    const double x = GetMinX() + m_margins;
    // The y passed on is the bottom edge of the image. With a top at 100, margins of 2 and an
    // image height of 10, the first row starts at 88 and the next at 76.
    double y = GetMaxY() - m_margins - m_imageHeight;
    for (int i = 0; i < rows->ElementsCount(); ++i)
    {
        if (auto* row = dynamic_cast<TStringEntity*>(rows->Get(i)))
            LayOutRow(*row, x, y);
        y -= m_margins + m_imageHeight;
    }
}

void TGeometryElementTable::LayOutRow(TStringEntity& row, double x, double y)
{
    auto* object = static_cast<TGeometryElement*>(row.FindElementClass(TGeometryElement::StaticClass()));
    auto* view = kernel::NewElement<TView>();
    // The extent and both scales are set before the model rectangle is asked for below, as the
    // sample is sized from what the view then answers.
    view->SetByDoubleRect({x, y, x + m_imageWidth, y + m_imageHeight});
    view->SetScale(m_imageScale);
    view->SetVirtualScale(m_imageVirtualScale);
    view->SetPenColor(graphics::clBlack);
    view->SetPenStyle(graphics::PenStyle::psSolid);
    row.AddElement(view);

    auto* frame = kernel::NewElement<TDrawRectangle>();
    frame->SetByDoubleRect({x, y, x + m_imageWidth, y + m_imageHeight});
    // The frame has the same rectangle as the view and is added after it, so a clear brush is
    // needed to leave the image visible.
    frame->SetBrushStyle(graphics::BrushStyle::bsClear);
    frame->SetPenColor(graphics::clBlack);
    frame->SetPenStyle(graphics::PenStyle::psSolid);
    row.AddElement(frame);

    if (object)
    {
        const TDoubleRect model{view->GetModelMinX(), view->GetModelMinY(), view->GetModelMaxX(),
                                view->GetModelMaxY()};
        // The view receives a newly built sample, not the map object. An object that is neither a
        // Dunel area nor a Dunel line gets no model, but its row still has the frame and the
        // label.
        if (auto* area = dynamic_cast<TDunelAreaElement*>(object))
            view->SetModel(SampleArea(*area, model));
        else if (auto* line = dynamic_cast<TDunelLineElement*>(object))
            view->SetModel(SampleLine(*line, model));
        // Taken out, not freed: the object belongs to the map data, and left here it would be
        // freed with the row at the next SetEntity.
        row.RemoveElement(object);
    }

    auto* label = kernel::NewElement<TText>();
    const double left = x + m_imageWidth + m_margins;
    // Centres the text height on the image: with y 88, image height 10 and text height 4 the label
    // runs from 91 to 95. The rectangle has no width, as left serves for both sides.
    const double bottom = y + (m_imageHeight - m_textHeight) / 2;
    label->SetByDoubleRect({left, bottom, left, bottom + m_textHeight});
    label->SetText(row.GetValue());
    // Font, colour, charset and orientation are copied from the table, which is a text itself, so
    // later changes to the table do not reach labels already made.
    label->SetOrientation(GetOrientation());
    label->SetFontName(GetFontName());
    label->SetFontStyle(GetFontStyle());
    label->SetColor(GetColor());
    label->SetCharset(GetCharset());
    row.AddElement(label);
}
