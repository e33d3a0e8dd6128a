#include "forest/model/OwnerRecords.h"

QUORDA_DEFINE_ELEMENT_CLASS(TMajPoPorostech, TObecnyLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TMajPoPorostechMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(Tmajetky, TObecnyLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TmajetkyMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TTransforDleMajitele, TObecnyLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TTransforDleMajiteleMN, TLesniMnozina);

void TMajPoPorostechMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TMajPoPorostech::StaticClass());
    SetPredponaName("MajPoPor");
}

void TmajetkyMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&Tmajetky::StaticClass());
    SetPredponaName("CiMaj");
}

void TTransforDleMajiteleMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TTransforDleMajitele::StaticClass());
    SetPredponaName("Transf");
}
