/*
 * Implements the elements that script tests read, write and call: property tables make their
 * members visible to scripts by name, and RegisterScriptProbes makes two of the classes creatable
 * by name and adds the script method Describe. The tool probe turns its options into a child
 * element on DoIt, and the main tool probe owns an options element and collects protocol messages.
 */
#include "ScriptProbes.h"

#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "outside/zarvo/ScriptMethods.h"
#include "platform/CancelRequest.h"
#include "platform/Exception.h"

namespace {

constexpr kernel::PropInfo kScriptProbeProperties[] = {
    kernel::Property<&TScriptProbe::GetPocet, &TScriptProbe::SetPocet>("Pocet"),
    kernel::Property<&TScriptProbe::GetText, &TScriptProbe::SetText>("Text"),
    kernel::Property<&TScriptProbe::GetPlocha, &TScriptProbe::SetPlocha>("Plocha"),
    kernel::Property<&TScriptProbe::GetFlag, &TScriptProbe::SetFlag>("Flag"),
    kernel::Property<&TScriptProbe::GetShape, &TScriptProbe::SetShape>("Shape"),
    kernel::Property<&TScriptProbe::GetShapes, &TScriptProbe::SetShapes>("Shapes"),
    kernel::Property<&TScriptProbe::GetLetter, &TScriptProbe::SetLetter>("Letter"),
    kernel::Property<&TScriptProbe::GetPartner, &TScriptProbe::SetPartner>("Partner"),
    kernel::Property<&TScriptProbe::GetAnything, &TScriptProbe::SetAnything>("Anything"),
    kernel::ReadOnly<&TScriptProbe::GetResult>("Result"),
    kernel::WriteOnly<&TScriptProbe::DoCommand>("Command"),
    kernel::Property<&TScriptProbe::GetChecked, &TScriptProbe::SetChecked>("Checked"),
    kernel::WriteOnly<&TScriptProbe::RequestCancel>("RequestCancel"),
};

constexpr kernel::PropInfo kScriptToolProbeProperties[] = {
    kernel::Property<&TScriptToolProbe::GetPocet, &TScriptToolProbe::SetPocet>("Pocet"),
    kernel::Property<&TScriptToolProbe::GetText, &TScriptToolProbe::SetText>("Text"),
    kernel::Property<&TScriptToolProbe::GetPartner, &TScriptToolProbe::SetPartner>("Partner"),
};

constexpr kernel::PropInfo kScriptOptionsProbeProperties[] = {
    kernel::Property<&TScriptOptionsProbe::GetScriptDirectory, &TScriptOptionsProbe::SetScriptDirectory>(
        "ScriptDirectory"),
};

constexpr kernel::PropInfo kScriptMainProbeProperties[] = {
    kernel::ReadOnly<&TScriptMainProbe::GetOptions>("Options"),
    kernel::Property<&TScriptMainProbe::GetScriptSender, &TScriptMainProbe::SetScriptSender>("ScriptSender"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TScriptProbe, TOwnerEntity, kScriptProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TScriptToolProbe, TTool, kScriptToolProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TScriptOptionsProbe, TOwnerEntity, kScriptOptionsProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TScriptMainProbe, TOwnerEntity, kScriptMainProbeProperties);

void TScriptProbe::SetChecked(std::int32_t value)
{
    // The check comes before the assignment, so a refused value leaves the previous one in place.
    if (value < 0)
        throw platform::Exception("Checked nesmí být záporné");
    checked = value;
}

void TScriptProbe::RequestCancel(std::int32_t)
{
    // The platform qualifier is needed, as the bare name would find this member. The value written
    // is ignored; writing the property is the command.
    platform::RequestCancel();
}

void TScriptToolProbe::DoIt()
{
    // The first run has no output yet. Later runs free the old one before making the new, so the
    // tool holds one output at a time.
    if (TElement* previous = GetOutput())
        FreeElement(previous);
    auto* output = kernel::NewElement<TScriptProbe>();
    output->SetName("Výstup " + text);
    // Doubling shows that the tool really ran with its options: Pocet 3 gives an output with 6.
    output->pocet = pocet * 2;
    // AddElement makes the tool hold the new child; SetOutput then publishes it as the result.
    AddElement(output);
    SetOutput(output);
}

std::string TScriptToolProbe::NumberToPropertyName(int number)
{
    switch (number)
    {
    case 0:
        return "Text";
    case 1:
        return "Pocet";
    // A number without an option gives an empty name rather than an error.
    default:
        return {};
    }
}

void TScriptMainProbe::Create()
{
    // The base class sets up the entity first, since the next lines add a child to it.
    TOwnerEntity::Create();
    options = kernel::NewElement<TScriptOptionsProbe>();
    AddElement(options);
}

void TScriptMainProbe::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // The class is tested along with the code because the cast below is valid only for a text
    // message. Anything else stays unhandled.
    if (msg->GetMessage() == tm_Protocol && msg->Is<TMevraTextMessage>())
    {
        protocol.push_back(static_cast<TMevraTextMessage*>(msg)->GetMessageText());
        handled = true;
    }
}

void RegisterScriptProbes()
{
    // The flag lets every test ask for the registration while the classes and the method are
    // registered once per process.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterMevraClass(TScriptProbe::StaticClass());
    RegisterMevraClass(TScriptToolProbe::StaticClass());
    zarvo::RegisterScriptMethod(TScriptProbe::StaticClass(), "Describe",
                                [](TElement& self, std::span<const zarvo::ScriptValue> arguments) {
                                    // The first argument chooses the outcome: "fail" raises a
                                    // script error, and another text is put before the element's
                                    // name, so "popis" on an element named Vstup gives "popis
                                    // Vstup".
                                    const std::string prefix = zarvo::TextArgument("Describe", arguments, 0);
                                    if (prefix == "fail")
                                        throw EScriptError("Describe odmítl popis");
                                    return zarvo::ScriptValue(prefix + " " + self.GetName());
                                });
}
