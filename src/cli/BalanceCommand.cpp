/*
 * Works out a water balance's figures and writes them as text, optionally with a reconciliation
 * against zone projects. The arguments are sorted first, then the balance is read and calculated,
 * and each zone project is estimated over the balance's own period. Lines collect in one list that
 * is written at the end, so an error raised on the way leaves the output stream untouched.
 */
#include "cli/BalanceCommand.h"

#include "analysis/WaterBalanceZones.h"
#include "cli/CliMessages.h"
#include "cli/ProjectInput.h"
#include "cli/SummaryCommand.h"
#include "files/WaterBalanceFile.h"

#include <optional>
#include <ostream>

namespace nivlaro {

int balanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   int currentYear) {
    SummaryFormat format = SummaryFormat::TabSeparated;
    std::optional<std::string> balanceFile;
    std::vector<std::filesystem::path> zoneFiles;
    bool zones = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // Both options are recognised in any position. In "balance a --zones b --csv c" the
        // balance is a and the zone files are b and c.
        if (args[i] == "--csv")
            format = SummaryFormat::Csv;
        else if (args[i] == "--zones")
            zones = true;
        else if (zones)
            zoneFiles.emplace_back(args[i]);
        else if (!balanceFile)
            balanceFile = args[i];
        else
            throw CommandUsageError{"unexpected argument '" + args[i] + "'"};
    }
    if (!balanceFile)
        throw CommandUsageError{"wrong number of arguments for 'balance'"};
    if (zones && zoneFiles.empty())
        throw CommandUsageError{"'--zones' needs a project file or folder"};

    WaterBalanceInputs inputs;
    try {
        inputs = *balanceFile == StandardStream
                     ? parseWaterBalance(readStandardInput(), StandardInputName)
                     : readWaterBalanceFile(*balanceFile);
    } catch (const FileError&) {
        // A FileError passes unchanged because it already names its file; other errors get the
        // tool's prefix below.
        throw;
    } catch (const Error& error) {
        throw Error(std::string("nivlaro-cli: ") + error.what());
    }
    const WaterBalanceFigures figures = waterBalanceFigures(inputs);
    std::vector<BalanceLine> lines = balanceLines(inputs, figures);
    int status = 0;
    if (zones) {
        const BalancePeriod period = balancePeriod(inputs);
        std::vector<ZoneEstimate> estimates;
        for (const LeagueSource& source : leagueSources(zoneFiles)) {
            const std::string name = source.path.string();
            ZoneEstimateEntry result = estimateFile(source, name, period, currentYear);
            if (result.estimate) {
                estimates.push_back(std::move(*result.estimate));
                continue;
            }
            // One unreadable project costs only its own estimate: the loop goes on, and the
            // reconciliation uses the estimates that succeeded.
            err << summaryEntryMessage(result.entry, name) << '\n';
            status = 1;
        }
        const auto more = reconciliationLines(reconcile(inputs, figures, std::move(estimates)));
        lines.insert(lines.end(), more.begin(), more.end());
    }
    out << balanceText(lines, format);
    return status;
}

} // namespace nivlaro
