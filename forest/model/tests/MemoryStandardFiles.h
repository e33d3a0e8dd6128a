#pragma once

// Files of the forest-plan exchange standard served from memory, with a row importer that notes what it applies.
#include "forest/codelists/ForestText.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace forest_test {

using Row = std::vector<std::pair<std::string, std::string>>;

struct FileInMemory
{
    std::vector<Row> rows;
    int declared = -1; ///< the rows the header declares; -1 for as many as there are
};

/**
 * Reads rows as the standard readers do: each read counts, the reader is at its end once a read went past the
 * declared rows or, unless the end is judged by the row count alone, found no further row. Row i starts at byte
 * offset 1000 · i.
 */
class MemoryDataReader : public forest::StandardDataReader
{
public:
    explicit MemoryDataReader(FileInMemory file)
        : m_rows(std::move(file.rows)), m_declared(file.declared < 0 ? static_cast<int>(m_rows.size()) : file.declared)
    {
    }

    bool NactiRadek() override
    {
        ++m_read;
        if (m_next >= m_rows.size())
        {
            m_exhausted = true;
            return false;
        }
        m_current = m_next++;
        return true;
    }
    bool Konec() const override { return m_read > m_declared || m_exhausted; }
    std::int32_t CisloNactenehoRadku() const override { return m_read; }
    std::int32_t PocetRadku() const override { return m_declared; }
    const Row& Radek() const override { return m_rows.at(m_current); }
    std::int32_t CisloOddeleni() const override
    {
        if (Konec())
            return 32000;
        for (const auto& [column, value] : m_rows.at(m_current))
            if (column == "ODD")
                return forest::TextNaCele(value);
        return 0;
    }
    std::int64_t SeekRadku() const override { return static_cast<std::int64_t>(m_current) * 1000; }
    void Posun(std::int64_t offset) override
    {
        m_next = static_cast<std::size_t>(offset / 1000);
        m_exhausted = false;
    }
    void PosunNaKonec() override
    {
        m_next = m_rows.size();
        m_exhausted = false;
    }
    void NactiBlok() override {}
    void NastavCisloNactenehoRadku(std::int32_t count) override { m_read = count; }
    void NastavCistJenPoODD(bool) override {}
    std::string OddelovacMeziNasobnymiHodnotami() const override { return ","; }

private:
    std::vector<Row> m_rows;
    int m_declared;
    int m_read = 0;
    std::size_t m_next = 0;
    std::size_t m_current = 0;
    bool m_exhausted = false;
};

/// One application of a row: the file, the pass, the compartment current in the unit, and the row's ID.
struct Applied
{
    std::string file;
    bool nastavuj;
    int currentOdd;
    std::string id;
    bool operator==(const Applied&) const = default;
};

class RecordingImporter : public forest::StandardRowImport
{
public:
    RecordingImporter(::TLesniCelek& unit, std::vector<Applied>& log) : m_unit(unit), m_log(log) {}

    void SetOddelovac(const std::string& separator) override { oddelovac = separator; }
    void SetJmenoTextFile(const std::string& name) override { m_file = name; }
    void SetPUVOD_DAT_PP(const std::string& origin) override { puvod = origin; }
    void SetNastavuj(bool on) override { m_nastavuj = on; }
    void SetNevytvaretNoveOddeleni(bool) override {}
    void SetInput(forest::StandardDataReader* reader) override { m_reader = reader; }
    void DoIt() override
    {
        std::string id;
        for (const auto& [column, value] : m_reader->Radek())
            if (column == "ID")
                id = value;
        auto* current = dynamic_cast<TOddeleni*>(m_unit.GetLHC()->GetOddeleniMN()->GetAktualniPrvek());
        m_log.push_back({m_file, m_nastavuj, current ? current->GetODD() : -1, id});
    }

    std::string oddelovac;
    std::string puvod;

private:
    ::TLesniCelek& m_unit;
    std::vector<Applied>& m_log;
    std::string m_file;
    bool m_nastavuj = false;
    forest::StandardDataReader* m_reader = nullptr;
};

/// Serves the files by their bare names, whatever folder they are asked in.
class MemoryStandardFiles : public forest::DataSourceServices
{
public:
    std::unique_ptr<forest::StandardFileReader> OtevriCiselnikStandardu(const std::string& file) override
    {
        return Open(codeLists, file);
    }
    std::unique_ptr<forest::StandardDataReader> OtevriDataStandardu(const std::string& file) override
    {
        return Open(dataFiles, file);
    }
    std::unique_ptr<forest::StandardRowImport> VytvorImportStandardu(::TLesniCelek& unit) override
    {
        auto importer = std::make_unique<RecordingImporter>(unit, applied);
        importers.push_back(importer.get());
        return importer;
    }
    std::string VyberAdresarISHUL() override { return chosenFolder; }

    std::map<std::string, FileInMemory> codeLists;
    std::map<std::string, FileInMemory> dataFiles;
    std::vector<Applied> applied;
    std::vector<RecordingImporter*> importers;
    std::string chosenFolder;

private:
    static std::unique_ptr<MemoryDataReader> Open(const std::map<std::string, FileInMemory>& files,
                                                  const std::string& path)
    {
        const auto found = files.find(std::filesystem::path(path).filename().string());
        // A missing file reads as one without rows.
        return std::make_unique<MemoryDataReader>(found == files.end() ? FileInMemory{} : found->second);
    }
};

/** Installs MemoryStandardFiles for one scope. */
class ScopedStandardFiles
{
public:
    ScopedStandardFiles()
    {
        auto services = std::make_unique<MemoryStandardFiles>();
        m_services = services.get();
        m_previous = forest::InstallZdroje(std::move(services));
    }
    ~ScopedStandardFiles() { forest::InstallZdroje(std::move(m_previous)); }
    ScopedStandardFiles(const ScopedStandardFiles&) = delete;
    ScopedStandardFiles& operator=(const ScopedStandardFiles&) = delete;

    MemoryStandardFiles* operator->() { return m_services; }

private:
    MemoryStandardFiles* m_services;
    std::unique_ptr<forest::DataSourceServices> m_previous;
};

} // namespace forest_test
