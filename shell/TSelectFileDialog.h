#pragma once

#include "kernel/TTool.h"

#include <string>

class TStringListElement;

/**
 * Asks the user for one or several files: DoIt asks the main tool's file callback when a host set one (only
 * `Result` and `FileName` change then), else the platform's open dialog with `Filter`, `InitialDir`, `FileName` and
 * `Caption` as its title, several files at once with `MultiSelect`. On confirmation `FileName` is the first chosen
 * file, every chosen file is an item of `Files` and `Result` is true; a cancelled dialog leaves `Result` false and
 * `Files` empty.
 */
class TSelectFileDialog : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSelectFileDialog)

    void DoIt() override;

    const std::string& GetFilter() const { return m_filter; }
    void SetFilter(const std::string& filter) { m_filter = filter; }
    const std::string& GetInitialDir() const { return m_initialDir; }
    void SetInitialDir(const std::string& folder) { m_initialDir = folder; }
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    const std::string& GetCaption() const { return m_caption; }
    void SetCaption(const std::string& caption) { m_caption = caption; }
    bool GetResult() const { return m_result; }
    void SetResult(bool result) { m_result = result; }
    bool GetMultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool multiSelect) { m_multiSelect = multiSelect; }
    /// The chosen files: the child list "FILES", made when first asked for.
    TStringListElement* GetFiles();

private:
    std::string m_filter;
    std::string m_initialDir;
    std::string m_fileName;
    std::string m_caption;
    bool m_result = false;
    bool m_multiSelect = false;
};
