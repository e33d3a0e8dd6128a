#pragma once

#include "shell/TFormTool.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class Tgis_LHC;

/**
 * The form of the district export: the source and target folders (each with a folder picker), the district number
 * with the district folder it gives, the enterprise's number of the forest unit, the buttons of the district blocks
 * and of the forest-unit blocks, a status bar and the check box "LHC v jednom bloku" that relabels them.
 */
class TExportTrumoDialog_Form : public TMevraForm
{
public:
    TExportTrumoDialog_Form();
    const char* FormClassName() const override { return "TExportTrumoDialog_Form"; }

    QLineEdit* Source() const { return m_source; }
    QLineEdit* Target() const { return m_target; }
    QSpinBox* District() const { return m_district; }
    QLabel* DistrictPath() const { return m_districtPath; }
    QSpinBox* UnitNumber() const { return m_unitNumber; }
    QCheckBox* AllInOne() const { return m_allInOne; }
    QLabel* SourceLabel() const { return m_sourceLabel; }
    /// The block buttons by the names ActiveButton takes ("ZRO", "VODKOM", "CTIREVIR", "REV", …).
    const std::map<std::string, QPushButton*>& BlockButtons() const { return m_blockButtons; }
    QPushButton* EverythingButton() const { return m_everything; }

    /// The target folder with a trailing separator, the district number text and a separator.
    std::string DistrictFolder() const;

private:
    QPushButton* AddButton(QGroupBox* group, const char* name, const char* caption, const char* key);
    void Press(const std::string& key);
    void SourceChanged();
    void Relabel();

    QLineEdit* m_source;
    QLineEdit* m_target;
    QSpinBox* m_district;
    QLabel* m_districtPath;
    QSpinBox* m_unitNumber;
    QCheckBox* m_allInOne;
    QLabel* m_sourceLabel;
    QPushButton* m_everything;
    std::map<std::string, QPushButton*> m_blockButtons;
};

/**
 * Exports the blocks of a forest unit per forest district for the state forest enterprise: each button runs the
 * export scripts under "Ryx\Trumo\" that belong to it, which read the folders, block names and the district
 * condition from this tool's published properties. Every script has run before the next step of a button starts.
 */
class TExportTrumoDialog : public TFormTool
{
public:
    QUORDA_ELEMENT_CLASS(TExportTrumoDialog)
public:
    void CreateForm() override;

    /// Runs what the button of that key does: "REV" … "HOP", "VSE", "CTIREVIR", "ZRO", "VODKOM".
    void Press(const std::string& key);

    std::string GetSourceDataDirectory() const;
    const std::string& GetBlockName() const { return m_blockName; }
    void SetBlockName(const std::string& name) { m_blockName = name; }
    std::string GetLHCBlockName() const;
    std::string GetFullBlockName() const;
    std::int32_t GetCisloReviru() const;
    std::int32_t GetCisloLHCTrumo() const;
    std::string GetCondition() const;
    bool GetAllInOne() const;
    std::string GetText() const;
    void SetText(const std::string& text);
    std::string GetActiveButton() const { return std::string(); }
    /// All block buttons black, then the one of that exact name red.
    void SetActiveButton(const std::string& name);

    TExportTrumoDialog_Form* TrumoForm() const;

private:
    void RunScript(const std::string& name);
    /// The forest unit of "DATA" made current, with the enterprise's number stored; null without one.
    Tgis_LHC* PrepareUnit();
    /// The districts (number, name) of the current unit, taken once; false, with a message, without any.
    bool FindDistricts();
    void DistrictBlock(const std::string& stem);
    void WholeUnitBlock(const std::string& stem);
    void ReadDistrict();

    std::string m_blockName;
    bool m_districtsTaken = false;
    std::vector<std::pair<std::int32_t, std::string>> m_districts;
};

/// The district number as text of at least two digits (7 gives "07").
std::string DistrictNumberText(std::int32_t number);
