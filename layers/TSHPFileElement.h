#pragma once

#include "kernel/Ref.h"
#include "space/TRegisteredGeometryElement.h"

#include <cstddef>
#include <cstdint>
#include <string>

class TDatasetElement;
class TShapeDBFTable;

/**
 * A map object read from a shapefile record. The register files it under its record number (`GetSpaceID` is
 * `RecNo`), and it reads its attributes from the row of the same number in the shapefile's table: the block
 * register's name (the shapefile's path) with ".DBF" as its extension, found without regard to case, read
 * through the object register's `TShapeDBFTable`.
 *
 * Reading a property by name answers the published and run-time properties first, then the table's field of that
 * name (empty for a missing table, row or field). Writing by name sets published properties only: the table is
 * never written through an element.
 */
class TSHPFileElement : public TRegisteredGeometryElement
{
public:
    QUORDA_ELEMENT_CLASS(TSHPFileElement)

    std::int32_t GetShapeType() const { return m_shapeType; }
    void SetShapeType(std::int32_t type) { m_shapeType = type; }
    std::int32_t GetRecNo() const { return m_recNo; }
    void SetRecNo(std::int32_t recNo) { m_recNo = recNo; }
    /// 16-bit values, published as integers; a wider value keeps its low 16 bits.
    std::int32_t GetBarva() const { return m_barva; }
    void SetBarva(std::int32_t colour) { m_barva = static_cast<std::int16_t>(colour); }
    std::int32_t GetZnacka() const { return m_znacka; }
    void SetZnacka(std::int32_t symbol) { m_znacka = static_cast<std::int16_t>(symbol); }

    /// The registered element's answer (own and run-time properties, then the field of the element's row), with
    /// the table found once for the row and the field.
    std::string GetPropertyStringByName(const std::string& name) override;
    void SetPropertyStringByName(const std::string& name, const std::string& text) override;
    std::int32_t GetSpaceID() const override;
    bool HasDBFItem(const std::string& name) override;
    std::string GetDBFFieldAsString(const std::string& name) override;
    void SetDBFFieldAsString(const std::string& name, const std::string& value) override;
    bool SetDBFRecord() override;

    // --- Virtual slots added by the shapefile element, in slot order ---
    /// The table's path: the block name with ".DBF" as extension; empty when the element's slot holds no
    /// registered element first (an unregistered element).
    virtual std::string GetDBFName() const;
    /// The object register's table; null when the element is not registered.
    virtual TDatasetElement* GetDBFTable() const;

private:
    TShapeDBFTable* ShapeTable() const;

    std::int32_t m_shapeType = 0;
    std::int32_t m_recNo = 0;
    std::int16_t m_barva = 0;
    std::int16_t m_znacka = 0;
};

/** The element of a polygon record. */
class TSHPAreaElement : public TSHPFileElement
{
public:
    QUORDA_ELEMENT_CLASS(TSHPAreaElement)

    /// A shapefile's areas are read by the hundred thousand: they come from a pool of their own.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
};

/** The element of a polyline record. */
class TSHPLineElement : public TSHPFileElement
{
public:
    QUORDA_ELEMENT_CLASS(TSHPLineElement)
};

/** The element of a point record. */
class TSHPPointElement : public TSHPFileElement
{
public:
    QUORDA_ELEMENT_CLASS(TSHPPointElement)
};

/**
 * An element prepared for shapefile export: a property it cannot answer itself is asked of `ExportProperties`
 * (referenced, not owned). The reference is kept as the element's checked handle, so a freed element reads as
 * none instead of leaving a dangling pointer.
 */
class TSHPExportElement : public TSHPFileElement
{
public:
    QUORDA_ELEMENT_CLASS(TSHPExportElement)

    TElement* GetExportProperties() const;
    void SetExportProperties(TElement* element);

    std::string GetPropertyStringByName(const std::string& name) override;

private:
    kernel::Ref<TElement> m_exportProperties;
};
