#pragma once

#include "persistence/TDatabaseClass.h"

#include <string>

/**
 * The list of soil-improving species by management set: besides the rows it reads two texts of the row it last
 * stood on, the species joined with "&" (`DR_ZKR`) and the forest types joined with "&" (`LT_SLT`), the forms
 * the management-set conditions compare against.
 */
class TDatabaseMel_DrevClass : public TDatabaseClass
{
public:
    QUORDA_ELEMENT_CLASS(TDatabaseMel_DrevClass)

    /// "Mel_DR1", then "&" and each of "Mel_DR2" to "Mel_DR10" that is not blank.
    std::string GetDR_ZKR() const;
    /// "LT" trimmed, without its last character, trimmed again, blank runs reduced to one "&".
    std::string GetLT_SLT() const;
};
