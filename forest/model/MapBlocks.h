#pragma once

#include "forest/model/TLesniMnozina.h"

#include <cstdint>
#include <string>

/**
 * One row of the assignment of stands to map blocks: a compartment, sub-compartment, stand and stand group (PSK
 * without blanks), and the Dunel block folder their map lies in. A compartment that lies wholly in one block has
 * a single row with "*" for the sub-compartment, stand and group.
 */
class TOddDilPorSkABlokMapy : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TOddDilPorSkABlokMapy)

    std::int32_t GetSOdd() const { return m_odd; }
    void SetSOdd(std::int32_t odd) { m_odd = odd; }
    const std::string& GetSDil() const { return m_dil; }
    void SetSDil(const std::string& text) { m_dil = text; }
    const std::string& GetSPor() const { return m_por; }
    void SetSPor(const std::string& text) { m_por = text; }
    const std::string& GetSPsk() const { return m_psk; }
    void SetSPsk(const std::string& text) { m_psk = text; }
    const std::string& GetSDirDunelu() const { return m_dirDunelu; }
    void SetSDirDunelu(const std::string& folder) { m_dirDunelu = folder; }
    const std::string& GetSDirMevu() const { return m_dirMevu; }
    void SetSDirMevu(const std::string& folder) { m_dirMevu = folder; }

    /// The compartment padded with zeros to four digits, then the sub-compartment, stand and group.
    std::string KlicRadku() const;

private:
    std::int32_t m_odd = 0;
    std::string m_dil;
    std::string m_por;
    std::string m_psk;
    std::string m_dirDunelu;
    std::string m_dirMevu;
};

/// The rows of the assignment of stands to map blocks, named "OddSkBlMap " and the row's key.
class TOddDilPorSkABlokMapyMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TOddDilPorSkABlokMapyMN)
    void Create() override;
};
