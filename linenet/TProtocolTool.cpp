/*
 * Appends lines of text to the file named by the protocol setting, and writes nothing while the
 * protocol is off. AddToProtocol opens and closes the file in each call, so tools given the same
 * settings can write to it in turn. MakeProtocol is a separate test for callers, which
 * AddToProtocol does not consult.
 */
#include "linenet/TProtocolTool.h"

#include "kernel/NumberText.h"
#include "linenet/TLinesAbscEntity.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

#include <cstdio>
#include <memory>

namespace {

constexpr kernel::PropInfo kProtocolToolProperties[] = {
    kernel::Property<&TProtocolTool::GetProtocol, &TProtocolTool::SetProtocol>("Protocol"),
    kernel::Property<&TProtocolTool::GetUseProtocol, &TProtocolTool::SetUseProtocol>("UseProtocol"),
    kernel::Property<&TProtocolTool::GetProtocoledLine, &TProtocolTool::SetProtocoledLine>("ProtocoledLine"),
};

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TProtocolTool, TTool, kProtocolToolProperties);

void TProtocolTool::PassProtocolTo(TProtocolTool& other) const
{
    other.m_protocol = m_protocol;
    other.m_useProtocol = m_useProtocol;
    other.m_protocoledLine = m_protocoledLine;
}

void TProtocolTool::AddToProtocol(const std::string& text)
{
    if (!m_useProtocol)
        return;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(m_protocol.c_str(), "ab"));
    if (!file)
        file.reset(std::fopen(m_protocol.c_str(), "wb"));
    if (!file)
    {
        platform::Notify().ShowError("Protocol " + text + " open error");
        throw platform::Exception("Chyba při zápisu do souboru " + m_protocol);
    }
    // The file is opened in binary mode, which translates no line ends, so CR LF is written out.
    const std::string line = platform::FromUtf8(text, platform::CodePage::Windows1250) + "\r\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    // Buffered bytes may fail to be written only at the close, so its result counts too. The close
    // stands first in the test so that it also happens after a short write, and release keeps the
    // deleter from closing again.
    if (std::fclose(file.release()) != 0 || !written)
        throw platform::Exception("Chyba při zápisu do souboru " + m_protocol);
}

void TProtocolTool::CrdToProtocol(double x, double y, const std::string& text)
{
    AddToProtocol(kernel::DoubleToStr(x, 17, 8) + kernel::DoubleToStr(y, 18, 8) + text);
}

bool TProtocolTool::MakeProtocol(std::int32_t lineNo) const
{
    return m_useProtocol && (m_protocoledLine == -1 || lineNo == m_protocoledLine);
}

void TProtocolTool::AbscToProtocol(TTopLinAbscissa*, const std::string&)
{
}

void TProtocolTool::LinToProtocol(TPolyLineElement*)
{
}

void TProtocolTool::AbscEntToProtocol(TLinesAbscEntity* list)
{
    if (!list)
        return;
    for (int i = 0; i < list->ElementsCount(); ++i)
        AbscToProtocol(list->GetAbsc(i), std::string());
}
