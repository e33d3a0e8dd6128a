#pragma once

#include "device/TDevice.h"
#include "platform/Exception.h"

#include <cstdint>
#include <fstream>
#include <string>

/** A file operation of a text device that failed: a file that could not be created, written or closed. */
class EInOutError : public platform::Exception
{
public:
    using platform::Exception::Exception;
};

/**
 * A text device that writes a listing to a file: WriteText and WriteLnText (a CR LF after the text) go to the
 * file named by FileName, flushed at once. Setting FileName creates the file empty (an existing one is
 * overwritten). A drawing pass (Reset, writes, Close) starts a listing: Reset keeps an open file open and opens a
 * closed one again for appending, so nothing written before is lost.
 *
 * The file follows the program's text-file rule: Windows-1250 while every character written fits it; at the
 * first one that does not, the file is rewritten as UTF-8 with a byte-order mark and continues in UTF-8, rather
 * than lose a character.
 *
 * It has no page and no projection. A file that cannot be created, or Close of a file that is not open, raises
 * EInOutError; writes to a file that is not open do nothing.
 */
class TTextFileDevice : public TDevice
{
public:
    QUORDA_ELEMENT_CLASS(TTextFileDevice)

    /// The entity's construction only: no page, no projection.
    void Create() override;
    /// Closes the file when it is open.
    void Destroy() override;

    void WriteText(const std::string& text) override;
    void WriteLnText(const std::string& text) override;
    void Reset() override;
    void Close() override;
    void Clear() override {}
    void SetVisible(bool) override {}
    void Adjust() override {}
    void SetupPage(TElement*) override {}
    std::intptr_t GetHandle() override { return 0; }

    /// The name while the file is open for writing, else empty.
    std::string GetFileName() const;
    void SetFileName(const std::string& name);

private:
    void Open(std::ios::openmode mode);
    /// Rewrites what the file holds as UTF-8 with a byte-order mark and continues in UTF-8.
    void SwitchToUtf8();

    std::string m_fileName;
    std::ofstream m_file;
    bool m_utf8 = false;
};
