#pragma once

#include "kernel/TTool.h"

#include <string>
#include <unordered_set>

class TRectEntity;
class Tgis_ParcelaCast;

/**
 * Leaves slivers of parcels out of their parcel groups: a part of `Input` (the parcel area layer) that is smaller
 * than `MinArea` square metres is examined together with the parts of the same group and cadastral area that it
 * touches across shared lines; when the whole connected cluster stays below the minimum, every part of it gets
 * `ParZar` false and is listed in the output "PARZAR-". The recorded areas count as well, unless a part of the
 * cluster has none. Without `Test` every part examined first counts again (`ParZar` true), so the run decides
 * anew; with it, earlier exclusions stay.
 */
class TFindParcelyNoParZar : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFindParcelyNoParZar)
public:
    void DoIt() override;

    bool GetTest() const { return m_test; }
    void SetTest(bool flag) { m_test = flag; }
    double GetMinArea() const { return m_minArea; }
    void SetMinArea(double area) { m_minArea = area; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }

private:
    void Examine(Tgis_ParcelaCast& part, TRectEntity& excluded);

    bool m_test = false;
    double m_minArea = 0;
    std::string m_comment;
    std::unordered_set<const Tgis_ParcelaCast*> m_listed;
};
