#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"

/**
 * The rule tables that decide the management set of a storey, kept per forest unit in its code sets: rows of
 * management-set numbers, rows of forest-type groups, condition rows, special conditions and thinning percentages,
 * and the MZD rules per management set. Here they are typed sets with their element classes and prefixes, so the
 * code sets, set files and grids hold them; their columns and look-ups belong to the management-set rules.
 */

class THospSoubPhs : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(THospSoubPhs)
};

class THospSoubPhsMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(THospSoubPhsMN)
    void Create() override;
};

class TLesTypPhs : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLesTypPhs)
};

class TLesTypPhsMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TLesTypPhsMN)
    void Create() override;
};

class TDrKtgPhs : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TDrKtgPhs)
};

class TDrKtgPhsMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TDrKtgPhsMN)
    void Create() override;
};

class TSpecPodHSPhs : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TSpecPodHSPhs)
};

class TSpecPodHSPhsMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TSpecPodHSPhsMN)
    void Create() override;
};

class TProbirkaPhs : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TProbirkaPhs)
};

class TProbirkaPhsMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TProbirkaPhsMN)
    void Create() override;
};

class TMZDHospSoub : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TMZDHospSoub)
};

class TMZDHospSoubMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TMZDHospSoubMN)
    void Create() override;
};
