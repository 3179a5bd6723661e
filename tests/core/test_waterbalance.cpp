// The annual water balance: its figures worked by hand, its lines, its limits and the file's
// refusals, the round trip of a file with keys this version does not know, and the check
// against the zones' projects.

#include "CliRunner.h"
#include "ScratchFolder.h"
#include "analysis/WaterBalance.h"
#include "analysis/WaterBalanceDiagram.h"
#include "analysis/WaterBalanceForm.h"
#include "analysis/WaterBalanceLines.h"
#include "analysis/WaterBalanceZones.h"
#include "files/WaterBalanceFile.h"
#include "model/Error.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace nivlaro {
namespace {

// The issue's worked example.
WaterBalanceInputs workedExample() {
    WaterBalanceInputs inputs;
    inputs.start = "2023-01-01";
    inputs.days = 365;
    // Volume in m³, uncertainty in %, then the meter error in %. The components below without a
    // source meter have only the first two.
    inputs.ownSources = {1'000'000, 2, 0};
    inputs.billedMetered = {700'000, 1};
    inputs.billedUnmetered = {20'000, 20};
    inputs.unbilledMetered = {5'000, 5};
    // The flag asks for the default share of the system input in place of the volume, so the 0 is
    // not used; the 50 % still applies to the volume that results.
    inputs.unbilledUnmetered = {0, 50, true};
    inputs.unauthorized = {0, 50, true};
    // The share of the true use that customer meters miss, not a share of what they read: hence
    // the division by 98 in the expected loss.
    inputs.meterUnderRegistration = 2;
    inputs.meterUnderRegistrationUncertainty = 50;
    inputs.mainsLength = 150;
    inputs.connections = 5'000;
    inputs.privatePipeLength = 10;
    inputs.averagePressure = 45;
    return inputs;
}

TEST(WaterBalance, WorkedExampleByHand) {
    // The figures depend on one another: system input first, then the default volumes taken from
    // it, then the losses as what is left.
    const WaterBalanceFigures f = waterBalanceFigures(workedExample());
    // Defaults: 1.25 % and 0.25 % of SIV = 1,000,000.
    EXPECT_DOUBLE_EQ(*f.unbilledUnmetered.value, 12'500);
    EXPECT_DOUBLE_EQ(*f.unauthorized.value, 2'500);
    // meterLoss = (700,000 + 5,000) x 2 / 98.
    EXPECT_NEAR(*f.meterInaccuracies.value, 14'387.76, 0.005);
    // 2,500 + 14,387.76, with no data handling errors entered.
    EXPECT_NEAR(*f.apparentLosses.value, 16'887.76, 0.005);
    // 700,000 + 20,000 + 5,000 + 12,500. Water losses are the rest of the system input, and real
    // losses are what remains of those after the apparent ones.
    EXPECT_DOUBLE_EQ(*f.authorized.value, 737'500);
    EXPECT_DOUBLE_EQ(*f.waterLosses.value, 262'500);
    EXPECT_NEAR(*f.realLosses.value, 245'612.24, 0.005);
    // System input less billed consumption, 1,000,000 - 720,000; the unbilled 17,500 therefore
    // counts as non-revenue water.
    EXPECT_DOUBLE_EQ(*f.nonRevenueWater.value, 280'000);
    // sigma = V p / 100 / 1.96: SIV 10,204.1, BM 3,571.4, BU 2,040.8, UM 127.6, UU 3,188.8,
    // unauthorized 637.8, meterLoss 3,670.3; a range is 1.96 x the root of their squares.
    EXPECT_NEAR(*f.systemInput.range, 20'000, 0.5);
    EXPECT_NEAR(*f.billedAuthorized.range, 8'062, 0.5);   // BM, BU
    EXPECT_NEAR(*f.unbilledAuthorized.range, 6'255, 0.5); // UM, UU
    EXPECT_NEAR(*f.authorized.range, 10'204, 0.5);        // the four
    EXPECT_NEAR(*f.apparentLosses.range, 7'302, 0.5);     // unauthorized, meterLoss, 0
    EXPECT_NEAR(*f.waterLosses.range, 22'453, 0.5);       // SIV and AC
    EXPECT_NEAR(*f.realLosses.range, 23'610, 0.5);        // SIV, AC and AL
    // Built from the system input and the billed parts directly, so it is narrower than the range
    // of water losses, which also carries the unbilled estimates.
    EXPECT_NEAR(*f.nonRevenueWater.range, 21'564, 0.5);   // SIV, BM, BU
    EXPECT_NEAR(*f.nonRevenuePercent.value, 28.0, 1e-9);
    // 245,612.24 x 1000 / (5,000 x 365); / (150 x 365); 16,887.76 x 1000 / (5,000 x 365).
    EXPECT_NEAR(*f.realPerConnection.value, 134.58, 0.005);
    EXPECT_NEAR(*f.realPerKm.value, 4.486, 0.0005);
    EXPECT_NEAR(*f.apparentPerConnection.value, 9.25, 0.005);
    // (18 x 150 + 0.8 x 5,000 + 25 x 50) x 45 x 365 / 1000.
    EXPECT_NEAR(*f.unavoidableLosses.value, 130'578.75, 1e-6);
    // 245,612.24 / 130,578.75. Its limits move the real losses by their range and leave the
    // unavoidable losses fixed: (245,612 - 23,610) / 130,579 = 1.700.
    EXPECT_NEAR(*f.infrastructureIndex.value, 1.881, 0.0005);
    EXPECT_NEAR(*f.indexLow, 1.700, 0.0005);
    EXPECT_NEAR(*f.indexHigh, 2.062, 0.0005);
    // The band follows the index itself: 1.881 is below 2 although the upper limit, 2.062, is not.
    EXPECT_EQ(f.band, 'A');
    EXPECT_EQ(f.indicativeNote, "");
    // The percentage has a value but no range, and its line below ends in an empty column.
    EXPECT_FALSE(f.nonRevenuePercent.range);
}

TEST(WaterBalance, WorkedExampleLinesAreTheToolsTexts) {
    WaterBalanceInputs inputs = workedExample();
    // The currency goes into the cost line's label; the cost itself needs only the two prices,
    // retail for apparent losses and production for the rest.
    inputs.currency = "EUR";
    inputs.retailCost = 1.5;
    inputs.productionCost = 0.4;
    const std::string expected = "System input volume (m\u00b3)\t1000000\t\u00b1 20000\n"
                                 "Authorized consumption (m\u00b3)\t737500\t\u00b1 10204\n"
                                 "Billed authorized consumption (m\u00b3)\t720000\t\u00b1 8062\n"
                                 "Unbilled authorized consumption (m\u00b3)\t17500\t\u00b1 6255\n"
                                 "Water losses (m\u00b3)\t262500\t\u00b1 22453\n"
                                 "Apparent losses (m\u00b3)\t16888\t\u00b1 7302\n"
                                 "Real losses (m\u00b3)\t245612\t\u00b1 23610\n"
                                 "Non-revenue water (m\u00b3)\t280000\t\u00b1 21564\n"
                                 "Non-revenue water (% of system input)\t28.0\t\n"
                                 // 17,500 x 0.4 + 16,887.76 x 1.5 + 245,612.24 x 0.4
                                 "Non-revenue water cost (EUR)\t130577\t\n"
                                 "Real losses (l/connection/day)\t135\t\n"
                                 "Real losses (m\u00b3/km of mains/day)\t4.49\t\n"
                                 "Apparent losses (l/connection/day)\t9\t\n"
                                 "Unavoidable real losses, UARL (m\u00b3)\t130579\t\n"
                                 "Infrastructure Leakage Index, ILI\t1.88\t1.70\u20132.06\n"
                                 "Performance band\tA\t\n";
    // Each line has a label, a value and a range. An empty range still gets its tab, so the
    // columns stay aligned when pasted.
    const auto lines = balanceLines(inputs, waterBalanceFigures(inputs));
    EXPECT_EQ(balanceText(lines, SummaryFormat::TabSeparated), expected);
    const std::string csv = balanceText(lines, SummaryFormat::Csv);
    // The CSV starts with the first figure, without a heading row, and ends its rows in CR LF.
    EXPECT_TRUE(csv.starts_with("System input volume (m\u00b3),1000000,\u00b1 20000\r\n"));
    // This label holds a comma and must be quoted. The line end in front shows that it starts a
    // row.
    EXPECT_NE(csv.find("\r\n\"Infrastructure Leakage Index, ILI\",1.88,"), std::string::npos);
}

TEST(WaterBalance, ImportsExportsAndMeterErrorsByHand) {
    WaterBalanceInputs inputs;
    inputs.days = 181;
    // A positive meter error means that the meter reads low, so the correction divides by 1 -
    // error / 100. The 2 % uncertainty then applies to the corrected volume: 816,326.53 x 0.02 /
    // 1.96 = 8,329.86.
    inputs.ownSources = {800'000, 2, 2}; // reads 2 % low: 800,000 / 0.98 = 816,326.53
    inputs.imported = {300'000, 1, -1};  // reads 1 % high: 300,000 / 1.01 = 297,029.70
    // Subtracted from the system input, yet its uncertainty widens the range like that of the two
    // volumes added.
    inputs.exported = {100'000, 1, 0};
    inputs.billedMetered = {850'000, 1.5};
    inputs.unbilledMetered = {10'000, 5};
    inputs.unbilledUnmetered = {8'000, 30};
    inputs.unauthorized = {3'000, 40};
    inputs.meterUnderRegistration = 3;
    inputs.meterUnderRegistrationUncertainty = 30;
    inputs.dataHandlingErrors = {2'000, 50};
    inputs.mainsLength = 200;
    inputs.connections = 12'000;
    inputs.privatePipeLength = 8;
    inputs.averagePressure = 60;
    // The system is under pressure 90 % of the time, the factor T = 0.9 in the sums below.
    inputs.pressurizedPercent = 90;
    inputs.retailCost = 1.2;
    inputs.productionCost = 0.3;
    // Changes only the limits of the bands, not the volumes or the index.
    inputs.country = BalanceCountry::Developing;
    const WaterBalanceFigures f = waterBalanceFigures(inputs);
    EXPECT_NEAR(*f.ownSources.value, 816'326.53, 0.005);
    EXPECT_NEAR(*f.imported.value, 297'029.70, 0.005);
    // SIV = 816,326.53 + 297,029.70 - 100,000; sigmas 8,329.86, 1,515.46, 510.20.
    EXPECT_NEAR(*f.systemInput.value, 1'013'356.23, 0.005);
    EXPECT_NEAR(*f.systemInput.range, 16'624.6, 0.05);
    EXPECT_NEAR(*f.billedAuthorized.range, 12'750, 1e-6); // 1.5 % of 850,000 alone
    // Root of 500² + 2,400²: 5 % of 10,000 and 30 % of 8,000.
    EXPECT_NEAR(*f.unbilledAuthorized.range, 2'451.5, 0.05);
    // meterLoss = 860,000 x 3 / 97 = 26,597.94; AL = 3,000 + 26,597.94 + 2,000.
    EXPECT_NEAR(*f.apparentLosses.value, 31'597.94, 0.005);
    // Root of 1,200² + 7,979.4² + 1,000², from unauthorized use, meter loss and data handling.
    EXPECT_NEAR(*f.apparentLosses.range, 8'130.8, 0.05);
    // 1,013,356.23 less the authorized 850,000 + 10,000 + 8,000.
    EXPECT_NEAR(*f.waterLosses.value, 145'356.23, 0.005);
    EXPECT_NEAR(*f.realLosses.value, 113'758.30, 0.005);
    EXPECT_NEAR(*f.realLosses.range, 22'606.7, 0.05);
    EXPECT_NEAR(*f.nonRevenueWater.value, 163'356.23, 0.005);
    // Root of 16,624.6² + 12,750², the system input and the billed volume.
    EXPECT_NEAR(*f.nonRevenueWater.range, 20'950.9, 0.05);
    EXPECT_NEAR(*f.nonRevenuePercent.value, 16.12, 0.005);
    // 18,000 x 0.3 + 31,597.94 x 1.2 + 113,758.30 x 0.3.
    EXPECT_NEAR(*f.nonRevenueCost.value, 77'445.01, 0.005);
    // D = 181, T = 0.9: 113,758.30 x 1000 / (12,000 x 181 x 0.9); / (200 x 181 x 0.9).
    EXPECT_NEAR(*f.realPerConnection.value, 58.19, 0.005);
    EXPECT_NEAR(*f.realPerKm.value, 3.49, 0.005);
    EXPECT_NEAR(*f.apparentPerConnection.value, 14.55, 0.005); // no T for apparent losses
    // Lp = 96 km: (3,600 + 9,600 + 2,400) x 60 x 181 x 0.9 / 1000.
    EXPECT_NEAR(*f.unavoidableLosses.value, 152'474.4, 1e-6);
    EXPECT_NEAR(*f.infrastructureIndex.value, 0.746, 0.0005);
    // The range of real losses, 22,606.7, over 152,474.4 is about 0.148 on each side of the index.
    EXPECT_NEAR(*f.indexLow, 0.598, 0.0005);
    EXPECT_NEAR(*f.indexHigh, 0.894, 0.0005);
    EXPECT_EQ(f.band, 'A');
}

// A limit belongs to the band that starts there: 1.999 is A and 2 is B. The limits are 2, 4 and 8
// for developed countries and twice that for developing ones. An index of 0 or less gets no band.
TEST(WaterBalance, BandsOfBothCountriesAtTheirLimits) {
    const struct {
        double index;
        BalanceCountry country;
        std::optional<char> band;
    } cases[] = {
        {0, BalanceCountry::Developed, std::nullopt},
        {-0.5, BalanceCountry::Developed, std::nullopt},
        {1.999, BalanceCountry::Developed, 'A'},
        {2, BalanceCountry::Developed, 'B'},
        {4, BalanceCountry::Developed, 'C'},
        {7.99, BalanceCountry::Developed, 'C'},
        {8, BalanceCountry::Developed, 'D'},
        {3.99, BalanceCountry::Developing, 'A'},
        {4, BalanceCountry::Developing, 'B'},
        {8, BalanceCountry::Developing, 'C'},
        {16, BalanceCountry::Developing, 'D'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(performanceBand(c.index, c.country), c.band) << c.index;
}

TEST(WaterBalance, EveryComponentAtItsLimit) {
    // Nothing at all over one day: every divisor 0 says why its lines are empty.
    WaterBalanceInputs empty;
    // The shortest period that is taken. With T at 0 as well, the rates have more than one divisor
    // of 0.
    empty.days = 1;
    empty.pressurizedPercent = 0;
    // Shows that these extremes count as valid input; a refusal would throw and end the test here.
    checkWaterBalanceInputs(empty);
    auto lines = balanceLines(empty, waterBalanceFigures(empty));
    // The indexes below are places in the fixed order of the lines, which stays at 16 even when
    // values are missing; the test stops here if it does not.
    ASSERT_EQ(lines.size(), 16u);
    // A sum of nothing is a real 0 with a range of 0, unlike the ratios below, which have no
    // value.
    EXPECT_EQ(lines[0].value, "0");
    EXPECT_EQ(lines[0].range, "\u00b1 0");
    // When a value cannot be formed, the range column gives the reason.
    EXPECT_EQ(lines[8].range, "no system input");
    EXPECT_EQ(lines[9].label, "Non-revenue water cost");
    EXPECT_EQ(lines[10].range, "no connections");
    EXPECT_EQ(lines[11].range, "no mains length");
    EXPECT_EQ(lines[12].range, "no connections");
    // Unavoidable losses are a product, so 0 is a result here. The index divides by them and stays
    // empty.
    EXPECT_EQ(lines[13].value, "0");
    EXPECT_EQ(lines[14].value, "");
    EXPECT_EQ(lines[14].range, "no average pressure");
    EXPECT_EQ(lines[15].value, "");

    // The largest meter errors and under-registration, the longest period, small system.
    WaterBalanceInputs edge;
    edge.days = MaximumBalanceDays;
    // 1,000 / (1 - 0.9999): the stored limit of just below 100 keeps the divisor above 0.
    edge.ownSources = {1'000, 0, 99.99}; // corrected 10,000,000
    // Reading almost twice the true volume: 1,000 / 1.9999.
    edge.exported = {1'000, 0, -99.99};  // corrected 500.025
    edge.billedMetered = {1'000, 0};
    // 1,000 x 99.99 / 0.01; again, only a value below 100 keeps this finite.
    edge.meterUnderRegistration = 99.99; // meterLoss 1,000 x 9,999
    // A small system, with 800 / 100 = 8 connections per km and a high pressure, for the notes on
    // the band further down.
    edge.connections = 800;
    edge.mainsLength = 100;
    edge.averagePressure = 120;
    checkWaterBalanceInputs(edge);
    const WaterBalanceFigures f = waterBalanceFigures(edge);
    EXPECT_NEAR(*f.ownSources.value, 1e7, 1e-3);
    EXPECT_NEAR(*f.exported.value, 500.025, 1e-3);
    EXPECT_NEAR(*f.meterInaccuracies.value, 9'999'000, 1e-3);
    // Each uncertainty entered is 0, so the combined range is exactly 0 however large the volumes
    // are.
    EXPECT_DOUBLE_EQ(*f.realLosses.range, 0);
    EXPECT_NEAR(*f.realLosses.value, 1e7 - 500.025 - 1'000 - 9'999'000 - 0.25 / 100 * 0, 1.0);
    // Real losses below 0: an ILI below 0 has no band.
    ASSERT_TRUE(f.infrastructureIndex.value);
    // Real losses come to about -500 m³. The index is still given, so the reader sees the
    // overdrawn balance; only the band is withheld.
    EXPECT_LT(*f.infrastructureIndex.value, 0);
    EXPECT_FALSE(f.band);
    EXPECT_EQ(f.bandReason, "ILI not above 0");

    // A band with every indicative limit of the zones' texts.
    edge.ownSources = {1e7, 0, 0};
    edge.meterUnderRegistration = 0;
    lines = balanceLines(edge, waterBalanceFigures(edge));
    EXPECT_EQ(lines[15].value, "D (800 connections, 8.0 connections/km, average pressure 120.0 m)");
    // A volume too large for a double leaves its lines empty rather than failing.
    edge.ownSources = {1.7e308, 0, 99.99};
    const WaterBalanceFigures huge = waterBalanceFigures(edge);
    EXPECT_FALSE(huge.systemInput.value);
    EXPECT_EQ(huge.systemInput.reason, "too large");
}

TEST(WaterBalance, NoMinusZeroAndSignedTexts) {
    // Rounding -0.3 leaves a negative zero, whose sign must not be printed.
    EXPECT_EQ(balanceNumberText(0, -0.3), "0");
    EXPECT_EQ(balanceNumberText(1, -0.04), "0.0");
    EXPECT_EQ(balanceNumberText(0, -1.6), "-2");
    // Differences show a plus sign, but only when something is left after rounding: 0.01 with one
    // decimal is a plain 0.0.
    EXPECT_EQ(signedText(1, 12.34), "+12.3");
    EXPECT_EQ(signedText(1, 0.01), "0.0");
    EXPECT_EQ(signedText(0, -7), "-7");
}

TEST(WaterBalance, DiagramCoversTheStandardLayoutAndSummaryReadsTheIndicators) {
    const WaterBalanceInputs inputs = workedExample();
    const WaterBalanceFigures figures = waterBalanceFigures(inputs);
    const auto boxes = balanceDiagram(figures);
    // Every cell of the five columns of eight rows belongs to exactly one box.
    int covered[DiagramColumns][DiagramRows] = {};
    for (const DiagramBox& box : boxes)
        for (int row = box.firstRow; row < box.firstRow + box.rows; ++row)
            ++covered[box.column][row];
    for (const auto& column : covered)
        for (int count : column)
            EXPECT_EQ(count, 1);
    // Boxes are reached by position here, so a new order of the diagram must be followed in these
    // checks.
    EXPECT_EQ(diagramBoxText(boxes[6]), "Real losses: 245612 m\u00b3 \u00b1 23610");
    EXPECT_EQ(diagramBoxText(boxes.back()), "Non-revenue water: 280000 m\u00b3 \u00b1 21564");
    // Takes the finished lines, not the figures, so the sentence repeats the same rounded texts as
    // the table.
    EXPECT_EQ(balanceSummary(balanceLines(inputs, figures)),
              "ILI 1.88 (1.70\u20132.06), band A; non-revenue water 28.0 % of the system input; "
              "real losses 135 l/connection/day");
}

TEST(WaterBalanceForm, TextsRoundTripAndRefusalsNameTheBox) {
    const WaterBalanceInputs inputs = workedExample();
    // The keys are the paths used in the file, such as "billedMetered.volume", so one key serves
    // the form and the file's messages.
    BalanceFormTexts texts = balanceFormTexts(inputs);
    EXPECT_EQ(texts["billedMetered.volume"], "700000");
    // A default volume is shown as the word, not as the number calculated for it, so that it stays
    // a default when the form is read back.
    EXPECT_EQ(texts["unauthorized.volume"], "default");
    EXPECT_EQ(texts["meterUnderRegistration.percent"], "2");
    EXPECT_EQ(texts["start"], "2023-01-01");
    // Comparing the bytes of the file form covers each value that is saved, without a list of
    // fields to keep up to date.
    EXPECT_EQ(waterBalanceBytes(balanceFromForm(texts, {})), waterBalanceBytes(inputs));
    // An empty box is 0; blanks around a number are no fault.
    texts["billedUnmetered.volume"] = "";
    texts["billedMetered.volume"] = " 650000.5 ";
    const WaterBalanceInputs edited = balanceFromForm(texts, {});
    EXPECT_EQ(edited.billedUnmetered.volume, 0);
    EXPECT_EQ(edited.billedMetered.volume, 650000.5);

    // A message starts with the box's label, not its key. 1e400 is well formed but too large for a
    // double, so it is refused as no number; 2023-02-30 has the right form but is no day of the
    // calendar.
    const struct {
        const char* key;
        const char* text;
        const char* message;
    } cases[] = {
        {"billedMetered.volume", "12x", "Billed metered: '12x' is not a number"},
        {"ownSources.meterError", "100",
         "Own sources meter error (%): must be above -100 and below 100"},
        {"imported.uncertainty", "-1", "Water imported \u00b1 %: must not be negative"},
        {"meterUnderRegistration.percent", "100",
         "Customer meter under-registration: must be at least 0 and below 100"},
        {"connections", "1e400", "Service connections: '1e400' is not a number"},
        {"days", "0", "Days: must be a whole number from 1 to 3660"},
        {"start", "2023-02-30", "First day: must be a date in the form YYYY-MM-DD"},
    };
    for (const auto& c : cases) {
        // Starts from good texts each time, so the changed box is the only possible cause of the
        // refusal.
        BalanceFormTexts bad = balanceFormTexts(inputs);
        bad[c.key] = c.text;
        try {
            balanceFromForm(bad, {});
            ADD_FAILURE() << c.key << " accepted";
        } catch (const BalanceInputError& error) {
            // The error carries key and reason apart, which lets the form put its own label in
            // front while the file reader puts the path.
            EXPECT_EQ(formMessage(error.key(), error.reason()), c.message);
        }
    }
}

// Has no closing brace, because withKeys() adds the further keys and then closes the object.
constexpr const char* MinimalFile = R"({"format": "nivlaro-water-balance", "version": 1,
 "start": "2024-01-01", "days": 366)";

// A key that the minimal file already has may be given again: the later one counts, and that is
// how the cases below replace "start" and "days".
std::string withKeys(const std::string& keys) {
    return std::string(MinimalFile) + (keys.empty() ? "" : ", " + keys) + "}";
}

// The file name given here serves only as the start of the message. A text that is taken returns
// "accepted", so both outcomes can be compared as texts.
std::string refusal(const std::string& text) {
    try {
        parseWaterBalance(text, "b.nwb");
    } catch (const Error& error) {
        return error.what();
    }
    return "accepted";
}

TEST(WaterBalanceFile, EveryRefusedInputNamesItsKeyAndWhy) {
    // One fault for each text. The format is checked before the version and the version before the
    // required keys, so a foreign file is named as such. Byte 12 is one past the 11 bytes of the
    // broken text. Only the two components that can be defaults offer "default" in their message.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"[1]", "b.nwb: not a water balance (a JSON object)"},
        {"{\"format\": ", "b.nwb: not a JSON text (byte 12)"},
        {R"({"format": "other", "version": 1})",
         "b.nwb: format: must be \"nivlaro-water-balance\""},
        {R"({"format": "nivlaro-water-balance", "version": 2})",
         "b.nwb: version: must be 1, the version this program reads"},
        {R"({"format": "nivlaro-water-balance", "version": 1, "days": 5})",
         "b.nwb: start: missing"},
        {R"({"format": "nivlaro-water-balance", "version": 1, "start": "2024-01-01"})",
         "b.nwb: days: missing"},
        {withKeys("\"start\": \"2023-02-29\""),
         "b.nwb: start: must be a date in the form YYYY-MM-DD"},
        {withKeys("\"start\": \"01/02/2023\""),
         "b.nwb: start: must be a date in the form YYYY-MM-DD"},
        {withKeys("\"days\": 0"), "b.nwb: days: must be a whole number from 1 to 3660"},
        {withKeys("\"days\": 3661"), "b.nwb: days: must be a whole number from 1 to 3660"},
        {withKeys("\"days\": 2.5"), "b.nwb: days: must be a whole number from 1 to 3660"},
        {withKeys(R"("ownSources": 5)"), "b.nwb: ownSources: must be an object"},
        {withKeys(R"("ownSources": {"volume": -1})"),
         "b.nwb: ownSources.volume: must not be negative"},
        {withKeys(R"("imported": {"volume": "10"})"), "b.nwb: imported.volume: must be a number"},
        {withKeys(R"("exported": {"uncertainty": -0.1})"),
         "b.nwb: exported.uncertainty: must not be negative"},
        {withKeys(R"("ownSources": {"meterError": 100})"),
         "b.nwb: ownSources.meterError: must be above -100 and below 100"},
        {withKeys(R"("imported": {"meterError": -100})"),
         "b.nwb: imported.meterError: must be above -100 and below 100"},
        {withKeys(R"("billedMetered": {"volume": "default"})"),
         "b.nwb: billedMetered.volume: must be a number"},
        {withKeys(R"("unauthorized": {"volume": "none"})"),
         "b.nwb: unauthorized.volume: must be a number or \"default\""},
        {withKeys(R"("unbilledUnmetered": {"volume": -5})"),
         "b.nwb: unbilledUnmetered.volume: must not be negative"},
        {withKeys(R"("dataHandlingErrors": {"uncertainty": -1})"),
         "b.nwb: dataHandlingErrors.uncertainty: must not be negative"},
        {withKeys(R"("meterUnderRegistration": {"percent": 100})"),
         "b.nwb: meterUnderRegistration.percent: must be at least 0 and below 100"},
        {withKeys(R"("meterUnderRegistration": {"percent": -1})"),
         "b.nwb: meterUnderRegistration.percent: must be at least 0 and below 100"},
        {withKeys(R"("meterUnderRegistration": {"uncertainty": -1})"),
         "b.nwb: meterUnderRegistration.uncertainty: must not be negative"},
        {withKeys(R"("connections": -1)"), "b.nwb: connections: must not be negative"},
        {withKeys(R"("mainsLength": true)"), "b.nwb: mainsLength: must be a number"},
        {withKeys(R"("pressurizedPercent": 101)"),
         "b.nwb: pressurizedPercent: must be from 0 to 100"},
        {withKeys(R"("retailCost": -2)"), "b.nwb: retailCost: must not be negative"},
        {withKeys(R"("country": "elsewhere")"),
         "b.nwb: country: must be \"developed\" or \"developing\""},
        {withKeys(R"("currency": 3)"), "b.nwb: currency: must be a text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.text), c.message) << c.text;
    // The limits themselves are taken; what is missing counts as 0.
    EXPECT_EQ(refusal(withKeys(R"("ownSources": {"meterError": 99.999}, "meterUnderRegistration":
        {"percent": 0}, "pressurizedPercent": 0, "days": 3660)")),
              "accepted");
    // The two required keys are enough. Not everything absent is 0: the time under pressure
    // becomes 100 %, and the country developed.
    const WaterBalanceInputs minimal = parseWaterBalance(withKeys(""), "b.nwb");
    EXPECT_EQ(minimal.ownSources.volume, 0);
    EXPECT_EQ(minimal.pressurizedPercent, 100);
    EXPECT_EQ(minimal.country, BalanceCountry::Developed);
}

TEST(WaterBalanceFile, SaveKeepsUnknownKeysAndReadsBackTheSame) {
    test::ScratchFolder folder;
    const auto file = folder.path() / "system.nwb";
    {
        // The inner block closes the stream, so the text is fully on disk before it is read.
        std::ofstream out(file);
        // Unknown keys stand at two depths, a whole object at the top and one field inside a known
        // component, since saving could lose either.
        out << withKeys(R"("name": "Ost", "unbilledUnmetered": {"volume": "default",
            "uncertainty": 50, "source": "estimate"}, "auditor": {"who": "R. K."})");
    }
    WaterBalanceInputs inputs = readWaterBalanceFile(file);
    EXPECT_TRUE(inputs.unbilledUnmetered.isDefault);
    inputs.billedMetered.volume = 1234.5;
    saveWaterBalanceFile(inputs, file);
    // Parsed with the JSON library and not with the program's reader, so a mistake shared by
    // reading and writing cannot hide.
    const auto saved = nlohmann::json::parse(std::ifstream(file));
    EXPECT_EQ(saved["auditor"]["who"], "R. K.");
    EXPECT_EQ(saved["unbilledUnmetered"]["source"], "estimate");
    // The word must come back, not the volume worked out from it; otherwise a later change of the
    // system input would no longer move it.
    EXPECT_EQ(saved["unbilledUnmetered"]["volume"], "default");
    EXPECT_EQ(saved["billedMetered"]["volume"], 1234.5);
    EXPECT_EQ(saved["days"], 366);
    const WaterBalanceInputs again = readWaterBalanceFile(file);
    EXPECT_EQ(waterBalanceBytes(again), waterBalanceBytes(inputs));

    // A refused balance is never written: the old file stays as it was.
    const std::string before = waterBalanceBytes(again);
    // 0 days is below the least of 1. The check has to come before the file is touched, as the
    // next lines compare its content and the folder's.
    inputs.days = 0;
    EXPECT_THROW(saveWaterBalanceFile(inputs, file), BalanceInputError);
    EXPECT_EQ(waterBalanceBytes(readWaterBalanceFile(file)), before);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"system.nwb"});
}

// Without losses the estimate stands for a zone that has no row in the period; its range and
// connections are then given as 0.
ZoneEstimate estimate(const char* name, std::optional<double> losses, double range,
                      double connections) {
    ZoneEstimate zone;
    zone.shownName = name;
    zone.realLosses = losses;
    zone.range = range;
    zone.connections = connections;
    return zone;
}

TEST(WaterBalanceZones, ReconciliationByHand) {
    const WaterBalanceInputs inputs = workedExample();
    const WaterBalanceFigures figures = waterBalanceFigures(inputs);
    // Two zones of 1,500 and 1,000 connections: half the system's 5,000.
    const auto result =
        reconcile(inputs, figures,
                  {estimate("a.nfa", 70'000, 6'000, 1'500), estimate("b.nfa", std::nullopt, 0, 0),
                   estimate("c.nfa", 50'000, 8'000, 1'000)});
    // The zone without a row is counted apart and adds neither losses nor connections, so coverage
    // is 2,500 of 5,000.
    EXPECT_EQ(result.included, 2u);
    EXPECT_EQ(result.withoutRow, 1u);
    EXPECT_DOUBLE_EQ(*result.zonesTotal.value, 120'000);
    EXPECT_DOUBLE_EQ(*result.zonesTotal.range, 10'000); // root of 6,000^2 + 8,000^2
    EXPECT_DOUBLE_EQ(*result.coveragePercent.value, 50);
    // 245,612.24 / 2 = 122,806.12 +- 11,805; 120,000 - 122,806.12 = -2,806.12 (-2.3 %).
    EXPECT_NEAR(*result.topDown.value, 122'806.12, 0.005);
    // The system's range is scaled by the coverage like its value: 23,610 / 2.
    EXPECT_NEAR(*result.topDown.range, 11'805, 0.5);
    EXPECT_NEAR(*result.difference.value, -2'806.12, 0.005);
    // The gap of 2,806 m³ lies well within the root of 10,000² + 11,805², about 15,471.
    EXPECT_EQ(result.consistent, true);
    // A zone without a row keeps its line, with the reason in place of a figure. The -2.3 % is the
    // difference over the top-down losses, 2,806 / 122,806.
    const std::string expected = "Zones\t2 included\t1 without a row in the period\n"
                                 "a.nfa\t70000\t\u00b1 6000\n"
                                 "b.nfa\tno row in the period\t\n"
                                 "c.nfa\t50000\t\u00b1 8000\n"
                                 "Zones' real losses (m\u00b3)\t120000\t\u00b1 10000\n"
                                 "Coverage (% of connections)\t50.0\t\n"
                                 "Top-down real losses for the covered part (m\u00b3)\t122806\t"
                                 "\u00b1 11805\n"
                                 "Difference (m\u00b3)\t-2806\t-2.3 %\n"
                                 "Reconciliation\tconsistent\n";
    EXPECT_EQ(balanceText(reconciliationLines(result), SummaryFormat::TabSeparated), expected);

    // Beyond the root-sum-square of both ranges (15,489): inconsistent.
    const auto far = reconcile(inputs, figures, {estimate("a.nfa", 140'000, 1'000, 2'500)});
    EXPECT_EQ(far.consistent, false);
    EXPECT_EQ(reconciliationLines(far).back().value, "inconsistent");
    const auto none = reconcile(inputs, figures, {estimate("b.nfa", std::nullopt, 0, 0)});
    EXPECT_FALSE(none.consistent);
    // With no zone to compare there is no verdict, and the reason is given instead.
    EXPECT_EQ(none.consistencyReason, "no project with a row in the period");
}

TEST(WaterBalanceZones, ProjectRowsInsideThePeriodOnly) {
    // The example zone's rows of 2023; its first row is dated 14/01/2023.
    WaterBalanceInputs inputs = workedExample();
    // One day after the first row, which must now be left out. The 30 days run to 13 February and
    // so take in the row of 11 February.
    inputs.start = "2023-01-15";
    inputs.days = 30;
    const BalancePeriod period = balancePeriod(inputs);
    const LeagueSource source{std::filesystem::path(NIVLARO_EXAMPLES) / "riverside-zone.nfa", {}};
    const ZoneEstimateEntry entry = estimateFile(source, "riverside", period, 2026);
    ASSERT_TRUE(entry.estimate);
    EXPECT_EQ(entry.estimate->rows, 1u); // 11/02/2023 alone
    inputs.start = "2023-01-14";
    // A period of one day that is exactly the row's date: the first day belongs to the period.
    inputs.days = 1;
    const ZoneEstimateEntry first = estimateFile(source, "riverside", balancePeriod(inputs), 2026);
    EXPECT_EQ(first.estimate->rows, 1u);
    EXPECT_EQ(first.estimate->connections, 2388);
    // m3/day of that one row times one day, as the zone's indicators give it.
    EXPECT_GT(*first.estimate->realLosses, 0);
    // A file that cannot be opened does not throw; the entry comes back without an estimate and
    // with a message, so one bad project does not stop the others.
    const ZoneEstimateEntry missingFile =
        estimateFile({"/nonexistent/zone.nfa", {}}, "zone.nfa", period, 2026);
    EXPECT_FALSE(missingFile.estimate);
    EXPECT_NE(missingFile.entry.message.find("Cannot open file"), std::string::npos);
}

} // namespace
} // namespace nivlaro

namespace nivlaro {
namespace {

TEST(BalanceCommand, RefusalsAndUsage) {
    test::ScratchFolder folder;
    const auto file = folder.path() / "bad.nwb";
    // The unnamed stream closes at the end of the statement, so the file is complete when the
    // program starts.
    std::ofstream(file) << withKeys(R"("ownSources": {"meterError": -120})");
    const auto refused = test::runCli({"balance", file.string()}, folder.path());
    // Status 1 means that a file could not be used and 2 that the command line was wrong. Output
    // stays empty for a refused balance, so a script never takes in half a result.
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "nivlaro-cli: " + file.string() +
                               ": ownSources.meterError: must be above -100 and below 100\n");
    const auto noZones =
        test::runCli({"balance", std::string(NIVLARO_FIXTURES) + "/balance_worked.nwb", "--zones"},
                     folder.path());
    // The option comes last with nothing after it, which is a fault of usage even though the
    // balance file itself can be read.
    EXPECT_EQ(noZones.status, 2);
    EXPECT_TRUE(noZones.err.starts_with("nivlaro-cli: '--zones' needs a project file or folder"));
    // A project that cannot be read: the others are listed, the status is 1.
    const auto missing = test::runCli(
        {"balance", std::string(NIVLARO_FIXTURES) + "/balance_worked.nwb", "--zones",
         (folder.path() / "none.nfa").string(), std::string(NIVLARO_FIXTURES) + "/two_zones.nfa"},
        folder.path());
    EXPECT_EQ(missing.status, 1);
    // The missing project comes first on the command line, so the second is reached only if the
    // run goes on. It is not counted among the zones without a row; it is named in the error
    // output.
    EXPECT_NE(missing.out.find("Zones\t1 included\t0 without a row in the period\n"),
              std::string::npos);
    EXPECT_NE(missing.err.find("none.nfa"), std::string::npos);
}

} // namespace
} // namespace nivlaro
