/*
 * Checks how per-kernel rates become summary ratings and how those ratings are printed for the
 * console and the log. The tests build small arrays indexed by kernel number, with slot 0 left
 * over, and pass them through the part or overall calculation, whose result the text functions
 * then format. Expected strings are compared to the last blank, so a change of column width or
 * line order shows up here. Nothing is measured and no state is shared: the rates are chosen so
 * that the means can be worked out by hand.
 */
#include "livermore/report.h"

#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>

namespace {

// Slot 0 belongs to no kernel and is set to 0, so a rating that wrongly counted it would show a
// minimum of 0. Tests that need an odd rate must set it after this call, which overwrites all 25
// slots.
void fill(double rates[25], double value) {
    rates[0] = 0.0;
    for (int k = 1; k <= 24; ++k) rates[k] = value;
}

// With equal inputs all five ratings coincide, so a wrong divisor or a stray slot in one of them
// makes its line differ.
TEST(Ratings, EqualRatesGiveThatRateEverywhere) {
    double rates[25];
    int spans[25] = {};
    fill(rates, 123.45);
    for (int k = 1; k <= 24; ++k) spans[k] = 101;
    const Ratings r = part_ratings(rates, spans);
    EXPECT_EQ(part_text(r),
              "\n"
              "                     Maximum   Rate  123.45 \n"
              "                     Average   Rate  123.45 \n"
              "                     Geometric Mean  123.45 \n"
              "                     Harmonic  Mean  123.45 \n"
              "                     Minimum   Rate  123.45 \n\n"
              "                     Do Span    101\n\n");
}

TEST(Ratings, PartRatingsAndTruncatedSpan) {
    double rates[25];
    int spans[25] = {};
    fill(rates, 10.0);
    // The extremes sit in the middle of the array, and they pull the means far apart: the average
    // is 1220.5 / 24 = 50.85, the harmonic mean 24 / 4.201 = 5.71.
    rates[3] = 1000.0;
    rates[17] = 0.5;
    for (int k = 1; k <= 24; ++k) spans[k] = k;  // sum 300, mean 12.5
    const Ratings r = part_ratings(rates, spans);
    EXPECT_EQ(r.maximum, 1000.0);
    EXPECT_EQ(r.minimum, 0.5);
    EXPECT_DOUBLE_EQ(r.average, (22 * 10.0 + 1000.0 + 0.5) / 24);
    EXPECT_DOUBLE_EQ(r.harmonic, 24 / (22 / 10.0 + 1 / 1000.0 + 1 / 0.5));
    EXPECT_NEAR(r.geometric, exp((22 * log(10.0) + log(1000.0) + log(0.5)) / 24), 1e-12);
    // The mean span of 12.5 is cut to 12; rounding half up would give 13.
    EXPECT_EQ(r.do_span, 12);
}

// Rates are equal within a part, so the 24 kernels cancel out and only the part weights (sum 4)
// remain in the expected values. Maximum and minimum take no weight.
TEST(Ratings, OverallWeightsPart2Twice) {
    double rates[3][25];
    int spans[3][25] = {};
    const double weights[3] = {1.0, 2.0, 1.0};
    fill(rates[0], 100.0);
    fill(rates[1], 200.0);
    fill(rates[2], 300.0);
    const int part_span[3] = {10, 11, 13};
    for (int p = 0; p < 3; ++p)
        for (int k = 1; k <= 24; ++k) spans[p][k] = part_span[p];
    const Ratings r = overall_ratings(rates, spans, weights);
    EXPECT_EQ(r.average, 200.0);  // (100 + 400 + 300) / 4
    EXPECT_EQ(r.maximum, 300.0);
    EXPECT_EQ(r.minimum, 100.0);
    EXPECT_DOUBLE_EQ(r.harmonic, 4 / (1 / 100.0 + 2 / 200.0 + 1 / 300.0));
    EXPECT_NEAR(r.geometric, exp((log(100.0) + 2 * log(200.0) + log(300.0)) / 4), 1e-9);
    EXPECT_EQ(r.do_span, 11);  // (10 + 22 + 13) / 4 = 11.25
}

// The heading names each part's weight from the array it is given, and one
// empty line separates it from the rating lines.
TEST(Ratings, OverallTextShowsTheWeightsItIsGiven) {
    // The values are positional: maximum, average, geometric, harmonic, minimum, span. Reordering
    // the fields of the type would silently move figures to other lines.
    const Ratings r = {300.0, 200.0, 180.5, 163.64, 100.0, 11};
    const std::string ratings =
        "                     Maximum   Rate  300.00 \n"
        "                     Average   Rate  200.00 \n"
        "                     Geometric Mean  180.50 \n"
        "                     Harmonic  Mean  163.64 \n"
        "                     Minimum   Rate  100.00 \n\n"
        "                     Do Span     11\n\n";
    EXPECT_EQ(ratings_text(r), ratings);
    // The usual weights, and others.
    const double weight_sets[2][3] = {{1.0, 2.0, 1.0}, {3.0, 1.0, 2.0}};
    // The first set gives parts 1 and 3 the same weight and could not reveal a swap; the second
    // has three different weights.
    for (const double* weights : weight_sets) {
        std::string heading = "                Overall\n\n";
        for (int part = 0; part < 3; ++part)
            heading += "                Part " + std::to_string(part + 1) + " weight " +
                       std::to_string((int)weights[part]) + "\n";
        EXPECT_EQ(overall_text(r, weights), heading + "\n" + ratings) << weights[0];
    }
}

TEST(LogTables, RatesOfTenThousandAndMoreLoseTheirDecimal) {
    // Twelve rates go on a line, 7 columns apiece, so kernel 13 opens the second line. 1.25 and
    // 2000.25 are exact in binary and therefore true ties, which print with the even digit: 1.2
    // and 2000.2.
    double rates[25];
    fill(rates, 1.25);
    rates[1] = 9999.9;
    rates[2] = 10000.0;
    rates[3] = 123456.0;
    rates[13] = 0.04;
    Ratings overall = {5000.5, 2000.25, 1500.0, 1000.0, 0.04, 7};
    EXPECT_EQ(
        log_tables_text(rates, overall),
        " MFLOPS for 24 loops\n"
        " 9999.9  10000 123456    1.2    1.2    1.2    1.2    1.2    1.2    1.2    1.2    1.2\n"
        "    0.0    1.2    1.2    1.2    1.2    1.2    1.2    1.2    1.2    1.2    1.2    1.2\n"
        "\n"
        " Overall Ratings\n"
        " Maximum Average Geomean Harmean Minimum\n"
        "  5000.5  2000.2  1500.0  1000.0     0.0\n\n");
}

// A figure that fills its columns runs into the one before, as the layout
// has it; one wider than its columns gets a blank before it, so the line
// grows instead of gluing two figures into one.
TEST(LogTables, FiguresWiderThanTheirColumnsKeepABlankBefore) {
    struct Case {
        double rate;        // kernel 1's; kernel 2 is 1.25
        const char* first;  // the start of the first rates line
        double rating;      // the maximum
        const char* rating_line;
        const char* console;  // its "Maximum   Rate" line
    };
    // Log rates have 7 columns, ratings 8. 1.0e6 has 7 digits and just fits; 1.0e7 has 8 and gets
    // the blank. The rating 99999.99 fills 8 columns on the console, and in the log it rounds to
    // 100000.0, which is also 8 wide.
    const Case cases[] = {
        {123456.0, " 123456    1.2", 5000.5, "  5000.5  2000.2",
         "                     Maximum   Rate 5000.50 \n"},
        {1.0e6, "1000000    1.2", 99999.99, "100000.0  2000.2",
         "                     Maximum   Rate99999.99 \n"},
        {1.0e7, " 10000000    1.2", 1.0e6, " 1000000.0  2000.2",
         "                     Maximum   Rate 1000000.00 \n"},
        {1.0e8, " 100000000    1.2", 1.0e8, " 100000000.0  2000.2",
         "                     Maximum   Rate 100000000.00 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        double rates[25];
        fill(rates, 1.25);
        rates[1] = c.rate;
        const Ratings overall = {c.rating, 2000.25, 1500.0, 1000.0, 0.04, 7};
        const std::string text = log_tables_text(rates, overall);
        EXPECT_EQ(text.substr(text.find('\n') + 1, strlen(c.first)), c.first);
        // The leading newline ties the match to the start of a line, so a surplus blank before the
        // figure fails too.
        EXPECT_NE(text.find(std::string("\n") + c.rating_line), std::string::npos) << text;
        const std::string console = ratings_text(overall);
        EXPECT_EQ(console.substr(0, console.find('\n') + 1), c.console);
    }
}

// A kernel whose time read 0 has no rate (NaN): no rating over it is known,
// and every text shows "-" in the figure's columns, never inf or nan.
TEST(Ratings, ARateNotMeasuredLeavesTheRatingsUnknown) {
    double rates[25];
    int spans[25] = {};
    fill(rates, 10.0);
    rates[9] = NAN;
    for (int k = 1; k <= 24; ++k) spans[k] = 101;
    const Ratings part = part_ratings(rates, spans);
    // Maximum and minimum need this check most: comparisons with NaN are false, so a plain search
    // would pass over kernel 9 and report 10.
    for (double rating : {part.maximum, part.average, part.geometric, part.harmonic, part.minimum})
        EXPECT_TRUE(std::isnan(rating));
    EXPECT_EQ(part.do_span, 101);
    EXPECT_EQ(ratings_text(part),
              "                     Maximum   Rate       - \n"
              "                     Average   Rate       - \n"
              "                     Geometric Mean       - \n"
              "                     Harmonic  Mean       - \n"
              "                     Minimum   Rate       - \n\n"
              "                     Do Span    101\n\n");
    double all[3][25];
    int all_spans[3][25] = {};
    const double weights[3] = {1.0, 2.0, 1.0};
    for (int p = 0; p < 3; ++p) fill(all[p], 10.0);
    // The last value visited is the one missing, so a loop that ends early or tests only the first
    // part would miss it.
    all[2][24] = NAN;  // the last kernel of the last part
    const Ratings overall = overall_ratings(all, all_spans, weights);
    for (double rating :
         {overall.maximum, overall.average, overall.geometric, overall.harmonic, overall.minimum})
        EXPECT_TRUE(std::isnan(rating));
    // The two arguments come from different arrays: the rates have their gap at kernel 9, while
    // the ratings are unknown because of part 3's kernel 24. Only the missing rate turns into a
    // dash; its neighbours keep their columns.
    EXPECT_EQ(
        log_tables_text(rates, overall),
        " MFLOPS for 24 loops\n"
        "   10.0   10.0   10.0   10.0   10.0   10.0   10.0   10.0      -   10.0   10.0   10.0\n"
        "   10.0   10.0   10.0   10.0   10.0   10.0   10.0   10.0   10.0   10.0   10.0   10.0\n"
        "\n"
        " Overall Ratings\n"
        " Maximum Average Geomean Harmean Minimum\n"
        "       -       -       -       -       -\n\n");
}

}  // namespace
