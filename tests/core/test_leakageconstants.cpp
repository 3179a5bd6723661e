/*
 * Checks the loop between the text boxes of the leakage constants and the ProjectExtension that
 * stores them. leakageConstantsFill turns an extension into texts, readLeakageConstants turns
 * texts back into values, and applyLeakageConstants writes those values into an extension. The
 * reader also takes the extension as it stands, because what was stored before decides what an
 * unchanged or default entry means. The tests send untouched, edited and invalid texts through
 * this loop; the invalid ones must stop in the reader, before anything is applied.
 */
#include "analysis/LeakageConstants.h"

#include "CoreTestSupport.h"
#include "LeakageTestSupport.h"

#include <gtest/gtest.h>

using namespace nivlaro;
using namespace nivlaro::test;

TEST(LeakageConstants, DefaultsShownAndNothingStored) {
    const ProjectExtension none;
    const LeakageConstantsTexts texts = leakageConstantsFill(none);
    EXPECT_EQ(texts.privatePipeLength, "0");
    EXPECT_EQ(texts.profileChoice, ProfileChoice::None);
    EXPECT_EQ(texts.typedNightDayFactor, "");
    EXPECT_EQ(texts.minimumNightFlowPercent, "5");
    EXPECT_EQ(texts.backgroundLossesPercent, "50");
    EXPECT_EQ(texts.nightUsePercent, "30");
    // Applied to a fresh extension, so that empty() shows up a default written out as if it had
    // been typed.
    ProjectExtension written;
    applyLeakageConstants(written, readLeakageConstants(texts, none));
    EXPECT_TRUE(written.empty());
    // Emptied boxes count as the defaults too; typing a default keeps nothing either.
    LeakageConstantsTexts emptied = texts;
    emptied.privatePipeLength = std::string();
    emptied.minimumNightFlowPercent = std::string(" ");
    // Spelled differently from the default text "30", so the match with the default has to be made
    // on the value, not on the characters.
    emptied.nightUsePercent = std::string("30.0");
    applyLeakageConstants(written, readLeakageConstants(emptied, none));
    EXPECT_TRUE(written.empty());
}

TEST(LeakageConstants, TypedValuesAreStoredAndShownBackExactly) {
    ProjectExtension extension;
    LeakageConstantsTexts texts = leakageConstantsFill(extension);
    texts.privatePipeLength = "2.75";
    texts.profileChoice = ProfileChoice::Pressures;
    // The hours go in through constantText and are compared exactly further down, so that function
    // must give enough digits for a value to survive the trip.
    for (int h = 0; h < HoursPerDay; ++h)
        texts.profile[h] = constantText(WorkedExampleDay[h]);
    texts.typedNightDayFactor = "21.5";
    texts.backgroundLossesPercent = "40";
    applyLeakageConstants(extension, readLeakageConstants(texts, extension));
    EXPECT_EQ(extension.privatePipeLength, 2.75);
    ASSERT_TRUE(extension.typicalProfile);
    EXPECT_EQ(extension.typicalProfile.value().kind, ProfileKind::Pressures);
    EXPECT_EQ(extension.typicalProfile.value().values, WorkedExampleDay);
    EXPECT_EQ(extension.typedNightDayFactor, 21.5);
    // One edited percentage stores the whole group: the untouched ones take their defaults, here 5
    // for the minimum night flow.
    ASSERT_TRUE(extension.uncertainties);
    EXPECT_EQ(extension.uncertainties.value().backgroundLossesPercent, 40);
    EXPECT_EQ(extension.uncertainties.value().minimumNightFlowPercent, 5);

    // Ratios with more decimals than the boxes show keep their bits when left alone.
    ProjectExtension ratiosDay =
        profileExtension(ratios(WorkedExampleDay, 45), ProfileKind::RatiosToNightPressure);
    // Copied first, because the apply step overwrites the extension it is given.
    const ProjectExtension before = ratiosDay;
    applyLeakageConstants(ratiosDay,
                          readLeakageConstants(leakageConstantsFill(ratiosDay), ratiosDay));
    EXPECT_EQ(ratiosDay.typicalProfile.value().values, before.typicalProfile.value().values);
    // Six decimals are shown. The unrounded ratio can only survive because the reader gets the
    // stored extension as well as the texts.
    EXPECT_EQ(leakageConstantsFill(ratiosDay).profile[6], "0.922222");

    // Choosing "None" drops the profile; a stored value typed back to its default stays stored.
    LeakageConstantsTexts cleared = leakageConstantsFill(extension);
    cleared.profileChoice = ProfileChoice::None;
    cleared.privatePipeLength = std::string("0");
    // The reader needs the old extension to see that a pipe length was stored. The same "0" read
    // against an empty extension stored nothing in the first test.
    applyLeakageConstants(extension, readLeakageConstants(cleared, extension));
    EXPECT_FALSE(extension.typicalProfile);
    EXPECT_EQ(extension.privatePipeLength, 0.0); // stored before: kept as typed
}

TEST(LeakageConstants, InvalidEntriesAreRefusedByName) {
    struct Case {
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*edit)(LeakageConstantsTexts&);
        const char* message;
    };
    // Gives 24 valid hours first, so that the one hour edited afterwards is the only fault.
    const auto profile = [](LeakageConstantsTexts& t) {
        t.profileChoice = ProfileChoice::Pressures;
        t.profile.fill(std::string("40"));
    };
    // Static, because a lambda without captures may call an object of static storage but not an
    // ordinary local one.
    static decltype(profile) withProfile = profile;
    const Case cases[] = {
        {[](LeakageConstantsTexts& t) { t.privatePipeLength = std::string("abc"); },
         "Private pipe length (km): 'abc' is not a valid floating point value"},
        {[](LeakageConstantsTexts& t) { t.privatePipeLength = std::string("-1"); },
         "Private pipe length (km) must be 0 or more."},
        {[](LeakageConstantsTexts& t) {
             withProfile(t);
             // Hours count from 0. An empty hour is refused, although an empty box for a single
             // constant means its default.
             t.profile[7] = std::string("");
         },
         "Pressure profile, hour 07 is empty."},
        {[](LeakageConstantsTexts& t) {
             withProfile(t);
             // The second character is the letter O, not a zero.
             t.profile[23] = std::string("4O");
         },
         "Pressure profile, hour 23: '4O' is not a valid floating point value"},
        {[](LeakageConstantsTexts& t) {
             withProfile(t);
             t.profile[0] = std::string("-2");
         },
         "Pressure profile, hour 00 must be 0 or more."},
        {[](LeakageConstantsTexts& t) {
             withProfile(t);
             // Zero is allowed for a single hour, so this reaches the check on the profile as a
             // whole.
             t.profile.fill(std::string("0"));
         },
         "The pressure profile needs a value above 0 in at least one hour."},
        {[](LeakageConstantsTexts& t) { t.typedNightDayFactor = std::string("0"); },
         "Night-Day Factor (hours/day) must be above 0."},
        {[](LeakageConstantsTexts& t) { t.nightUsePercent = std::string("-5"); },
         "Uncertainty of the night use (\u00b1 %) must be 0 or more."},
        {[](LeakageConstantsTexts& t) { t.backgroundLossesPercent = std::string("1e999"); },
         "Uncertainty of the background losses (\u00b1 %): Floating point overflow"},

        // The ceilings the extension file reads back; the pipe's counts 3 connections.
        {[](LeakageConstantsTexts& t) { t.privatePipeLength = std::string("30.001"); },
         "Private pipe length (km) must be 30 or less."},
        {[](LeakageConstantsTexts& t) {
             withProfile(t);
             t.profile[4] = std::string("10000.5");
         },
         "Pressure profile, hour 04 must be 10000 or less."},
        {[](LeakageConstantsTexts& t) {
             t.profileChoice = ProfileChoice::RatiosToNightPressure;
             // Ratios have a ceiling of 10 where pressures have 10000. The usual fill of "40"
             // would already fail at hour 00.
             t.profile.fill(std::string("1"));
             t.profile[2] = std::string("11");
         },
         "Pressure profile, hour 02 must be 10 or less."},
        {[](LeakageConstantsTexts& t) { t.typedNightDayFactor = std::string("25.01"); },
         "Night-Day Factor (hours/day) must be 25 or less."},
        {[](LeakageConstantsTexts& t) { t.nightUsePercent = std::string("1001"); },
         "Uncertainty of the night use (\u00b1 %) must be 1000 or less."},
    };
    const ProjectExtension none;
    for (const Case& c : cases) {
        LeakageConstantsTexts texts = leakageConstantsFill(none);
        c.edit(texts);
        // The last argument is the number of connections, which the ceiling of 30 km for the pipe
        // depends on.
        EXPECT_EQ(messageOf([&] { readLeakageConstants(texts, none, 3); }), c.message);
    }
}
