#pragma once

#include "kernel/TOwnerEntity.h"
#include "outside/symbol/TextTypes.h"

#include <array>
#include <cstdint>
#include <string>

/**
 * An options element: every published property of its class that comes after `LastIndex` (the last one of the
 * entity) is an option, mirrored in the options file in the order of declaration.
 */
class TBaseOptions : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TBaseOptions)
};

/**
 * The program's options, reached as the main tool's `Options`. A new element holds empty texts, false flags and
 * zero numbers. The options that stand for a global of another package (the palette file, the raster switch,
 * the Kernel's table switches, the symbol package's strict rectangles) read and write that global, so their
 * value is the global's current one; `ServiceDirectory` and `CodePage` keep their own value and also set the
 * symbol package's library folder and default code page.
 */
class TOptions : public TBaseOptions
{
public:
    QUORDA_ELEMENT_CLASS(TOptions)

    /// The text options with a value of their own, in declaration order.
    enum Text : int
    {
        StartScript,
        EndScript,
        ImportScript,
        ImportSkupinParcelScript,
        ImportParcelScript,
        ImportREVScript,
        ImportZAKScript,
        ImportDETScript,
        ImportDetLinesScript,
        ImportSLUScript,
        ImportSRFScript,
        ImportTEZScript,
        ExportParScript,
        ExportSKPScript,
        ExportZAKScript,
        ExportDETScript,
        ExportSLUScript,
        ExportSRFScript,
        ExportTEZScript,
        ExportScript,
        EditorScript,
        EditorDataScript,
        ExportControlDirectory,
        ServiceDirectory,
        DataDirectory,
        ScriptDirectory,
        TemplateDirectory,
        ProjectDirectory,
        ProjectFile,
        HelpScript,
        Profil,
        TextCount
    };
    /// The flag options with a value of their own.
    enum Flag : int
    {
        DontViewProjectIntroDialog,
        AutoOpenLastProject,
        EditorOn,
        NewEditor,
        NewVersion,
        AutoSave,
        LOG,
        FlagCount
    };

    template <Text T> const std::string& GetText() const { return m_texts[T]; }
    template <Text T> void SetText(const std::string& value) { m_texts[T] = value; }
    template <Flag F> bool GetFlag() const { return m_flags[F]; }
    template <Flag F> void SetFlag(bool value) { m_flags[F] = value; }

    const std::string& Get(Text option) const { return m_texts[option]; }
    void Set(Text option, const std::string& value);
    bool Get(Flag option) const { return m_flags[option]; }

    /// Also the symbol package's library folder, without its trailing separator.
    void SetServiceDirectory(const std::string& folder);
    /// Kept made absolute against the root directory.
    void SetProjectDirectory(const std::string& folder);
    /// The palette file the system palette came from.
    std::string GetPaletteFile() const;
    /// Keeps the absolute path as the palette file's name and loads the system palette from the text as written.
    void SetPaletteFile(const std::string& fileName);
    std::int32_t GetAutoSaveInterval() const { return m_autoSaveInterval; }
    void SetAutoSaveInterval(std::int32_t minutes) { m_autoSaveInterval = minutes; }
    bool GetRaster() const;
    void SetRaster(bool value);
    TCodePage GetCodePage() const { return m_codePage; }
    /// Also the symbol package's default code page.
    void SetCodePage(TCodePage codePage);
    bool GetBDETransLiterate() const;
    void SetBDETransLiterate(bool value);
    bool GetNoBDE() const;
    void SetNoBDE(bool value);
    bool GetSHPAsDunel() const;
    void SetSHPAsDunel(bool value);
    bool GetStrictRect() const;
    void SetStrictRect(bool value);
    /// How long one statement of a client/server database may run, in seconds (the data layer's setting).
    std::int32_t GetServerStatementTimeout() const;
    /// Below a second: the data layer's default.
    void SetServerStatementTimeout(std::int32_t seconds);

private:
    std::array<std::string, TextCount> m_texts;
    std::array<bool, FlagCount> m_flags{};
    std::int32_t m_autoSaveInterval = 0;
    TCodePage m_codePage = TCodePage::cpNone;
};
