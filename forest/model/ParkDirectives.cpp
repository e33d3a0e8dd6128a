#include "forest/model/ParkDirectives.h"

QUORDA_DEFINE_ELEMENT_CLASS(TParkRSH, TObecnyLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TParkRSHMN, TLesniMnozina);

void TParkRSHMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TParkRSH::StaticClass());
    SetPredponaName("ParkRSH");
}
