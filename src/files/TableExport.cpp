/*
 * Turns tables of shown texts into CSV bytes or an Excel workbook and puts the result in place of
 * a target file. Both writers pass a callback to one template, which makes an empty temporary
 * beside the target, lets the callback fill it by name, flushes it and renames it over the target.
 * The CSV text is built in memory first, while the workbook is written cell by cell through
 * functions looked up in a library at run time. Errors name the target, not the temporary.
 */
#include "files/TableExport.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivlaro {

namespace {

namespace fs = std::filesystem;

// ---- Replacing a file through a temporary -------------------------------------------------

[[noreturn]] void fail(std::string_view action, const fs::path& file, std::string_view reason) {
    std::string message = "Cannot ";
    message.append(action).append(" file \"").append(file.string()).append("\". ");
    message.append(reason);
    throw FileError(message, file.string());
}

// The error number is passed by value, so the calls made while building the message cannot change
// it.
[[noreturn]] void fail(std::string_view action, const fs::path& file, int error) {
    fail(action, file, std::generic_category().message(error));
}

// Owns one file descriptor and closes it on leaving the scope, also when an exception passes. It
// cannot be copied, since two owners would close the same number twice. A negative number owns
// nothing, so the result of a failed open can be wrapped first and tested afterwards.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes and reports the close's own failure (a network file may report a lost write).
    int close() {
        // The number is given up before closing, so the destructor does not close it again, when
        // it may already belong to another file.
        const int fd = std::exchange(fd_, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

// A hidden name in the target's own folder, which keeps the later rename within one folder. With
// "k3f9" as the tag's digits, "out/a.csv" gives "out/.a.csv.k3f9.tmp".
std::string temporaryName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // The process id sets programs running at once apart, and the counter sets calls within one
    // program apart. A clash is still possible; the exclusive open in replaceFile settles it.
    const unsigned long long tag = static_cast<unsigned long long>(ticks) * 31u +
                                   static_cast<unsigned long long>(::getpid()) * 7919u +
                                   counter.fetch_add(1);
    // The remainder is below 2^32, so it has at most 7 digits in base 36 and fits the buffer.
    char suffix[16];
    const char* end = std::to_chars(suffix, suffix + sizeof suffix, tag % 0xFFFFFFFFu, 36).ptr;
    std::string name = ".";
    name.append(target.filename().string())
        .append(".")
        .append(suffix, static_cast<std::size_t>(end - suffix))
        .append(".tmp");
    return (target.parent_path() / name).string();
}

// Has write fill a new file beside the target by its name (raising FileError as it fails),
// flushes it to the disk and renames it over the target.
template <typename Write> void replaceFile(const fs::path& fileName, Write&& write) {
    fs::path target = fileName;
    std::error_code ignored;
    // Writing through a link replaces the file it points to, not the link.
    if (fs::is_symlink(fileName, ignored)) {
        fs::path resolved = fs::canonical(fileName, ignored);
        if (!ignored)
            target = resolved;
    }
    // Looked up before anything is written, as the old file's mode is needed for the temporary.
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    std::string temporary;
    int created = -1;
    // O_EXCL makes the open fail if the name exists, so no other file is overwritten. Only that
    // failure is worth another name; a missing folder or a lack of rights would fail again and is
    // raised at once.
    for (int attempt = 0; attempt < 100 && created < 0; ++attempt) {
        temporary = temporaryName(target);
        created = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (created < 0 && errno != EEXIST)
            fail("create", fileName, errno);
    }
    if (created < 0)
        fail("create", fileName, EEXIST);
    // From here on an exception removes the temporary as it leaves this function. The struct
    // refers to the name rather than copying it, so the name must not change any more.
    struct RemoveUnlessKept {
        const std::string& name;
        bool kept = false;
        ~RemoveUnlessKept() {
            if (!kept)
                ::unlink(name.c_str());
        }
    } removal{temporary};
    {
        Descriptor file(created);
        // Done while the file is still empty, so the contents are not exposed under wider
        // permissions than the old file had. The mask drops the file type: 0100640 becomes 0640. A
        // new file keeps what the umask left of 0666.
        if (replacing)
            ::fchmod(file.get(), old.st_mode & 07777);
        if (const int error = file.close())
            fail("create", fileName, error);
    }

    // The descriptor above is closed by now, as the callback opens the file by name itself.
    write(temporary);

    // The callback has closed its own handle, so the file is opened once more to flush it. This
    // must come before the rename: otherwise a power cut could leave the target's name on a file
    // whose contents did not reach the disk.
    Descriptor written(::open(temporary.c_str(), O_RDONLY | O_CLOEXEC));
    if (written.get() < 0 || ::fsync(written.get()) != 0)
        fail("write", fileName, errno);
    written.close();
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        fail("replace", fileName, errno);
    // The temporary's name is gone after the rename, so there is nothing left to remove.
    removal.kept = true;
    fs::path folder = target.parent_path();
    // A bare file name has no parent folder, so the current one is flushed. Failures from here on
    // raise nothing, since the target has already been replaced.
    Descriptor directory(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        ::fsync(directory.get()); // makes the rename itself durable
}

// ---- Cells -------------------------------------------------------------------------------

std::size_t codePoints(std::string_view text) {
    // Counts the bytes that do not continue a UTF-8 character (those not of the form 10xxxxxx), so
    // "é" with its two bytes counts as one.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The value a shown number stands for; none for a text that is no finite number.
std::optional<double> shownValue(std::string_view text) {
    // from_chars takes neither blanks nor a plus sign in front, so both are removed first: " +1.5
    // " is read as 1.5.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text, so "12 m" is refused. from_chars also reads "nan" and
    // "inf", hence the test for a finite value.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The date a shown date stands for. Only the program's own DD/MM/YYYY form is taken, so the
// sheet shows the text the user saw; a workbook has no dates before 1900.
std::optional<lxw_datetime> shownDate(const std::string& text) {
    try {
        // A four-digit year does not depend on the current year passed here.
        const double day = textToDate(text, 2000);
        const CalendarDate date = decodeDate(day);
        // The date is written back and compared with the text, so a spelling that reads as a date
        // but is shown otherwise stays a text.
        if (dateToText(day) != text || date.year < 1900)
            return std::nullopt;
        return lxw_datetime{date.year, date.month, date.day, 0, 0, 0.0};
    } catch (const Error&) {
        // A text that does not read as a date is an ordinary case here, so the error ends as no
        // value.
        return std::nullopt;
    }
}

// Builds the Excel format that shows the value as its text did: "12.50" with 2 decimals gives
// "0.00", and "1.25E-07" gives "0.00E+00" whatever the decimals passed.
std::string numberFormat(std::string_view text, int decimals) {
    std::string format = "0";
    const auto addDecimals = [&](std::size_t count) {
        if (count > 0)
            format.append(".").append(count, '0');
    };
    const std::size_t exponent = text.find_first_of("Ee");
    if (exponent == std::string_view::npos) {
        // Clamped before the cast, as a negative count would turn into a huge unsigned one.
        addDecimals(static_cast<std::size_t>(std::clamp(decimals, 0, 30)));
        return format;
    }
    // The exponent form keeps its mantissa's decimals and its exponent's digits.
    const std::size_t point = text.find('.');
    // In "1.25E-07" the point is at 1 and the E at 4, so 4 - 1 - 1 = 2 decimals. Without a point
    // before the E there are none.
    const std::size_t mantissaDecimals =
        point == std::string_view::npos || point > exponent ? 0 : exponent - point - 1;
    std::string_view exponentDigits = text.substr(exponent + 1);
    if (!exponentDigits.empty() && (exponentDigits[0] == '+' || exponentDigits[0] == '-'))
        exponentDigits.remove_prefix(1);
    addDecimals(mantissaDecimals);
    // At least one zero follows, since a format ending in "E+" would have no place for the
    // exponent's digits.
    format.append("E+").append(std::max<std::size_t>(exponentDigits.size(), 1), '0');
    return format;
}

// Excel's rules for sheet names: at most 31 characters, none of []:*?/\, no apostrophe at
// either end, not "History", and no two alike whatever their case.
std::vector<std::string> sheetNames(const std::vector<ExportTable>& sheets) {
    constexpr std::size_t MaximumLength = 31;
    // Cuts in front of the byte that begins the first character too many, so a character of
    // several bytes is not split. A name of up to length characters comes back whole.
    const auto truncated = [](std::string name, std::size_t length) {
        std::size_t count = 0;
        for (std::size_t at = 0; at < name.size(); ++at)
            if ((static_cast<unsigned char>(name[at]) & 0xC0) != 0x80 && count++ == length)
                return name.substr(0, at);
        return name;
    };
    const auto folded = [](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return name;
    };
    // Holds the names in lower case. Starting with "history" makes the reserved name look taken,
    // so a sheet called "History" becomes "History (2)".
    std::set<std::string> taken = {"history"};
    std::vector<std::string> names;
    for (const ExportTable& sheet : sheets) {
        std::string base = sheet.sheetName;
        std::replace_if(
            base.begin(), base.end(),
            [](char c) { return std::string_view("[]:*?/\\").find(c) != std::string_view::npos; },
            '_');
        while (!base.empty() && base.front() == '\'')
            base.erase(0, 1);
        while (!base.empty() && base.back() == '\'')
            base.pop_back();
        // Happens when the name was empty or held nothing but apostrophes. The number is the
        // sheet's place in the workbook, counted from 1.
        if (base.empty())
            base = "Sheet" + std::to_string(names.size() + 1);
        std::string name = truncated(base, MaximumLength);
        // Numbers a repeated name until it is free: a second "Zones" becomes "Zones (2)". The
        // suffix counts towards the limit, so a name of 31 characters is cut to 27 before the 4 of
        // " (2)" are added.
        for (int copy = 2; taken.contains(folded(name)); ++copy) {
            const std::string suffix = " (" + std::to_string(copy) + ")";
            name = truncated(base, MaximumLength - suffix.size()) + suffix;
        }
        taken.insert(folded(name));
        names.push_back(std::move(name));
    }
    return names;
}

// The workbook library, loaded on the first workbook written: it brings a cryptography library
// whose loading would double the start of every command, most of which never write one.
struct WorkbookLibrary {
    // decltype takes just the types from the library's header, so the pointers have the right
    // signatures without the program being linked to the functions.
    decltype(&workbook_new_opt) newWorkbook = nullptr;
    decltype(&workbook_add_format) addFormat = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&workbook_close) close = nullptr;
    decltype(&format_set_bold) setBold = nullptr;
    decltype(&format_set_num_format) setNumberFormat = nullptr;
    decltype(&worksheet_freeze_panes) freezePanes = nullptr;
    decltype(&worksheet_set_column) setColumn = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&worksheet_write_number) writeNumber = nullptr;
    decltype(&worksheet_write_datetime) writeDate = nullptr;
    decltype(&lxw_strerror) errorText = nullptr;
    std::string loadError; // empty once every function is found
};

// The pointer type is deduced from the field passed in, so the cast gives the signature declared
// there. Reports whether the name was found.
template <typename Function> bool lookUp(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

WorkbookLibrary loadWorkbookLibrary() {
    WorkbookLibrary library;
    // RTLD_NOW resolves the library's functions at once, so one that is missing shows up here and
    // not halfway through a workbook. RTLD_LOCAL keeps its names out of the lookups of libraries
    // loaded later.
    void* handle = ::dlopen(NIVLARO_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
    const bool found = handle && lookUp(handle, "workbook_new_opt", library.newWorkbook) &&
                       lookUp(handle, "workbook_add_format", library.addFormat) &&
                       lookUp(handle, "workbook_add_worksheet", library.addWorksheet) &&
                       lookUp(handle, "workbook_close", library.close) &&
                       lookUp(handle, "format_set_bold", library.setBold) &&
                       lookUp(handle, "format_set_num_format", library.setNumberFormat) &&
                       lookUp(handle, "worksheet_freeze_panes", library.freezePanes) &&
                       lookUp(handle, "worksheet_set_column", library.setColumn) &&
                       lookUp(handle, "worksheet_write_string", library.writeString) &&
                       lookUp(handle, "worksheet_write_number", library.writeNumber) &&
                       lookUp(handle, "worksheet_write_datetime", library.writeDate) &&
                       lookUp(handle, "lxw_strerror", library.errorText);
    if (!found) {
        // The chain above stops at its first failure, so dlerror still describes that one.
        const char* why = ::dlerror();
        library.loadError = why ? why : "the workbook library is incomplete";
    }
    return library; // the library stays loaded for the process
}

const WorkbookLibrary& workbookLibrary(const fs::path& target) {
    // Loaded on the first call, and one time even if threads arrive together. A failed load is
    // kept too: later calls raise the same reason for their own target without trying again.
    static const WorkbookLibrary library = loadWorkbookLibrary();
    if (!library.loadError.empty())
        fail("write", target, library.loadError);
    return library;
}

// Writes to fileName, the temporary, but names target in its errors. Each table is gone through
// twice, first for the column widths and then for the cells.
void writeWorkbook(const std::vector<ExportTable>& sheets, const std::string& fileName,
                   const fs::path& target) {
    const WorkbookLibrary& lxw = workbookLibrary(target);
    const auto check = [&](lxw_error error) {
        if (error != LXW_NO_ERROR)
            fail("write", target, lxw.errorText(error));
    };
    // Rows go to disk as they are written, so a large table needs little memory.
    lxw_workbook_options options{};
    // In this mode a finished row cannot be gone back to, so the cells below are written row after
    // row from the top.
    options.constant_memory = LXW_TRUE;
    // Closes the workbook when an exception leaves the function. The normal way out takes the
    // pointer away first, so that it is not closed twice.
    struct Closer {
        lxw_workbook* workbook;
        decltype(&workbook_close) close;
        ~Closer() {
            if (workbook)
                close(workbook); // frees it; the caller removes the file
        }
    } open{lxw.newWorkbook(fileName.c_str(), &options), lxw.close};
    // The library gives just a null pointer here and no error code, so lack of memory is reported.
    if (!open.workbook)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);

    lxw_format* headerFormat = lxw.addFormat(open.workbook);
    lxw.setBold(headerFormat);
    // One format for each format code, shared by the cells of all sheets; otherwise a large table
    // would make a new format for each number.
    std::map<std::string, lxw_format*> numberFormats;
    const auto formatOf = [&](const std::string& code) {
        // A code asked for the first time gets a null entry, which is filled through this
        // reference.
        lxw_format*& format = numberFormats[code];
        if (!format) {
            format = lxw.addFormat(open.workbook);
            lxw.setNumberFormat(format, code.c_str());
        }
        return format;
    };

    const std::vector<std::string> names = sheetNames(sheets);
    for (std::size_t index = 0; index < sheets.size(); ++index) {
        const ExportTable& table = sheets[index];
        lxw_worksheet* sheet = lxw.addWorksheet(open.workbook, names[index].c_str());
        if (!sheet)
            check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        // Freezes one row and no column, so the header stays in view.
        lxw.freezePanes(sheet, 1, 0);

        // Columns as wide as their longest text, within reason.
        std::vector<std::size_t> widths(table.header.size());
        // A row may have more cells than the header, so the list of widths grows as needed.
        const auto widen = [&](std::size_t column, std::string_view text) {
            if (widths.size() <= column)
                widths.resize(column + 1);
            widths[column] = std::max(widths[column], codePoints(text));
        };
        for (std::size_t column = 0; column < table.header.size(); ++column)
            widen(column, table.header[column]);
        for (const auto& row : table.rows)
            for (std::size_t column = 0; column < row.size(); ++column)
                widen(column, row[column].text);
        // The width is the longest text, taken as 60 characters at most, plus 2 for room: 12
        // characters give 14, and 200 give 62.
        for (std::size_t column = 0; column < widths.size(); ++column)
            check(lxw.setColumn(
                sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                static_cast<double>(std::min<std::size_t>(widths[column], 60) + 2), nullptr));

        for (std::size_t column = 0; column < table.header.size(); ++column)
            check(lxw.writeString(sheet, 0, static_cast<lxw_col_t>(column),
                                  table.header[column].c_str(), headerFormat));
        for (std::size_t rowIndex = 0; rowIndex < table.rows.size(); ++rowIndex) {
            // Row 0 holds the header, so the data begin at row 1. The cast may cut a huge index
            // short, which the comparison below finds before the cell could land in an earlier
            // row.
            const auto row = static_cast<lxw_row_t>(rowIndex + 1);
            if (row != rowIndex + 1) // more rows than a sheet can hold
                check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
            const auto& cells = table.rows[rowIndex];
            for (std::size_t column = 0; column < cells.size(); ++column) {
                const ExportCell& cell = cells[column];
                const auto col = static_cast<lxw_col_t>(column);
                if (cell.text.empty())
                    continue;
                // A date is tried first, then a number, and what reads as neither falls through to
                // a string. So a number cell showing "Nan" keeps its text, while "0.10" with 2
                // decimals is stored as 0.1 in the format "0.00".
                if (const auto date = cell.isDate ? shownDate(cell.text) : std::nullopt) {
                    // The library wants a pointer to a date it may change, and the one found is
                    // const, so a copy is passed.
                    lxw_datetime value = *date;
                    check(lxw.writeDate(sheet, row, col, &value, formatOf("dd/mm/yyyy")));
                } else if (const auto value = cell.isNumber ? shownValue(cell.text) : std::nullopt)
                    check(lxw.writeNumber(sheet, row, col, *value,
                                          formatOf(numberFormat(cell.text, cell.decimals))));
                else
                    check(lxw.writeString(sheet, row, col, cell.text.c_str(), nullptr));
            }
        }
    }
    // Taken out of the guard so that close runs once and its result can be checked. Closing is
    // what completes the workbook file, so an error here means the export failed.
    lxw_workbook* workbook = std::exchange(open.workbook, nullptr);
    check(lxw.close(workbook));
}

// Opens without O_CREAT, because replaceFile has already made the file with its permissions.
void writeBytes(const std::string& fileName, std::string_view bytes, const fs::path& target) {
    Descriptor file(::open(fileName.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (file.get() < 0)
        fail("write", target, errno);
    while (!bytes.empty()) {
        const ssize_t put = ::write(file.get(), bytes.data(), bytes.size());
        if (put < 0) {
            // A signal came before anything was written, so the same bytes are tried again.
            if (errno == EINTR)
                continue;
            fail("write", target, errno);
        }
        // write may take fewer bytes than offered; the rest goes out in the next round.
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    if (const int error = file.close())
        fail("write", target, error);
}

void appendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        // A quote within the field is doubled: say "hi" becomes "say ""hi""".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

std::string joinedHeading(std::string_view upper, std::string_view lower) {
    if (upper.empty())
        return std::string(lower);
    if (lower.empty())
        return std::string(upper);
    std::string heading(upper);
    heading.append(" ").append(lower);
    return heading;
}

std::string toCsv(const ExportTable& table) {
    std::size_t width = table.header.size();
    for (const auto& row : table.rows)
        width = std::max(width, row.size());
    std::string out;
    // Writes one record of the full width. fieldAt is asked just for the count columns that exist,
    // and the others stay empty: with a width of 3, the cells a and b give "a,b," and the line
    // end.
    const auto record = [&](std::size_t count, auto&& fieldAt) {
        for (std::size_t column = 0; column < width; ++column) {
            if (column > 0)
                out += ',';
            if (column < count)
                appendCsvField(out, fieldAt(column));
        }
        out += "\r\n";
    };
    // The stated return type gives a view into the table; without it the lambda would return a
    // copy of each text.
    record(table.header.size(),
           [&](std::size_t column) -> std::string_view { return table.header[column]; });
    for (const auto& row : table.rows)
        record(row.size(),
               [&](std::size_t column) -> std::string_view { return row[column].text; });
    return out;
}

void writeCsvFile(const ExportTable& table, const std::filesystem::path& target) {
    // Built before any file is touched, so the callback has nothing to do but write bytes.
    const std::string bytes = toCsv(table);
    replaceFile(target,
                [&](const std::string& temporary) { writeBytes(temporary, bytes, target); });
}

void writeXlsx(const std::vector<ExportTable>& sheets, const std::filesystem::path& target) {
    replaceFile(target,
                [&](const std::string& temporary) { writeWorkbook(sheets, temporary, target); });
}

} // namespace nivlaro
