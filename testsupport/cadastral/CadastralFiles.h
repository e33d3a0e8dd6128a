#pragma once

#include "kernel/CodePage.h"

#include <algorithm>
#include <utility>
#include <initializer_list>
#include <string>
#include <vector>

namespace cadastraltest {

/**
 * Writes VFK texts for the tests, the fuzz seeds and the benchmark: blocks of a definition line and data rows, held
 * as UTF-8 and encoded when the bytes are asked for. `TwoParcels` is a small cadastral area: two squares of 100 m
 * side (parcel 15 of the building numbering and parcel 123/4) with their survey points, boundary connections,
 * labels, a title deed held by two shares (right types 30 and 92), two persons and a forest-land restriction.
 */
class VfkWriter
{
public:
    static constexpr const char* kBirthNumber = "7001011234";
    /// S-JTSK offsets of the small area's points.
    static constexpr double kY0 = 700000;
    static constexpr double kX0 = 1100000;

    void SetHeader(const std::string& header) { m_header = header; }
    void Add(const std::string& line) { m_lines.push_back(line); }

    /// The text with CR LF line ends, encoded in `encoding`.
    std::string Bytes(platform::CodePage encoding = platform::CodePage::Iso8859_2) const
    {
        std::string bytes;
        auto put = [&](const std::string& line) {
            bytes += kernel::ConvertCodePage(line, platform::CodePage::Utf8, encoding);
            bytes += "\r\n";
        };
        put("&HVERZE;\"5.0\"");
        if (!m_header.empty())
            put(m_header);
        for (const std::string& line : m_lines)
            put(line);
        put("&K");
        return bytes;
    }

    static std::string Point(int id, double y, double x, int code = 3)
    {
        return "&DSOBR;" + std::to_string(id) + ";1;" + Number(y) + ";" + Number(x) + ";" + std::to_string(code);
    }
    static std::string Connection(const std::string& hp, int point, int order, const std::string& parameter)
    {
        return "&DSBP;;" + std::to_string(point) + ";" + std::to_string(order) + ";" + hp + ";;;;" + parameter;
    }
    static std::string Number(double value)
    {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
        return text;
    }

    /// `parameter` is the PARAMETRY_SPOJENI of every straight connection, as the file writes it.
    static VfkWriter TwoParcels(const std::string& parameter = "\"1\"")
    {
        VfkWriter file;
        file.SetHeader("&HCODEPAGE;\"WE8ISO8859P2\"");
        file.Add("&BKATUZE;KOD N6;OBCE_KOD N6;NAZEV T48");
        file.Add("&DKATUZE;600001;500001;\"Dolní;Lhota\"");
        file.Add("&BSOBR;ID N30;STAV_DAT N2;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;KODCHB_KOD N2");
        const double corners[6][2] = {{0, 0}, {100, 0}, {200, 0}, {200, 100}, {100, 100}, {0, 100}};
        for (int i = 0; i < 6; ++i)
            file.Add(Point(i + 1, kY0 + corners[i][0], kX0 + corners[i][1]));
        file.Add("&BSBP;ID N30;BP_ID N30;PORADOVE_CISLO_BODU N38;HP_ID N30;OB_ID N30;DPM_ID N30;ZVB_ID N30;"
                 "PARAMETRY_SPOJENI T100");
        const int sides[7][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}, {2, 5}};
        for (int i = 0; i < 7; ++i)
        {
            const std::string hp = std::to_string(i + 1);
            // The rows of a line come in reverse order of their order numbers; the reader sorts them.
            file.Add(Connection(hp, sides[i][1], 2, parameter));
            file.Add(Connection(hp, sides[i][0], 1, parameter));
        }
        // The boundary lines with the parcels on their sides, which other readers build the parcels' polygons from.
        file.Add("&BHP;ID N30;STAV_DAT N2;PAR_ID_1 N30;PAR_ID_2 N30");
        const char* const sidesOf[7] = {"1001;", "1002;", "1002;", "1002;", "1001;", "1001;", "1001;1002"};
        for (int i = 0; i < 7; ++i)
            file.Add("&DHP;" + std::to_string(i + 1) + ";0;" + sidesOf[i]);
        file.Add("&BPAR;ID N30;STAV_DAT N2;KATUZE_KOD N6;KATUZE_KOD_PUV N6;DRUH_CISLOVANI_PAR N1;KMENOVE_CISLO_PAR N5;"
                 "PODDELENI_CISLA_PAR N3;DIL_PARCELY N1;VYMERA_PARCELY N9;TEL_ID N30;DRUPOZ_KOD N2;ZDPAZE_KOD N1;"
                 "PAR_TYPE T10");
        file.Add("&DPAR;1001;0;600001;600001;1;15;;;10000;;13;6;\"PKN\"");
        file.Add("&DPAR;1002;0;600001;600001;2;123;4;;1234;501;2;4;\"PKN\"");
        file.Add("&BOP;ID N30;OPAR_TYPE T10;PAR_ID N30;TEXT T255;SOURADNICE_Y N10.2;SOURADNICE_X N10.2");
        file.Add("&DOP;2001;\"PC\";1001;\"15\";" + Number(kY0 + 50) + ";" + Number(kX0 + 50));
        file.Add("&DOP;2002;\"PC\";1002;\"123/4\";" + Number(kY0 + 150) + ";" + Number(kX0 + 50));
        file.Add("&DOP;2003;\"ZN\";1002;\"les\";" + Number(kY0 + 150) + ";" + Number(kX0 + 60));
        file.Add("&BOPSUB;ID N30;OPSUB_TYPE T10;RODNE_CISLO T10;JMENO T100;PRIJMENI T100;ICO N8;OBEC T48");
        file.Add(std::string("&DOPSUB;301;\"OFO\";\"") + kBirthNumber + "\";\"Jan\";\"Novák\";;\"Žďár\"");
        file.Add("&DOPSUB;302;\"OFO\";\"8002021234\";\"Petr\";\"Dvořák\";;\"Brno\"");
        file.Add("&BTEL;ID N30;KATUZE_KOD N6;CISLO_TEL N4");
        file.Add("&DTEL;501;600001;77");
        file.Add("&BVLA;ID N30;OPSUB_ID N30;TEL_ID N30;TYPRAV_KOD T4;PODIL_CITATEL N10;PODIL_JMENOVATEL N10");
        file.Add("&DVLA;401;301;501;\"30\";1;2");
        file.Add("&DVLA;402;302;501;\"92\";1;3");
        file.Add("&BRZO;PAR_ID N30;ZPOCHR_KOD N2");
        file.Add("&DRZO;1002;26");
        file.Add("&DRZO;1001;5");
        return file;
    }

    /// Adds an arc connection (parameter 16) of the points, in order.
    void AddArc(const std::string& hp, std::initializer_list<int> points)
    {
        int order = 0;
        for (int point : points)
            Add(Connection(hp, point, ++order, "\"16\""));
    }

    /// Replaces `from` by `to` in every line.
    void Replace(const std::string& from, const std::string& to)
    {
        for (std::string& line : m_lines)
            for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size()))
                line.replace(at, from.size(), to);
    }

    /// Inserts `line` after the first line that is `after`.
    void InsertAfter(const std::string& after, const std::string& line)
    {
        const auto at = std::find(m_lines.begin(), m_lines.end(), after);
        m_lines.insert(at == m_lines.end() ? at : at + 1, line);
    }

    /// Drops the parcel rows (definition and data), so the labels link to no parcel.
    void DropParcelRows()
    {
        m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(),
                                     [](const std::string& line) {
                                         return line.rfind("&BPAR;", 0) == 0 || line.rfind("&DPAR;", 0) == 0;
                                     }),
                      m_lines.end());
    }

private:
    std::string m_header;
    std::vector<std::string> m_lines;
};

/**
 * Writes VGI texts and the older sectioned texts for the tests and the fuzz seeds, held as UTF-8 and written in
 * Windows-1250. Coordinates are written as the file gives them (S-JTSK Y then X).
 */
class VgiWriter
{
public:
    void Add(const std::string& line) { m_lines.push_back(line); }

    /// A closed square line of the side with its lower corner at (y, x): "&L P" then "L" rows, or "P"/"NL" first.
    void Square(double y, double x, double side, const std::string& start = "&L P", int accuracy = 3)
    {
        // Y then X, so the ring runs the way the model's areas count positive.
        const double corners[5][2] = {{0, 0}, {0, side}, {side, side}, {side, 0}, {0, 0}};
        for (int i = 0; i < 5; ++i)
            Add((i == 0 ? start : std::string("L")) + " " + VfkWriter::Number(y + corners[i][0]) + " " +
                VfkWriter::Number(x + corners[i][1]) + (i == 0 ? " T=" + std::to_string(accuracy) : ""));
    }

    /// A parcel object: the attribute, the square and the text.
    void Parcel(const std::string& parcis, double y, double x, const std::string& text, int kind = 1)
    {
        Add("&O KLADPAR " + parcis);
        Add("&A PARCIS=" + parcis);
        Square(y, x, 100);
        Add("&T " + VfkWriter::Number(y + 50) + " " + VfkWriter::Number(x + 50) + " \"" + text + "\" K=" +
            std::to_string(kind));
    }

    std::string Bytes() const
    {
        std::string bytes;
        for (const std::string& line : m_lines)
            bytes += kernel::ConvertCodePage(line, platform::CodePage::Utf8, platform::CodePage::Windows1250) + "\r\n";
        return bytes;
    }

    /// Two parcel objects side by side, 123.4 and 15, in coordinates relative to the header's offsets.
    static VgiWriter TwoParcels()
    {
        VgiWriter file;
        file.Add("&V 600001 " + VfkWriter::Number(VfkWriter::kY0) + " " + VfkWriter::Number(VfkWriter::kX0));
        file.Add("&R 0 0 1000 1000 X R");
        file.Parcel("123.4", 0, 0, "123/4");
        file.Parcel("15", 100, 0, "15", 28);
        return file;
    }

    /// A line of the points (y, x pairs), started by a "P" row.
    void Line(std::initializer_list<std::pair<double, double>> points)
    {
        bool first = true;
        for (const auto& [y, x] : points)
        {
            Add(std::string(first ? "P " : "L ") + VfkWriter::Number(y) + " " + VfkWriter::Number(x));
            first = false;
        }
    }

    /// The sectioned variant: a section of lines (two squares of 100 m sharing a side, each boundary line from node
    /// to node) and a section of texts (a building parcel 15, parcel 7/2 and a name outside every area).
    static VgiWriter Sectioned()
    {
        VgiWriter file;
        const double y = VfkWriter::kY0;
        const double x = VfkWriter::kX0;
        file.Add("&V 600002 0 0");
        file.Add("&U 1");
        file.Line({{y, x}, {y + 100, x}});
        file.Line({{y + 100, x}, {y + 200, x}});
        file.Line({{y + 200, x}, {y + 200, x + 100}, {y + 100, x + 100}});
        file.Line({{y + 100, x + 100}, {y, x + 100}, {y, x}});
        file.Line({{y + 100, x}, {y + 100, x + 100}});
        file.Add("&U 2");
        file.Add("&T " + VfkWriter::Number(VfkWriter::kY0 + 50) + " " + VfkWriter::Number(VfkWriter::kX0 + 50) +
                 " \"15\" K=28");
        file.Add("&T " + VfkWriter::Number(VfkWriter::kY0 + 150) + " " + VfkWriter::Number(VfkWriter::kX0 + 50) +
                 " \"7/2\" K=1");
        file.Add("&T " + VfkWriter::Number(VfkWriter::kY0 + 5000) + " " + VfkWriter::Number(VfkWriter::kX0) +
                 " \"Hůrka\" K=1");
        return file;
    }

private:
    std::vector<std::string> m_lines;
};

} // namespace cadastraltest
