#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"

/**
 * The owners of a forest unit's stands: an owner record per owner with the owner's stand lists, and the owner
 * transformations, stands that change owner.
 */

/// One stand of an owner.
class TMajPoPorostech : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TMajPoPorostech)
};

class TMajPoPorostechMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TMajPoPorostechMN)
    void Create() override;
};

/// One owner with the data of the owner's application form.
class Tmajetky : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(Tmajetky)
};

class TmajetkyMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TmajetkyMN)
    void Create() override;
};

/// One stand that changes owner.
class TTransforDleMajitele : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TTransforDleMajitele)
};

class TTransforDleMajiteleMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TTransforDleMajiteleMN)
    void Create() override;
};
