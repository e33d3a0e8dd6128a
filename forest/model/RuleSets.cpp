#include "forest/model/RuleSets.h"

QUORDA_DEFINE_ELEMENT_CLASS(THospSoubPhs, TObecnyLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(THospSoubPhsMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TLesTypPhs, TObecnyLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TLesTypPhsMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TDrKtgPhs, TObecnyLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TDrKtgPhsMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TSpecPodHSPhs, TObecnyLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TSpecPodHSPhsMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TProbirkaPhs, TObecnyLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TProbirkaPhsMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TMZDHospSoub, TObecnyLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TMZDHospSoubMN, TLesniMnozina);

void THospSoubPhsMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&THospSoubPhs::StaticClass());
    SetPredponaName("HospSoubPhs");
}

void TLesTypPhsMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TLesTypPhs::StaticClass());
    SetPredponaName("LesTypPhs");
}

void TDrKtgPhsMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TDrKtgPhs::StaticClass());
    SetPredponaName("DrKtgPhs");
}

void TSpecPodHSPhsMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TSpecPodHSPhs::StaticClass());
    SetPredponaName("SpecPodHSPhs");
}

void TProbirkaPhsMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TProbirkaPhs::StaticClass());
    SetPredponaName("ProbirkaPhs");
}

void TMZDHospSoubMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TMZDHospSoub::StaticClass());
    SetPredponaName("MzdHS");
}
