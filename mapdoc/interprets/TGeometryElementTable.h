#pragma once

#include "graphics/TText.h"

#include <array>
#include <string>

class TEntity;
class TGeometryElement;
class TSortedEntity;
class TStringEntity;

/**
 * A legend on a desktop: one row per distinct key among a set of map objects, each row a small image view of a
 * sample in the object's colour and symbol, its frame and a label built from the object's properties. The table's
 * font, colour, style, character set and orientation are given to every label.
 *
 * Writing Entity rebuilds the rows from that entity's map objects: the label is Delimiter1 + the value of
 * Property1, Delimiter2 + Property2, Delimiter3 + Property3 (each only when its property is named), the key the
 * values of SortBy1..3 joined; the first object of a key makes its row, later ones are ignored. The rows live in
 * the child "GES", kept sorted by key without regard to case, and are laid out from the table's top left downwards.
 * A Dunel area object gets a sample area (its kind, colour, symbol and accuracy) reaching 100 model units beyond
 * its view on every side, so the image shows its fill or hatch; a Dunel line object a sample line of the same
 * across the middle of its view; other objects leave the image empty.
 */
class TGeometryElementTable : public TText
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryElementTable)

    /// Null changes nothing.
    void SetEntity(TEntity* entity);
    /// The sorted rows, made on first use.
    TSortedEntity* GetRows();

    const std::string& GetProperty1() const { return m_properties[0]; }
    void SetProperty1(const std::string& name) { m_properties[0] = name; }
    const std::string& GetProperty2() const { return m_properties[1]; }
    void SetProperty2(const std::string& name) { m_properties[1] = name; }
    const std::string& GetProperty3() const { return m_properties[2]; }
    void SetProperty3(const std::string& name) { m_properties[2] = name; }
    const std::string& GetDelimiter1() const { return m_delimiters[0]; }
    void SetDelimiter1(const std::string& text) { m_delimiters[0] = text; }
    const std::string& GetDelimiter2() const { return m_delimiters[1]; }
    void SetDelimiter2(const std::string& text) { m_delimiters[1] = text; }
    const std::string& GetDelimiter3() const { return m_delimiters[2]; }
    void SetDelimiter3(const std::string& text) { m_delimiters[2] = text; }
    const std::string& GetSortBy1() const { return m_sortBy[0]; }
    void SetSortBy1(const std::string& name) { m_sortBy[0] = name; }
    const std::string& GetSortBy2() const { return m_sortBy[1]; }
    void SetSortBy2(const std::string& name) { m_sortBy[1] = name; }
    const std::string& GetSortBy3() const { return m_sortBy[2]; }
    void SetSortBy3(const std::string& name) { m_sortBy[2] = name; }
    double GetImageWidth() const { return m_imageWidth; }
    void SetImageWidth(double width) { m_imageWidth = width; }
    double GetImageHeight() const { return m_imageHeight; }
    void SetImageHeight(double height) { m_imageHeight = height; }
    double GetImageScale() const { return m_imageScale; }
    void SetImageScale(double scale) { m_imageScale = scale; }
    double GetImageVirtualScale() const { return m_imageVirtualScale; }
    void SetImageVirtualScale(double scale) { m_imageVirtualScale = scale; }
    double GetTextHeight() const { return m_textHeight; }
    void SetTextHeight(double height) { m_textHeight = height; }
    double GetMargins() const { return m_margins; }
    void SetMargins(double margins) { m_margins = margins; }

private:
    void CollectRows(TEntity& entity);
    void LayOut();
    /// The row's image view, frame and label at the row's top `y`.
    void LayOutRow(TStringEntity& row, double x, double y);

    std::array<std::string, 3> m_properties;
    std::array<std::string, 3> m_delimiters;
    std::array<std::string, 3> m_sortBy;
    double m_imageWidth = 0.0;
    double m_imageHeight = 0.0;
    double m_imageScale = 0.0;
    double m_imageVirtualScale = 0.0;
    double m_textHeight = 0.0;
    double m_margins = 0.0;
};
