#pragma once

#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TLesniCelek;

/**
 * The record of a stand group of the stand map in the descriptive data of a forest unit (Input, a TLesniCelek):
 * the group of that compartment (ODD), sub-compartment (DIL), stand (POR) and designation (PSK), designations
 * compared without blanks and letter case. A compartment that is not in memory is read from the unit's source
 * first (CompartmentInMemory.h), so that any stand of the map has its record. `Found` tells whether there is one;
 * `Plocha` is its area in hectares and `SKUPPARC` its parcel group. When the compartment in memory holds typed values
 * its source does not, the user is asked before it is replaced; a No leaves it and finds nothing. A compartment the
 * source cannot read is said in a box and answers `Error` 1.
 */
class TPopisSkupiny : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TPopisSkupiny)

    void DoIt() override;

    std::int32_t GetODD() const { return m_odd; }
    void SetODD(std::int32_t odd) { m_odd = odd; }
    const std::string& GetDIL() const { return m_dil; }
    void SetDIL(const std::string& dil) { m_dil = dil; }
    const std::string& GetPOR() const { return m_por; }
    void SetPOR(const std::string& por) { m_por = por; }
    const std::string& GetPSK() const { return m_psk; }
    void SetPSK(const std::string& psk) { m_psk = psk; }

    bool GetFound() const { return m_found; }
    double GetPlocha() const { return m_plocha; }
    const std::string& GetSKUPPARC() const { return m_skupparc; }

private:
    bool MuzeNahraditOddeleni(TLesniCelek& celek) const;

    std::int32_t m_odd = 0;
    std::string m_dil;
    std::string m_por;
    std::string m_psk;
    bool m_found = false;
    double m_plocha = 0;
    std::string m_skupparc;
};
