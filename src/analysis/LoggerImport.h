#pragma once
// Turning the nights the user ticked into new zone rows.

#include "analysis/NightMinimum.h"
#include "files/LoggerFile.h"
#include "model/Project.h"
#include "model/ProjectExtension.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace nivlaro {

struct LoggerImportResult {
    std::vector<std::pair<std::size_t, LoggerProvenance>> addedRows; // zone index, its origin
    int skippedExisting = 0;    // nights whose date a row already has
    int skippedWithoutFlow = 0; // nights without a minimum night flow
};

// Appends one row per night, in date order, each a copy of the source row's inputs with the
// night's date, reference (prefix + yyyy-mm-dd), minimum night flow and AZNP (the source row's
// when the night has none), rounded to 3 decimals as the project file keeps them. Nights whose
// date a row already has are skipped. Clears dataSaved when a row is added. Raises Error when
// the source row does not exist; then nothing is appended.
LoggerImportResult appendLoggerNights(Project& project, std::size_t sourceRow,
                                      std::vector<NightResult> nights, const LoggerData& data,
                                      std::string_view referencePrefix = {});

// The same with each night's origin given beside it (provenance[i] for nights[i]).
LoggerImportResult appendLoggerNights(Project& project, std::size_t sourceRow,
                                      const std::vector<NightResult>& nights,
                                      const std::vector<LoggerProvenance>& provenance,
                                      std::string_view referencePrefix = {});

// "yyyy-mm-dd" of a day number.
std::string isoDateText(double date);

} // namespace nivlaro
