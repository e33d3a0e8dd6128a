/*
 * Writes text to a file, starting in Windows-1250 and moving to UTF-8 once a text does not fit.
 * Naming a file empties it, Close ends a pass, and Reset opens the same file again to append. The
 * stream's open state decides what a call may do, and m_utf8 must match the encoding of the bytes
 * already in the file.
 */
#include "shell/TTextFileDevice.h"

#include "kernel/PropInfo.h"
#include "kernel/TextFileLines.h"
#include "platform/TextCodec.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

constexpr kernel::PropInfo kTextFileDeviceProperties[] = {
    kernel::Property<&TTextFileDevice::GetFileName, &TTextFileDevice::SetFileName>("FileName"),
};

std::string ReadBytes(const std::string& path)
{
    // A missing file reads as empty, which makes Reset start it in Windows-1250.
    if (!platform::IsRegularFile(path))
        return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTextFileDevice, TDevice, kTextFileDeviceProperties);

void TTextFileDevice::Create()
{
    // The device's page and projection are for drawing surfaces; a file has neither.
    TOwnerEntity::Create();
}

void TTextFileDevice::Destroy()
{
    if (m_file.is_open())
        m_file.close();
    TDevice::Destroy();
}

std::string TTextFileDevice::GetFileName() const
{
    return m_file.is_open() ? m_fileName : std::string();
}

void TTextFileDevice::SetFileName(const std::string& name)
{
    if (m_file.is_open())
        m_file.close();
    m_fileName = name;
    m_utf8 = false;
    Open(std::ios::binary | std::ios::trunc);
}

void TTextFileDevice::Open(std::ios::openmode mode)
{
    m_file.clear();
    m_file.open(m_fileName, std::ios::out | mode);
    if (!m_file.is_open())
        throw EInOutError("Nelze vytvořit soubor " + m_fileName + " (" + std::strerror(errno) + ")");
}

void TTextFileDevice::SwitchToUtf8()
{
    // Closing brings buffered bytes to the disk before they are read back. The read must also
    // precede Open, which truncates the file.
    m_file.close();
    const std::string written = platform::ToUtf8(ReadBytes(m_fileName), platform::CodePage::Windows1250);
    m_utf8 = true;
    Open(std::ios::binary | std::ios::trunc);
    m_file << kernel::kUtf8ByteOrderMark << written;
}

void TTextFileDevice::WriteText(const std::string& text)
{
    if (!m_file.is_open())
        return;
    // The whole text is tested before any of it is written: "ž" fits Windows-1250, while "Ω" does
    // not and converts the file first. Once m_utf8 is set, the test is skipped.
    if (!m_utf8 && !platform::CanEncode(text, platform::CodePage::Windows1250))
        SwitchToUtf8();
    if (m_utf8)
        m_file << text;
    else
        m_file << platform::FromUtf8(text, platform::CodePage::Windows1250);
    m_file.flush();
}

void TTextFileDevice::WriteLnText(const std::string& text)
{
    WriteText(text + "\r\n");
}

void TTextFileDevice::Reset()
{
    if (m_file.is_open())
        return;
    if (m_fileName.empty())
        throw EInOutError("Soubor výpisu není určen");
    // A file that already holds UTF-8 continues in UTF-8.
    m_utf8 = ReadBytes(m_fileName).starts_with(kernel::kUtf8ByteOrderMark);
    Open(std::ios::binary | std::ios::app);
}

void TTextFileDevice::Close()
{
    if (!m_file.is_open())
        throw EInOutError("Soubor " + m_fileName + " není otevřen");
    m_file.close();
    // Stream failure flags persist until Open clears them, so this also reports a write that
    // failed earlier in the pass.
    if (m_file.fail())
        throw EInOutError("Nelze zapsat soubor " + m_fileName);
}
