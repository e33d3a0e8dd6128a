#pragma once

#include "dunel/DunelCoordinates.h"
#include "dunel/DunelRecordFile.h"
#include "graphics/TWCS.h"
#include "kernel/TElement.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace dunel::test {

/// A point in file values: (first, second), both positive in an S-JTSK block.
using FilePoint = std::pair<double, double>;

/**
 * Writes a block with the record codec: vertices go to TN.CRD, and each line, area, point and text is one record;
 * record 0 of every file is the empty record a writer puts there. Numbers are record indices.
 */
class BlockBuilder
{
public:
    BlockBuilder() : m_jtsk(kernel::MakeElement<TJTSK>())
    {
        m_lines.emplace_back();
        m_areas.emplace_back();
        m_points.emplace_back();
        m_texts.emplace_back();
        m_texts.front().TextAtrib.Include(TTextAtribFlag::taZrusenT);
        m_textLines.push_back("MEVRA 2002");
    }

    /// A line through the vertices; its links none, its areas as given. Answers its number.
    std::int32_t AddLine(const std::vector<FilePoint>& vertices, std::int32_t left = 0, std::int32_t right = 0)
    {
        TLin line;
        line.Cislo = static_cast<std::int32_t>(m_lines.size());
        line.Druh = 1;
        line.PrvniBod = static_cast<std::int32_t>(m_coords.size());
        for (const auto& [first, second] : vertices)
            m_coords.push_back({first, second});
        line.PosledniBod = static_cast<std::int32_t>(m_coords.size()) - 1;
        line.LeftArea = left;
        line.RightArea = right;
        line.DrziSe = NedrziSe;
        line.Obdelnik = ExtentOf(vertices);
        line.RefBod = {vertices.front().first, vertices.front().second};
        m_lines.push_back(line);
        return line.Cislo;
    }
    TLin& Line(std::int32_t number) { return m_lines[static_cast<std::size_t>(number)]; }
    /// Walked forward and arriving at the end node, go on with `next` (forward when it begins there).
    void EndLeft(std::int32_t line, std::int32_t next, bool nextForward)
    {
        Line(line).DrziSe.EndLeft = {next, static_cast<std::uint8_t>(nextForward ? 1 : 0)};
    }
    /// Walked backward and arriving at the begin node, go on with `next`.
    void BeginLeft(std::int32_t line, std::int32_t next, bool nextForward)
    {
        Line(line).DrziSe.BeginLeft = {next, static_cast<std::uint8_t>(nextForward ? 1 : 0)};
    }
    /// A closed line whose links lead back to itself.
    std::int32_t AddClosedLine(const std::vector<FilePoint>& vertices, std::int32_t left, std::int32_t right)
    {
        std::vector<FilePoint> ring = vertices;
        ring.push_back(vertices.front());
        const std::int32_t number = AddLine(ring, left, right);
        EndLeft(number, number, true);
        BeginLeft(number, number, false);
        return number;
    }

    std::int32_t AddArea(std::int32_t lineNo, std::int32_t paterNo, FilePoint reference, std::int16_t druh = 1)
    {
        TPlocha area;
        area.Cislo = static_cast<std::int32_t>(m_areas.size());
        area.Druh = druh;
        area.LineNo = lineNo;
        area.PaterNo = paterNo;
        area.RefBod = {reference.first, reference.second};
        area.Obdelnik = ExtentOf({reference});
        area.Plocha = 100.0;
        m_areas.push_back(area);
        return area.Cislo;
    }
    TPlocha& Area(std::int32_t number) { return m_areas[static_cast<std::size_t>(number)]; }

    std::int32_t AddPoint(FilePoint at, std::int16_t druh = 1, std::int16_t barva = 0)
    {
        TBodRecord point;
        point.Cislo = static_cast<std::int32_t>(m_points.size());
        point.Druh = druh;
        point.Barva = barva;
        point.Poloha = {at.first, at.second};
        m_points.push_back(point);
        return point.Cislo;
    }
    TBodRecord& Point(std::int32_t number) { return m_points[static_cast<std::size_t>(number)]; }

    /// A text with its TN.TTX line as raw bytes of the block's code page.
    std::int32_t AddText(FilePoint at, const std::string& bytes, std::int16_t druh = 1)
    {
        TTextRecord text;
        text.Cislo = static_cast<std::int32_t>(m_texts.size());
        text.Druh = druh;
        text.StartPoint = {at.first, at.second};
        text.Height = 2.5;
        m_texts.push_back(text);
        m_textLines.push_back(bytes);
        return text.Cislo;
    }
    TTextRecord& Text(std::int32_t number) { return m_texts[static_cast<std::size_t>(number)]; }

    void SetInfo(const std::string& text) { m_info = text; }

    /// Writes the files that have records beyond record 0 (and TN.CRD when it has vertices).
    void Write(const std::string& directory, bool withEmptyFiles = false) const
    {
        if (!m_coords.empty() || withEmptyFiles)
            WriteAll(directory + "/TN.CRD", m_coords);
        if (m_lines.size() > 1 || withEmptyFiles)
            WriteAll(directory + "/TN.LIN", m_lines);
        if (m_areas.size() > 1 || withEmptyFiles)
            WriteAll(directory + "/TN.ARE", m_areas);
        if (m_points.size() > 1 || withEmptyFiles)
            WriteAll(directory + "/TN.PNT", m_points);
        if (m_texts.size() > 1 || withEmptyFiles)
        {
            WriteAll(directory + "/TN.TBX", m_texts);
            std::ofstream ttx(directory + "/TN.TTX", std::ios::binary);
            for (const std::string& line : m_textLines)
                ttx << line << "\r\n";
        }
        if (!m_info.empty())
        {
            std::ofstream info(directory + "/INFO.TXT", std::ios::binary);
            info << m_info;
        }
    }

private:
    /// The stored extent of file points in an S-JTSK block.
    TObdelnik ExtentOf(const std::vector<FilePoint>& points) const
    {
        TDoubleRect model{1e30, 1e30, -1e30, -1e30};
        for (const auto& [first, second] : points)
        {
            model.MinX = std::min(model.MinX, -first);
            model.MaxX = std::max(model.MaxX, -first);
            model.MinY = std::min(model.MinY, -second);
            model.MaxY = std::max(model.MaxY, -second);
        }
        return ModelRectToFile(CoordinateField::LineExtent, model, *m_jtsk);
    }

    template <class Record> static void WriteAll(const std::string& path, const std::vector<Record>& records)
    {
        std::ofstream out(path, std::ios::binary);
        for (const Record& record : records)
            WriteRecord(out, record);
    }

    kernel::ElementPtr<TJTSK> m_jtsk;
    std::vector<TSour> m_coords;
    std::vector<TLin> m_lines;
    std::vector<TPlocha> m_areas;
    std::vector<TBodRecord> m_points;
    std::vector<TTextRecord> m_texts;
    std::vector<std::string> m_textLines;
    std::string m_info;
};

} // namespace dunel::test
