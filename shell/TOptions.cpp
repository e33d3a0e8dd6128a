/*
 * Publishes the program's options under the names in kOptionsProperties and holds the setters that
 * do more than store a value. Most table rows lead to a slot of m_texts or m_flags; the others
 * name a getter and setter pair defined here or inline in the class. Those pairs either pass a
 * stored value on to the symbol package or keep nothing in the element and work on another
 * package's setting. A write by published name and a write through Set(Text) must therefore end in
 * the same setter for the two folders that need extra work.
 */
#include "shell/TOptions.h"

#include "graphics/PaletteFile.h"
#include "graphics/TColorPalette.h"
#include "kernel/KernelSwitches.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "outside/raster/RasterSwitches.h"
#include "outside/symbol/SymbolSettings.h"
#include "platform/db/Session.h"

#include <utility>

namespace {

// The option is a template argument, so each row gets its own instance of GetText and SetText with
// the slot fixed at compile time. This fits options that are only stored: SetText writes the slot
// and does nothing else, so a text with a side effect needs a row with its own setter, as
// ServiceDirectory and ProjectDirectory have.
template <TOptions::Text T> constexpr kernel::PropInfo TextOption(const char* name)
{
    return kernel::Property<&TOptions::GetText<T>, &TOptions::SetText<T>>(name);
}

// The same scheme over m_flags. A switch that lives outside the element, such as RASTER, has no
// Flag entry and cannot use this helper.
template <TOptions::Flag F> constexpr kernel::PropInfo FlagOption(const char* name)
{
    return kernel::Property<&TOptions::GetFlag<F>, &TOptions::SetFlag<F>>(name);
}

// The order is the options file's order: new options go where they belong, never in between by accident.
constexpr kernel::PropInfo kOptionsProperties[] = {
    TextOption<TOptions::StartScript>("StartScript"),
    TextOption<TOptions::EndScript>("EndScript"),
    TextOption<TOptions::ImportScript>("ImportScript"),
    TextOption<TOptions::ImportSkupinParcelScript>("ImportSkupinParcelScript"),
    TextOption<TOptions::ImportParcelScript>("ImportParcelScript"),
    TextOption<TOptions::ImportREVScript>("ImportREVScript"),
    TextOption<TOptions::ImportZAKScript>("ImportZAKScript"),
    TextOption<TOptions::ImportDETScript>("ImportDETScript"),
    TextOption<TOptions::ImportDetLinesScript>("ImportDetLinesScript"),
    TextOption<TOptions::ImportSLUScript>("ImportSLUScript"),
    TextOption<TOptions::ImportSRFScript>("ImportSRFScript"),
    TextOption<TOptions::ImportTEZScript>("ImportTEZScript"),
    TextOption<TOptions::ExportParScript>("ExportParScript"),
    TextOption<TOptions::ExportSKPScript>("ExportSKPScript"),
    TextOption<TOptions::ExportZAKScript>("ExportZAKScript"),
    TextOption<TOptions::ExportDETScript>("ExportDETScript"),
    TextOption<TOptions::ExportSLUScript>("ExportSLUScript"),
    TextOption<TOptions::ExportSRFScript>("ExportSRFScript"),
    TextOption<TOptions::ExportTEZScript>("ExportTEZScript"),
    TextOption<TOptions::ExportScript>("ExportScript"),
    TextOption<TOptions::EditorScript>("EditorScript"),
    TextOption<TOptions::EditorDataScript>("EditorDataScript"),
    TextOption<TOptions::ExportControlDirectory>("ExportControlDirectory"),
    kernel::Property<&TOptions::GetText<TOptions::ServiceDirectory>, &TOptions::SetServiceDirectory>(
        "ServiceDirectory"),
    TextOption<TOptions::DataDirectory>("DataDirectory"),
    TextOption<TOptions::ScriptDirectory>("ScriptDirectory"),
    TextOption<TOptions::TemplateDirectory>("TemplateDirectory"),
    kernel::Property<&TOptions::GetText<TOptions::ProjectDirectory>, &TOptions::SetProjectDirectory>(
        "ProjectDirectory"),
    kernel::Property<&TOptions::GetPaletteFile, &TOptions::SetPaletteFile>("PaletteFile"),
    TextOption<TOptions::ProjectFile>("ProjectFile"),
    FlagOption<TOptions::DontViewProjectIntroDialog>("DontViewProjectIntroDialog"),
    FlagOption<TOptions::AutoOpenLastProject>("AutoOpenLastProject"),
    FlagOption<TOptions::EditorOn>("EditorOn"),
    FlagOption<TOptions::NewEditor>("NewEditor"),
    FlagOption<TOptions::NewVersion>("NewVersion"),
    FlagOption<TOptions::AutoSave>("AutoSave"),
    kernel::Property<&TOptions::GetAutoSaveInterval, &TOptions::SetAutoSaveInterval>("AutoSaveInterval"),
    kernel::Property<&TOptions::GetRaster, &TOptions::SetRaster>("RASTER"),
    FlagOption<TOptions::LOG>("LOG"),
    kernel::Property<&TOptions::GetCodePage, &TOptions::SetCodePage>("CodePage"),
    TextOption<TOptions::HelpScript>("HelpScript"),
    kernel::Property<&TOptions::GetBDETransLiterate, &TOptions::SetBDETransLiterate>("BDETransLiterate"),
    kernel::Property<&TOptions::GetNoBDE, &TOptions::SetNoBDE>("No_BDE"),
    kernel::Property<&TOptions::GetSHPAsDunel, &TOptions::SetSHPAsDunel>("SHP_AsDunel"),
    TextOption<TOptions::Profil>("Profil"),
    kernel::Property<&TOptions::GetStrictRect, &TOptions::SetStrictRect>("StrictRect"),
    kernel::Property<&TOptions::GetServerStatementTimeout, &TOptions::SetServerStatementTimeout>(
        "ServerStatementTimeout"),
};

} // namespace

// No property table is passed here: the option rows belong to TOptions, which hands over its table
// below.
QUORDA_DEFINE_ELEMENT_CLASS(TBaseOptions, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TOptions, TBaseOptions, kOptionsProperties);

// Chooses the slot at run time, where SetText fixes it at compile time. The option must be below
// TextCount, since the array index is not checked.
void TOptions::Set(Text option, const std::string& value)
{
    switch (option)
    {
    // These two cases mirror the special rows of the property table. Through the default branch a
    // new ServiceDirectory would not reach the symbol package, and a relative ProjectDirectory
    // would be stored as written.
    case ServiceDirectory:
        SetServiceDirectory(value);
        break;
    case ProjectDirectory:
        SetProjectDirectory(value);
        break;
    default:
        m_texts[option] = value;
        break;
    }
}

void TOptions::SetServiceDirectory(const std::string& folder)
{
    m_texts[ServiceDirectory] = folder;
    // The separator is taken off a copy, so the option still reads back exactly as it was given.
    std::string withoutSeparator = folder;
    symbol::SetPathOfLibraries(kernel::RemoveBackSlash(withoutSeparator));
}

void TOptions::SetProjectDirectory(const std::string& folder)
{
    // An empty folder stays empty: made absolute it would read as the root directory, a folder nobody chose.
    m_texts[ProjectDirectory] = folder.empty() ? std::string() : kernel::GetAbsolutePath(folder);
}

// The name lives in the global PaletFile, so the Text enum has no entry for it and Get(Text)
// cannot reach it.
std::string TOptions::GetPaletteFile() const
{
    return PaletFile;
}

void TOptions::SetPaletteFile(const std::string& fileName)
{
    // An empty name is kept empty and not made absolute, the same rule as for the project folder.
    // The load below is called in that case too, with the empty text.
    PaletFile = fileName.empty() ? std::string() : kernel::GetAbsolutePath(fileName);
    NactiBarvickuZeSouboru(fileName);
}

// No member backs this option, so creating another TOptions does not reset it, and two elements
// give the same answer.
bool TOptions::GetRaster() const
{
    return raster::UseRasters;
}

void TOptions::SetRaster(bool value)
{
    raster::UseRasters = value;
}

// The initial cpNone of m_codePage does not pass through here, so the symbol package hears of a
// code page from this class only once the setter is called.
void TOptions::SetCodePage(TCodePage codePage)
{
    m_codePage = codePage;
    symbol::SetDefaultCodePage(codePage);
}

// This and the next two switches are variables of the kernel: a change made there directly shows
// here at the next read, without any call to the setter.
bool TOptions::GetBDETransLiterate() const
{
    return kernel::DBTransLiterate;
}

void TOptions::SetBDETransLiterate(bool value)
{
    kernel::DBTransLiterate = value;
}

bool TOptions::GetNoBDE() const
{
    return kernel::NoBDE;
}

void TOptions::SetNoBDE(bool value)
{
    kernel::NoBDE = value;
}

bool TOptions::GetSHPAsDunel() const
{
    return kernel::SHPasDunel;
}

void TOptions::SetSHPAsDunel(bool value)
{
    kernel::SHPasDunel = value;
}

bool TOptions::GetStrictRect() const
{
    return symbol::StrictRects();
}

void TOptions::SetStrictRect(bool value)
{
    symbol::SetStrictRects(value);
}

std::int32_t TOptions::GetServerStatementTimeout() const
{
    return platform::db::Settings().statementTimeoutSeconds;
}

// Changes one field of the data layer's settings: the whole structure is copied, the timeout
// replaced and the copy handed back, so the other settings keep their values. For example, 30 is
// passed on as 30, while 0 and -5 are both replaced by the default.
void TOptions::SetServerStatementTimeout(std::int32_t seconds)
{
    platform::db::DataSettings settings = platform::db::Settings();
    // No limit at all would let a stalled server hold the program for ever: a value below a second is the default.
    settings.statementTimeoutSeconds =
        seconds >= 1 ? seconds : platform::db::DefaultDataSettings().statementTimeoutSeconds;
    // The edit above touched only the local copy; without this call the new timeout would be lost.
    platform::db::SetSettings(std::move(settings));
}
