#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>

/**
 * Lists the map objects of `Areas` bounded by at least one Dunel line of `Lines` whose accuracy code is
 * `Presnost`, in the output "ATR_PUV " + the code (made on the first hit and kept across runs).
 */
class TFindAreasWithLinePresnost : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFindAreasWithLinePresnost)
public:
    void DoIt() override;

    TElement* GetAreas() const { return m_areas.Get(); }
    void SetAreas(TElement* areas) { m_areas = areas; }
    TElement* GetLines() const { return m_lines.Get(); }
    void SetLines(TElement* lines) { m_lines = lines; }
    std::int32_t GetPresnost() const { return m_presnost; }
    void SetPresnost(std::int32_t presnost) { m_presnost = presnost; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }

private:
    kernel::Ref<TElement> m_areas;
    kernel::Ref<TElement> m_lines;
    std::int32_t m_presnost = 0;
    std::string m_comment;
};

/**
 * Lists the map objects of `Input` whose geometry is a multi-area of more than one area, in the output
 * "Multi-Areas " (made on the first hit and kept across runs).
 */
class TFindMultiAreas : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFindMultiAreas)
public:
    void DoIt() override;

    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }

private:
    std::string m_comment;
};
