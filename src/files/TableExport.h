#pragma once
// Tables as the program shows them, exported as CSV or as an Excel workbook. The figures are
// the shown texts: a number is stored as the value of its text, so what the sheet holds is
// what the user saw.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nivlaro {

struct ExportCell {
    std::string text; // as shown (UTF-8); empty for a blank cell
    bool isNumber = false;
    int decimals = 0;    // shown decimals of a number: the sheet's number format
    bool isDate = false; // a DD/MM/YYYY text, stored as the date it names

    static ExportCell number(std::string text, int decimals) {
        return {std::move(text), true, decimals, false};
    }
    static ExportCell plain(std::string text) { return {std::move(text), false, 0, false}; }
    static ExportCell date(std::string text) { return {std::move(text), false, 0, true}; }
};

struct ExportTable {
    std::string sheetName;           // the workbook's sheet; made valid and unique there
    std::vector<std::string> header; // one header row
    std::vector<std::vector<ExportCell>> rows;
};

// One header cell from a column's two heading rows: joined by a blank, or either alone when
// the other is empty.
std::string joinedHeading(std::string_view upper, std::string_view lower);

// RFC 4180: CRLF after every record, UTF-8 without a byte-order mark, a field in double quotes
// (with its quotes doubled) when it holds a comma, a quote, a CR or an LF. Short rows are filled
// with empty fields to the widest row, so every record has as many fields.
std::string toCsv(const ExportTable& table);

// Both writers replace the target atomically: a temporary beside it is written in full and
// renamed over it, so a failure leaves any old file as it was and no temporary behind. A link
// is written through to its target; a replaced file keeps its permissions. Failures raise
// FileError: Cannot create|write|replace file "TARGET". reason
void writeCsvFile(const ExportTable& table, const std::filesystem::path& target);

// One sheet a table, in order, with the header row frozen. A number cell holds the value of
// its text with the format of its decimals ("0", "0.00", ...; a text in exponent form keeps
// that form); a number cell whose text is no finite number ("Nan", "+Inf") is written as its
// text. A date cell whose text is a valid date in the program's DD/MM/YYYY form, from 1900 on,
// holds that date with the format "dd/mm/yyyy"; any other date text is written as its text. An
// empty cell is left blank, and every other cell is a string.
void writeXlsx(const std::vector<ExportTable>& sheets, const std::filesystem::path& target);

} // namespace nivlaro
