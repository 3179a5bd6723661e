/*
 * Builds a synthetic project file: one block of constants, then for each zone its variables, its
 * unmetered users and its metered users. The figures come from the zone's index by remainders, so
 * the same zone count gives the same bytes on each run. Lines gather in a buffer that goes to the
 * stream in pieces of about a megabyte.
 */
#pragma once
// A project file of many zones (two entries in each list) in the writer's form, written as it
// is made, so that no project is held while it is made.

#include <filesystem>
#include <fstream>
#include <string>

namespace nivlaro::bench {

// Adding 1000 before dropping the first digit keeps leading zeros: 35037 gives "35", then 1037 cut
// to "037", so "35.037". The input must not be negative.
inline std::string threeDecimals(long thousandths) {
    return std::to_string(thousandths / 1000) + "." +
           std::to_string(1000 + thousandths % 1000).substr(1);
}

inline void writeZoneFile(const std::filesystem::path& fileName, long zones) {
    std::ofstream out(fileName, std::ios::binary);
    std::string text;
    // Lines end in CR LF; the stream is binary so that these bytes go out unchanged.
    const auto line = [&](const std::string& s) { text += s + "\r\n"; };
    const auto three = threeDecimals;
    line("[Zone Constants]");
    line("Zone Name = North Hill DMA 12");
    for (const char* constant :
         {"MainsLosses = 40.000", "ConnectionLosses = 3.000", "PropertyLosses = 1.000",
          "ActivePopulation = 6.000", "UnitNightUse = 10.000", "BackgroundPCF = 1.500",
          "BurstPCF = 0.500", "UnitESPB = 1.600"})
        line(constant);
    for (long i = 0; i < zones; ++i) {
        line("[Zone Variables]");
        line("NightFlowReference = NH-" + std::to_string(100000 + i));
        // Days run from 10 to 27 and months from 1 to 9, so each date exists and the fixed "/0"
        // gives a two-digit month.
        line("MeasurementDate = " + std::to_string(10 + i % 18) + "/0" + std::to_string(1 + i % 9) +
             "/" + std::to_string(2000 + i % 25));
        line("MeasuredAZNP = " + three(35000 + (i * 37) % 30000));
        line("MeasuredMinimumNightFlow = " + three(5000 + (i * 7919) % 90000));
        line("MainsLength = " + three(2000 + (i * 131) % 60000));
        line("NumberOfConnections = " + std::to_string(200 + i % 4000));
        line("NumberOfProperties = " + std::to_string(220 + i % 4100));
        line("Population = " + std::to_string(600 + i % 12000));
        line("[Non-Domestic unmetered night use]");
        line("Description = Schools");
        line("NumberOff = " + std::to_string(1 + i % 5));
        line("Use = " + three(150000 + i % 1000));
        line("Description = Care homes");
        line("NumberOff = " + std::to_string(1 + i % 3));
        line("Use = " + three(500000));
        line("[Non-Domestic metered night use]");
        line("Description = Hospital");
        line("Use = " + three(1200 + i % 700));
        line("Description = Bakery");
        line("Use = " + three(800));
        if (text.size() > (1 << 20)) {
            out << text;
            text.clear();
        }
    }
    // Writes what is left since the last full piece, which for a small file is the whole text.
    out << text;
}

} // namespace nivlaro::bench
