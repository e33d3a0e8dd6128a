/*
 * Sorts field colours into those entered by hand and those open to recomputing, and turns colours
 * and change states into their stored forms and back. The functions keep no state; an unexpected
 * colour or text is reported to the user and then gets a fixed answer, so callers go on without an
 * error.
 */
#include "forest/model/PropertyColours.h"

#include "kernel/CzechCollation.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

namespace forest {

namespace {

constexpr const char* kDivnaBarva = "To je ale divná barva políčka.";

} // namespace

bool JeBarvaModra(Barva barva)
{
    if (barva == clAqua)
        return true;
    // cl3DLight is listed here only to keep the message away; it is neither blue nor open to
    // recomputing in LzePrepocitat.
    if (barva != clYellow && barva != clWhite && barva != clInfoBk && barva != cl3DLight)
        platform::Notify().ShowInformation(kDivnaBarva);
    return false;
}

bool LzePrepocitat(Barva barva)
{
    if (barva == clYellow || barva == clWhite || barva == clInfoBk)
        return true;
    if (barva != clAqua && barva != cl3DLight)
        platform::Notify().ShowInformation(kDivnaBarva);
    return false;
}

std::int32_t BarvaNaKod(Barva barva)
{
    switch (barva)
    {
    case clInfoBk:
        return 0;
    case clWhite:
        return 1;
    case clYellow:
        return 2;
    case clAqua:
        return 5;
    default:
        // cl3DLight lands here too, and KodNaBarvu turns −1 back into it, so an unknown colour
        // returns from the round trip as cl3DLight.
        return -1;
    }
}

Barva KodNaBarvu(std::int32_t kod)
{
    switch (kod)
    {
    case 0:
        return clInfoBk;
    case 1:
        return clWhite;
    case 2:
        return clYellow;
    case 5:
        return clAqua;
    case -1:
        return cl3DLight;
    default:
        return 0;
    }
}

std::string TypZmenyNaText(std::uint8_t typ)
{
    switch (typ)
    {
    case 0:
        return "nezmenilse";
    case 1:
        return "bylNoveZaveden";
    case 2:
        return "BudeSmazan";
    default:
        return {};
    }
}

std::uint8_t TextNaTypZmeny(const std::string& text)
{
    // The texts below must stay in small letters, since they are compared with the lowered input.
    const std::string lower = kernel::LowerCase(text);
    if (lower == "nezmenilse")
        return 0;
    if (lower == "bylnovezaveden")
        return 1;
    if (lower == "budesmazan")
        return 2;
    platform::Notify().ShowInformation("Neznám typZmeny =\"" + text + "\"");
    return 0;
}

} // namespace forest
