#include "dunel/DunelBlockReplacement.h"
#include "dunel/DunelFileNames.h"
#include "dunel/DunelInfoFile.h"
#include "dunel/TDunelTextElement.h"
#include "dunel/TDunelWriters.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "mapmodels/TExportLHC.h"
#include "outside/symbol/TextTypes.h"
#include "platform/FileSystem.h"

namespace {

constexpr kernel::PropInfo kTextsProperties[] = {
    kernel::Property<&TExportLHCTexts::GetCodePageStr, &TExportLHCTexts::SetCodePageStr>("CodePageStr"),
};

constexpr int kPumpEvery = 50;

/// The code page the texts are written in: the one INFO.TXT names, read as every block reader reads it.
TCodePage WrittenCodePage(const std::string& infoValue)
{
    const TCodePage named = dunel::CodePageFromInfoValue(infoValue);
    return named == TCodePage::cpNone ? TCodePage::cpWin1250 : named;
}

/// INFO.TXT of the block, replacing one there (whatever the case of its name), in CR LF lines.
void WriteInfoFile(const std::string& block, const std::string& codePage)
{
    const std::string path =
        dunel::FindBlockFile(block, dunel::kInfoFile).value_or(dunel::BlockFilePath(block, dunel::kInfoFile));
    dunel::BlockReplacement::WriteWhole(path, "SOURADNYSYSTEM=JTSK\r\nCODEPAGE=" + codePage + "\r\n");
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExportLHCTexts, TExportLHCBasic, kTextsProperties);

std::string mapmodels::DefaultInfoCodePage()
{
    switch (symbol::DefaultCodePage())
    {
    case TCodePage::cp852:
        return "852";
    case TCodePage::cpKamenicky:
        return "867";
    case TCodePage::cpWin1250:
        return "1250";
    default:
        return "HOGOFOGO";
    }
}

void TExportLHCTexts::DoIt()
{
    BeginRun();
    auto* texts = dynamic_cast<TEntity*>(GetInput());
    if (!HasBlock() || !texts || texts->ElementsCount() == 0)
        return;
    const std::string codePage = m_codePageStr.empty() ? mapmodels::DefaultInfoCodePage() : m_codePageStr;
    StartProgress(GetComment(), 0, texts->GetLastIndex());
    SetProgressText(GetBlockName());
    try
    {
        std::int32_t number = 0;
        {
            auto writer = kernel::MakeElement<TDunelTextWriter>(GetBlockName(), nullptr);
            writer->SetWriteCodePage(WrittenCodePage(codePage));
            writer->WriteText(nullptr);
            for (int i = 0; i < texts->ElementsCount(); ++i)
            {
                if (i % kPumpEvery == 0)
                {
                    SetProgress(i);
                    kernel::PumpMessages();
                }
                auto* text = dynamic_cast<TDunelTextElement*>(texts->Get(i));
                if (!text)
                {
                    // One stray element must not cost the block its INFO.TXT, or its texts would be read in the
                    // wrong code page.
                    PostTextMsg(tm_Protocol, "Export textů do bloku " + GetBlockName() + ": prvek č. " +
                                                 std::to_string(i + 1) + " není text, vynechán");
                    continue;
                }
                text->SetCislo(++number);
                writer->WriteText(text);
            }
            writer->Commit();
        }
        SetWritten(number);
        WriteInfoFile(GetBlockName(), codePage);
    }
    catch (const std::exception& error)
    {
        // The texts' files are put in place only whole: a failure before that leaves none of them in the block,
        // and Written stays 0.
        ReportFailure("Export textů", error);
    }
    ReleaseRegister();
    EndProgress();
}
