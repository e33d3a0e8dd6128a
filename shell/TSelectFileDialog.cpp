/*
 * Asks for one or several files, through the main tool's callback when one is set, else through
 * the platform's open dialog. The single and the multiple answer are brought into one optional
 * list, so the code after the dialog treats them alike. The child list is emptied before the
 * dialog opens, so a cancel leaves no names from an earlier run.
 */
#include "shell/TSelectFileDialog.h"

#include "kernel/PropInfo.h"
#include "kernel/TStringListElement.h"
#include "platform/Dialogs.h"
#include "shell/TOldMainTool.h"

#include <optional>
#include <vector>

namespace {

constexpr kernel::PropInfo kSelectFileProperties[] = {
    kernel::Property<&TSelectFileDialog::GetFilter, &TSelectFileDialog::SetFilter>("Filter"),
    kernel::Property<&TSelectFileDialog::GetInitialDir, &TSelectFileDialog::SetInitialDir>("InitialDir"),
    kernel::Property<&TSelectFileDialog::GetFileName, &TSelectFileDialog::SetFileName>("FileName"),
    kernel::Property<&TSelectFileDialog::GetCaption, &TSelectFileDialog::SetCaption>("Caption"),
    kernel::Property<&TSelectFileDialog::GetResult, &TSelectFileDialog::SetResult>("Result"),
    kernel::Property<&TSelectFileDialog::GetMultiSelect, &TSelectFileDialog::SetMultiSelect>("MultiSelect"),
    kernel::ReadOnly<&TSelectFileDialog::GetFiles>("Files"),
};

constexpr const char* kFilesName = "FILES";

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSelectFileDialog, TTool, kSelectFileProperties);

TStringListElement* TSelectFileDialog::GetFiles()
{
    return static_cast<TStringListElement*>(FindOrCreateElementName(TStringListElement::StaticClass(), kFilesName));
}

void TSelectFileDialog::DoIt()
{
    m_result = false;
    // A host that embeds the program picks files itself.
    if (const TOldMainTool* mainTool = TOldMainTool::Current(); mainTool && mainTool->GetOnSelectFileEvent())
    {
        // This path ends before the child list is touched, so Files keeps what it held.
        m_result = mainTool->GetOnSelectFileEvent()(m_caption, m_initialDir, m_fileName, m_filter);
        return;
    }
    // The lookup comes first because GetFiles would create a list only to empty it.
    if (FindElementName(kFilesName))
        GetFiles()->FreeAll();
    platform::FileDialogRequest request;
    request.title = m_caption;
    request.filter = m_filter;
    request.initialDir = m_initialDir;
    request.fileName = m_fileName;
    std::optional<std::vector<std::string>> chosen;
    if (m_multiSelect)
        chosen = platform::Dialogs().OpenFiles(request);
    else if (std::optional<std::string> file = platform::Dialogs().OpenFile(request))
        chosen = std::vector<std::string>{std::move(*file)};
    // No value means a cancel; an empty list is treated the same way, which front() below relies
    // on.
    if (!chosen || chosen->empty())
        return;
    m_fileName = chosen->front();
    TStringListElement* files = GetFiles();
    for (const std::string& file : *chosen)
        files->AddString(file);
    m_result = true;
}
