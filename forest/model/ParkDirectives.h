#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"

/**
 * The management directives of a national park: per target management group, management type and site type, the
 * main species with their required shares and the allowed species. The forest unit's code sets hold them as one
 * typed set; the rows' fields and the grading against them belong to the directives themselves.
 */

class TParkRSH : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TParkRSH)
};

class TParkRSHMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TParkRSHMN)
    void Create() override;
};
