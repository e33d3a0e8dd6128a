#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "mapmodels/GroupBalancing.h"

#include <cstdint>
#include <string>

class TAreaElement;
class TRectEntity;
class Tgis_Porost;

/**
 * Shares the recorded area of every stand of a forest model (`Input`) out among the areas of its stand groups:
 * each group area gets a fixed area (hectares) in proportion to its geometric area, rounded to `aDigit`, so that
 * the groups add up to the stand's recorded area. With `ByGeometry` each part of the stand's own geometry is
 * shared out among the group areas whose reference point lies in it.
 *
 * Stands (or stand parts) whose geometric area departs from the recorded area beyond the survey tolerance, stands
 * without groups, and stands (or parts) whose groups have no area to share by are listed in the output "OE".
 */
class TVyrovnani_ZAK_DET : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TVyrovnani_ZAK_DET)
public:
    void DoIt() override;

    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    std::int32_t GetaDigit() const { return m_digit; }
    void SetaDigit(std::int32_t digit) { m_digit = digit; }
    bool GetFillVymeraByPlocha() const { return m_fillVymeraByPlocha; }
    void SetFillVymeraByPlocha(bool flag) { m_fillVymeraByPlocha = flag; }
    bool GetByGeometry() const { return m_byGeometry; }
    void SetByGeometry(bool flag) { m_byGeometry = flag; }

    /// The list of stands and stand parts out of tolerance, made (as the output) on first need.
    TRectEntity* OutOfTolerance();

    /// Balances one stand as the run would.
    void BalanceStand(Tgis_Porost& stand);

private:
    void BalanceByStand(Tgis_Porost& stand, std::int8_t digit);
    void BalanceByGeometry(Tgis_Porost& stand, std::int8_t digit);
    /// The rounding position; 0 is stored back as −2.
    std::int8_t Digit();

    std::string m_comment;
    std::int32_t m_digit = 0;
    bool m_fillVymeraByPlocha = false;
    bool m_byGeometry = false;
    kernel::Ref<TRectEntity> m_outOfTolerance;
    mapmodels::GroupPieces m_pieces;
};

namespace mapmodels {

/// Whether a geometric area (square metres) departs from a recorded one (hectares) beyond the survey tolerance.
bool AreaOutOfTolerance(double plocha, double vymera);

} // namespace mapmodels
