/*
 * Checks that a table comes out as CSV text and as a workbook with its figures as shown, and that
 * a failed export changes nothing. zoneTable() builds the table most of the checks share, and a
 * test that writes files does so in a ScratchFolder of its own. A workbook is judged by its stored
 * XML: unzipped() extracts one member with the unzip tool, which must be installed, and
 * storedCell() follows a cell's style index to its number format. Comparing folder.names() with
 * the full list of expected files shows that no temporary stays behind.
 */
#include "files/TableExport.h"

#include "CoreTestSupport.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/resource.h>

namespace nivlaro {
namespace {

namespace fs = std::filesystem;

using TempFolder = test::ScratchFolder;

// Reads in binary, so CR LF pairs and zip data arrive unchanged. A file that cannot be opened
// reads as an empty text.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One member of a zip archive, as the unzip tool extracts it.
std::string unzipped(const fs::path& archive, const std::string& member) {
    // The command goes through the shell; the single quotes keep a path or member name with spaces
    // as one argument.
    const std::string command = "unzip -p '" + archive.string() + "' '" + member + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string text;
    char buffer[4096];
    // Appends by count, not up to a terminator, so a zero byte in the member does not cut the text
    // short.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    ::pclose(pipe);
    // The tool's exit status is not looked at: a missing member gives an empty text, which then
    // shows up as "(none)" or "(no cell)" in the comparisons.
    return text;
}

// Returns the first group of the first match, so the pattern needs a group. "(none)" tells a
// failed search from a group that matched an empty text.
std::string firstMatch(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : "(none)";
}

// A sheet's cell as the workbook stores it: its value or text, and its number format.
struct StoredCell {
    // Text carries the prefix "text:", so the text 11 and the number 11 compare as different.
    std::string value;
    // Empty when the cell names no style.
    std::string format;
};

// Looks a cell up by its reference, such as "C2", and resolves its format in two steps: style
// index to number format id, then id to format code.
StoredCell storedCell(const std::string& sheetXml, const std::string& stylesXml,
                      const std::string& reference) {
    // The quote closing the reference keeps A1 from matching A10. [\s\S] is used because a dot
    // does not match a line break, and a cell's text can hold one.
    const std::string cell =
        firstMatch(sheetXml, "(<c r=\"" + reference + "\"[^>]*(/>|>[\\s\\S]*?</c>))");
    StoredCell stored;
    if (cell == "(none)")
        return {"(no cell)", ""};
    stored.value = cell.find("t=\"inlineStr\"") != std::string::npos
                       ? "text:" + firstMatch(cell, "<t[^>]*>([\\s\\S]*?)</t>")
                       : firstMatch(cell, "<v>([\\s\\S]*?)</v>");
    // The leading space ties the pattern to an attribute named just s, not to one whose name ends
    // in s.
    const std::string style = firstMatch(cell, " s=\"([0-9]+)\"");
    if (style == "(none)")
        return stored;
    // The style is the cell format at that index; its number format is a code of its own.
    std::string formats = firstMatch(stylesXml, "<cellXfs[^>]*>([\\s\\S]*?)</cellXfs>");
    // Only the formats inside cellXfs are collected, in file order, because a cell's style is a
    // position in that list and the style sheet can hold other xf lists.
    std::vector<std::string> numberFormatIds;
    const std::regex xf("<xf numFmtId=\"([0-9]+)\"");
    for (std::sregex_iterator it(formats.begin(), formats.end(), xf), end; it != end; ++it)
        numberFormatIds.push_back((*it)[1].str());
    // at() throws on an index past the list, so a style that does not exist fails the test.
    const std::string id = numberFormatIds.at(std::stoul(style));
    // Id 0 is the built-in General format and has no entry of its own to look up.
    stored.format = id == "0"
                        ? "General"
                        : firstMatch(stylesXml, "numFmtId=\"" + id + "\" formatCode=\"([^\"]*)\"");
    return stored;
}

// Catches FileError alone; an exception of another type goes through and fails the test that
// called it.
std::string fileErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const FileError& e) {
        return e.what();
    }
    return "(no error)";
}

// The awkward cases in one table: a comma with quotes, a CR LF inside a text, an empty text, a
// negative number, and a second row one cell shorter than the header.
ExportTable zoneTable() {
    ExportTable table;
    table.sheetName = "Zone table";
    // An empty first part must leave no blank in front: the last heading reads "ESPB".
    table.header = {joinedHeading("Night Flow", "Reference"), joinedHeading("Measure", "Date"),
                    joinedHeading("Measured Min NF", "(m³/hr)"), joinedHeading("", "ESPB")};
    // The double nearest 1.005 lies just below it, so two decimals give 1.00 and not 1.01.
    table.rows = {
        {ExportCell::plain("North, \"old\" main"), ExportCell::plain("09/01/2023"),
         ExportCell::number(realToText(2, 1.005), 2), ExportCell::number("11", 0)},
        {ExportCell::plain("Line\r\nbreak"), ExportCell::plain(""),
         ExportCell::number("-0.125", 3)},
    };
    return table;
}

TEST(TableExport, CsvQuotesWhereNeededWithCrLfAndNoByteOrderMark) {
    // The short row still gets its fourth, empty field: the last line ends in a comma before its
    // CR LF.
    EXPECT_EQ(toCsv(zoneTable()),
              "Night Flow Reference,Measure Date,Measured Min NF (m³/hr),ESPB\r\n"
              "\"North, \"\"old\"\" main\",09/01/2023,1.00,11\r\n"
              "\"Line\r\nbreak\",,-0.125,\r\n");
    // A lone LF is enough to need quotes, and it stays an LF inside them; only the row ends are CR
    // LF.
    ExportTable onlyHeader{"x", {"a\nb", "plain"}, {}};
    EXPECT_EQ(toCsv(onlyHeader), "\"a\nb\",plain\r\n");
    // A header without columns is still written as a line, so an empty table gives one line end.
    EXPECT_EQ(toCsv(ExportTable{}), "\r\n");
}

TEST(TableExport, CsvFileIsTheTextWrittenThroughLinks) {
    TempFolder folder;
    const fs::path file = folder.path() / "zones.csv";
    writeCsvFile(zoneTable(), file);
    EXPECT_EQ(readBytes(file), toCsv(zoneTable()));

    const fs::path link = folder.path() / "link.csv";
    fs::create_symlink(file, link);
    // Writing through the link must change the file it points to. Replacing the link itself would
    // leave zones.csv with its old text and turn link.csv into a plain file.
    writeCsvFile(ExportTable{"x", {"new"}, {}}, link);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(file), "new\r\n");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"link.csv", "zones.csv"}));
}

TEST(TableExport, WorkbookHoldsTheShownFiguresWithTheirFormats) {
    TempFolder folder;
    const fs::path file = folder.path() / "zones.xlsx";
    // Three decimals are asked for, but a number this large is shown with an exponent; the checks
    // of sheet 2 below expect the format to follow that shown form.
    ExportTable exponent{"League: A/B", {"Big"}, {{ExportCell::number(realToText(3, 1.25e40), 3)}}};
    // A rising trend is shown with its sign and must still be stored as a number.
    ExportTable special{"zone table",
                        {"Cell"},
                        {{ExportCell::number("Nan", 2)}, {ExportCell::number("+0.125", 3)}}};
    // The order here fixes the members read below: sheet1.xml is the zone table, sheet2.xml the
    // exponent and sheet3.xml the special cells.
    writeXlsx({zoneTable(), exponent, special}, file);

    // Invalid characters replaced, a name alike but for case made unique.
    EXPECT_EQ(firstMatch(unzipped(file, "xl/workbook.xml"), "(<sheets>.*</sheets>)"),
              "<sheets><sheet name=\"Zone table\" sheetId=\"1\" r:id=\"rId1\"/>"
              "<sheet name=\"League_ A_B\" sheetId=\"2\" r:id=\"rId2\"/>"
              "<sheet name=\"zone table (2)\" sheetId=\"3\" r:id=\"rId3\"/></sheets>");

    const std::string sheet = unzipped(file, "xl/worksheets/sheet1.xml");
    const std::string styles = unzipped(file, "xl/styles.xml");
    // Freezes the header: one row is held at the top and scrolling starts at A2.
    EXPECT_NE(sheet.find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                         "state=\"frozen\"/>"),
              std::string::npos);
    // An empty format means that the cell has no style; "(no cell)" means that nothing is stored
    // at that reference.
    const struct {
        const char* reference;
        std::string value;
        std::string format;
    } cells[] = {
        {"A1", "text:Night Flow Reference", "General"},
        {"C1", "text:Measured Min NF (m³/hr)", "General"},
        {"A2", "text:North, \"old\" main", ""},
        {"B2", "text:09/01/2023", ""},
        {"C2", "1", "0.00"}, // 1.005 is shown as 1.00 and stored so
        {"D2", "11", "0"},
        {"A3", "text:Line_x000D_\nbreak", ""}, // the workbook's own escape of a CR
        {"B3", "(no cell)", ""},
        {"C3", "-0.125", "0.000"},
    };
    for (const auto& expected : cells) {
        SCOPED_TRACE(expected.reference);
        const StoredCell stored = storedCell(sheet, styles, expected.reference);
        EXPECT_EQ(stored.value, expected.value);
        // The second character is the row as long as columns have one letter and rows one digit,
        // as in this list.
        if (expected.reference[1] != '1') { // the header's style is bold, no number format
            EXPECT_EQ(stored.format, expected.format);
        }
    }

    const StoredCell big = storedCell(unzipped(file, "xl/worksheets/sheet2.xml"), styles, "A2");
    EXPECT_EQ(big.value, "1.3E+40");
    EXPECT_EQ(big.format, "0.0E+0000");
    const std::string specialSheet = unzipped(file, "xl/worksheets/sheet3.xml");
    // A number cell whose text is no number falls back to text, so the shown word is kept.
    EXPECT_EQ(storedCell(specialSheet, styles, "A2").value, "text:Nan");
    const StoredCell rising = storedCell(specialSheet, styles, "A3");
    // The plus sign is dropped from the stored value, while the three shown decimals survive in
    // the format.
    EXPECT_EQ(rising.value, "0.125");
    EXPECT_EQ(rising.format, "0.000");
}

TEST(TableExport, WorkbookStoresShownDatesAsDates) {
    TempFolder folder;
    const fs::path file = folder.path() / "dates.xlsx";
    // The day comes first: 09/01/2023 is 9 January, serial 44935, where 1 September would be
    // 45170. 01/03/1900 is 31 + 28 + 1 = 60, plus one for the day that the sheet counts but the
    // calendar lacks. What does not qualify as a date stays as text, unchanged.
    const struct {
        const char* text;
        std::string value;
        std::string format;
    } cases[] = {
        {"09/01/2023", "44935", "dd/mm/yyyy"},
        {"01/01/1900", "1", "dd/mm/yyyy"},
        {"01/03/1900", "61", "dd/mm/yyyy"}, // past the sheet's own 29/02/1900
        {"31/12/9999", "2958465", "dd/mm/yyyy"},
        {"31/12/1899", "text:31/12/1899", ""}, // before the sheet's first date
        {"29/02/2023", "text:29/02/2023", ""},
        {"9/1/2023", "text:9/1/2023", ""}, // not as the program shows a date
        {"09/01/23", "text:09/01/23", ""},
        {"no date", "text:no date", ""},
        {"", "(no cell)", ""},
    };
    ExportTable table{"Dates", {"Date"}, {}};
    for (const auto& c : cases)
        table.rows.push_back({ExportCell::date(c.text)});
    writeXlsx({table}, file);
    const std::string sheet = unzipped(file, "xl/worksheets/sheet1.xml");
    const std::string styles = unzipped(file, "xl/styles.xml");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        // The header takes row 1, so case 0 stands in A2.
        const StoredCell stored = storedCell(sheet, styles, "A" + std::to_string(i + 2));
        EXPECT_EQ(stored.value, cases[i].value);
        EXPECT_EQ(stored.format, cases[i].format);
    }
    // The CSV keeps the date as shown, not its serial number. The 18 characters are "Date", the
    // ten of the date and two CR LF pairs.
    EXPECT_EQ(toCsv(table).substr(0, 18), "Date\r\n09/01/2023\r\n");
}

TEST(TableExport, FailedExportLeavesTheOldFileAndNoTemporary) {
    TempFolder folder;
    const fs::path workbook = folder.path() / "zones.xlsx";
    const fs::path csv = folder.path() / "zones.csv";
    // Both exports succeed once, so that each later failure has a good file to leave alone; the
    // bytes are compared at the end.
    writeXlsx({zoneTable()}, workbook);
    writeCsvFile(zoneTable(), csv);
    const std::string oldWorkbook = readBytes(workbook);
    const std::string oldCsv = readBytes(csv);

    // The parent folder is missing, so the export already fails at creating a file. The message
    // names the path asked for, not a temporary's.
    const fs::path noFolder = folder.path() / "no such folder" / "zones.xlsx";
    EXPECT_EQ(fileErrorOf([&] { writeXlsx({zoneTable()}, noFolder); }),
              "Cannot create file \"" + noFolder.string() + "\". No such file or directory");
    EXPECT_EQ(fileErrorOf([&] { writeCsvFile(zoneTable(), noFolder); }),
              "Cannot create file \"" + noFolder.string() + "\". No such file or directory");

    // A folder stands where the file should go: here the failure comes only at the replacing step,
    // and the folder must survive it.
    const fs::path aFolder = folder.path() / "a folder";
    fs::create_directory(aFolder);
    EXPECT_EQ(fileErrorOf([&] { writeXlsx({zoneTable()}, aFolder); }),
              "Cannot replace file \"" + aFolder.string() + "\". Is a directory");
    EXPECT_EQ(fileErrorOf([&] { writeCsvFile(zoneTable(), aFolder); }),
              "Cannot replace file \"" + aFolder.string() + "\". Is a directory");
    EXPECT_TRUE(fs::is_directory(aFolder));

    // The workbook refuses a text longer than a cell holds, part-way through the sheet.
    ExportTable tooLong = zoneTable();
    // A workbook cell holds at most 32,767 characters. The long row comes after two good ones, so
    // writing has begun when it is refused.
    tooLong.rows.push_back({ExportCell::plain(std::string(40000, 'x'))});
    const std::string error = fileErrorOf([&] { writeXlsx({tooLong}, workbook); });
    // rfind from position 0 tests the start alone, leaving the wording of the reason open.
    EXPECT_EQ(error.rfind("Cannot write file \"" + workbook.string() + "\". ", 0), 0u) << error;

    // A CSV write that fails part-way: the file size limit stops it after 10 bytes.
    std::signal(SIGXFSZ, SIG_IGN);
    // With its default action SIGXFSZ would end the whole test program; ignored, the write returns
    // an error instead, "File too large".
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, since a process without privileges could not raise the hard
    // limit again.
    small.rlim_cur = 10;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The error is kept and compared after the limit is restored, because the limit holds for
    // every file the process writes, including a log its output may go to.
    const std::string csvError = fileErrorOf([&] { writeCsvFile(zoneTable(), csv); });
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(csvError, "Cannot write file \"" + csv.string() + "\". File too large");

    EXPECT_EQ(readBytes(workbook), oldWorkbook);
    EXPECT_EQ(readBytes(csv), oldCsv);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a folder", "zones.csv", "zones.xlsx"}));
}

} // namespace
} // namespace nivlaro
