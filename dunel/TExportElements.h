#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "space/TGeometryElementCollection.h"

#include <string>
#include <unordered_set>

class TDunelAreaElement;
class TDunelLineElement;
class TEntity;
class TPropertyList;

/**
 * The base of the export tools: the names of the properties an export writes (ExpProps, a property list created
 * on first read and owned by the tool), appended one at a time by NextPropName, and their delimiter.
 */
class TExportElements : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TExportElements)

    TPropertyList* GetExpProps();
    void SetNextPropName(const std::string& name);
    void SetDelimiter(const std::string& delimiter);

private:
    TPropertyList* m_expProps = nullptr; ///< child
};

/**
 * The base of the tools that collect the Dunel lines bounding areas into Lines: a collection made on first read
 * when none was given (it is not the tool's child: it goes to whoever takes the output), or one given from
 * outside, only referenced.
 */
class TExtractAnyLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TExtractAnyLines)

    TEntity* GetLines();
    void SetLines(TEntity* lines);

    // --- Virtual slot added ---
    /// Adds the line to Lines unless it is there already (a set remembers what Lines holds, so a layer of many
    /// lines is not searched for each one).
    virtual void AddLine(TDunelLineElement* line);
    /// Whether Lines holds the line.
    bool HoldsLine(const TDunelLineElement* line);

protected:
    /// The Input when it is a Dunel area.
    TDunelAreaElement* GetAreaFromInput() const;

private:
    void IndexLines();

    kernel::Ref<TEntity> m_lines;
    std::unordered_set<const TElement*> m_held;
    const TEntity* m_indexed = nullptr;
};

class TExtractAnyLinesForArea : public TExtractAnyLines
{
public:
    QUORDA_ELEMENT_CLASS(TExtractAnyLinesForArea)
};

/**
 * The lines of Lines that bound the Input area: every piece of its outline must belong to a line of Lines, or the
 * tool stops at the first that does not and sets no output. An area not made of shared pieces gives nothing.
 */
class TExtractBoundaryLinesForArea : public TExtractAnyLinesForArea
{
public:
    QUORDA_ELEMENT_CLASS(TExtractBoundaryLinesForArea)

    void DoIt() override;
};

/** The lines of Lines that bound the holes of the Input area, hole by hole through the holes' own areas. */
class TExtractHolesLinesForArea : public TExtractAnyLinesForArea
{
public:
    QUORDA_ELEMENT_CLASS(TExtractHolesLinesForArea)

    void DoIt() override;
};

/** The boundary lines of every Dunel area of the Input entity. */
class TExtractLinesForAreas : public TExtractAnyLines
{
public:
    QUORDA_ELEMENT_CLASS(TExtractLinesForAreas)

    void DoIt() override;
    // --- Virtual slot added ---
    virtual void ExtractLinesForArea(TDunelAreaElement* area);
};

/**
 * The Dunel areas inside the holes of the Input area: those, other than the hole areas themselves, that own a
 * piece of a hole's outline (restricted to the members of AreaCollection when it is set). SubAreas is made on
 * first read when none was given, as Lines is. No output when the Input is not a Dunel area with holes.
 */
class TExtractSubAreasForArea : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TExtractSubAreasForArea)

    TEntity* GetSubAreas();
    void SetSubAreas(TEntity* areas);
    TAreaCollection* GetAreaCollection() const { return m_areaCollection.Get(); }
    void SetAreaCollection(TAreaCollection* areas) { m_areaCollection = areas; }

    void DoIt() override;

private:
    kernel::Ref<TEntity> m_subAreas;
    kernel::Ref<TAreaCollection> m_areaCollection;
};

namespace dunel {

/// The Dunel line among the owners of the piece that is itself a child of `lines`; null when there is none.
TDunelLineElement* LineOfPiece(TElement* piece, const TEntity* lines);
/// The Dunel area that holds the area geometry directly; null when none does.
TDunelAreaElement* AreaOfGeometry(const TElement* geometry);

} // namespace dunel
