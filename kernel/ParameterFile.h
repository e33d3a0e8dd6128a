#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

/**
 * Reader of sectioned parameter files: "[Section]" lines, "key=value" lines and ";" comment lines, one line per
 * `DejRadek` call, with typed getters for the last value given out.
 *
 * The file is read whole when the reader is made (so nothing stays locked) and decoded as kernel/TextFileLines.h
 * describes; any line end counts. Keys and section names come upper-cased and trimmed, values trimmed and cut to
 * 250 characters. Keys are read by a line scanner, so a key line is read up to its 254th character: a longer key
 * sets nothing but the key. Nothing raises: an unopenable or empty file is reported through `ok`, unreadable
 * typed values through `BylaChybaParametru`.
 */
class TCteniParametru
{
public:
    /// Opens the file; `ok` is true when it could be read and is not empty. Without a file name the error flag
    /// is set.
    TCteniParametru(const std::string& fileName, bool& ok);

    /**
     * Gives the next line. `eof` tells whether this is the last line (it is already set on the call that hands
     * it out). A section line gives `isSection` and its name in `text`; a key line gives `isValue`, the key and
     * the value in `text`; empty and comment lines give nothing. Past the last line every call gives nothing.
     */
    void DejRadek(bool& isValue, bool& isSection, bool& eof, std::string& key, std::string& text);

    bool BylaChybaParametru() const { return m_error; }
    /// True when the last value begins with 1, A, J, T or Y (any case).
    bool DejBooleanParametr() const;
    /// The last value scanned as a number; a value that is none sets the error flag.
    double DejRealParametr();
    double DejExtendedParametr();
    std::int32_t DejLongIntParametr();

    bool IsOpen() const { return m_open; }
    /// The number of the line read ahead (1-based); 1 after opening.
    std::int32_t LineCounter() const { return m_lineCounter; }
    /// The last value or section name given out.
    const std::string& LastValue() const { return m_lastValue; }

private:
    std::vector<std::string> m_lines;
    std::size_t m_next = 0; ///< index of the line after the current one
    std::string m_current;
    std::string m_lastValue;
    std::int32_t m_lineCounter = 0;
    bool m_open = false;
    bool m_error = false;
};

/**
 * Reader of definition files, byte by byte from a byte offset that the caller may set (`NastavPozici`), so a
 * caller can come back to a place it noted.
 *
 * A line ends at CR (a following LF belongs to it) or at LF. Each line is decoded on its own: valid UTF-8 stays,
 * anything else is read as Windows-1250; a byte-order mark at the start of the file is skipped. The file stays
 * open, shared with other readers and writers, until the reader is destroyed.
 */
class TCtiDefInfa
{
public:
    TCtiDefInfa(const std::string& fileName, bool& ok);

    /// Reads the next line from the byte offset (which moves on past its line end) into the current line.
    void NactiRadek();
    /// The byte offset of the next read.
    void NastavPozici(std::int64_t offset);
    std::int64_t Pozice() const { return m_offset; }

    /**
     * Gives the current line and reads the next. A "[KEYWORD text]" line gives `isSection`, the keyword
     * upper-cased in `SectionKeyword()` and the rest up to "]" in `text`; any other line gives its trimmed text
     * (at most 255 characters); empty and ";" lines give nothing. `eof` tells whether the file is at its end;
     * past the last line every call gives nothing.
     */
    void DejRadek(bool& isSection, bool& eof, std::string& text);

    const std::string& SectionKeyword() const { return m_sectionKeyword; }
    const std::string& FileName() const { return m_fileName; }
    bool IsOpen() const { return m_open; }
    bool Error() const { return m_error; }

private:
    bool AtEnd() const { return m_offset >= m_size; }

    std::ifstream m_file;
    std::string m_fileName;
    std::int64_t m_offset = 0;
    std::int64_t m_size = 0;
    std::string m_current;
    std::string m_sectionKeyword;
    bool m_open = false;
    bool m_error = false;
};
