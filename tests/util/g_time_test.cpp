/*
 * Checks the calendar helpers: day numbers and their inverse, day of the year, leap years, week
 * numbers, and the French day and month names. It also checks conversion of epoch seconds to a
 * date in a zone one hour ahead of UTC, today's date against the system clock, and the g_chrono
 * stopwatch of user CPU time. Day numbers link the tests together: later tests build their inputs
 * from g_nb_jours.
 */
#include "util/g_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

// The field order matches the argument order of g_nb_jours: day, month, year.
struct Date {
    int day, month, year;
};

TEST(Calendar, DayNumbers) {
    // FixedZoneOneHourAheadOfUtc subtracts this value to turn a day number into days since the
    // Unix epoch.
    EXPECT_EQ(g_nb_jours(1, 1, 1970), 719526);
    // The weekday is the day number modulo 7, counted from Monday as 0, the same numbering
    // g_time_jour uses.
    EXPECT_EQ(g_nb_jours(13, 12, 2026) % 7, 6); // a Sunday
    EXPECT_EQ(g_nb_jours(1, 1, 1), 364);        // ordinal 1 plus 363
    // Leap 2024 puts 29 February between the two dates, so they are 2 apart; 2023 has no such day.
    EXPECT_EQ(g_nb_jours(1, 3, 2024) - g_nb_jours(28, 2, 2024), 2);
    EXPECT_EQ(g_nb_jours(1, 3, 2023) - g_nb_jours(28, 2, 2023), 1);
    // A day or month out of range, or a year below 1, gives -1. Day 32 is rejected even in
    // January, which has 31 days.
    const Date invalid[] = {{0, 1, 2020}, {1, 13, 2020}, {1, 1, 0},    {32, 1, 2020},
                            {1, 0, 2020}, {1, 1, -5},    {-1, 1, 2020}};
    for (const auto& d : invalid)
        EXPECT_EQ(g_nb_jours(d.day, d.month, d.year), -1)
            << d.day << "/" << d.month << "/" << d.year;
}

TEST(Calendar, DayOfYearAndLeapYears) {
    // The count starts at 0, so 1 March is 59 in a common year and 60 in a leap year.
    EXPECT_EQ(g_nb_jours_annee_courante(1, 1, 2023), 0);
    EXPECT_EQ(g_nb_jours_annee_courante(1, 3, 2023), 59);
    EXPECT_EQ(g_nb_jours_annee_courante(1, 3, 2024), 60);
    EXPECT_EQ(g_nb_jours_annee_courante(31, 12, 2024), 365);
    EXPECT_TRUE(g_annee_bissextile(2000));
    EXPECT_TRUE(g_annee_bissextile(2024));
    // Century years are leap only when divisible by 400, so 1900 is not and 2000 is.
    EXPECT_FALSE(g_annee_bissextile(1900));
    EXPECT_FALSE(g_annee_bissextile(2023));
}

TEST(Calendar, SplitInvertsDayNumbers) {
    int day, month, year;
    // The return value is the month: 1 here for 2 January and 2 for 29 February.
    EXPECT_EQ(g_datecomplete(719527, day, month, year), 1);
    EXPECT_EQ(day, 2);
    EXPECT_EQ(year, 1970);
    EXPECT_EQ(g_datecomplete(g_nb_jours(29, 2, 2024), day, month, year), 2);
    EXPECT_EQ(day, 29);
    EXPECT_EQ(year, 2024);

    const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Walks every date from 1 January 2 to 31 December 3000. It checks that day numbers rise by
    // exactly one per date and that splitting each one gives the same date back.
    int expected_number = g_nb_jours(1, 1, 2);
    for (int y = 2; y <= 3000; ++y) {
        for (int m = 1; m <= 12; ++m) {
            int days = lengths[m - 1] + (m == 2 && g_annee_bissextile(y) ? 1 : 0);
            for (int d = 1; d <= days; ++d) {
                int n = g_nb_jours(d, m, y);
                ASSERT_EQ(n, expected_number) << d << "/" << m << "/" << y;
                ++expected_number;
                g_datecomplete(n, day, month, year);
                ASSERT_TRUE(day == d && month == m && year == y) << d << "/" << m << "/" << y;
            }
        }
    }
}

TEST(Calendar, OddDayNumbersStayDefined) {
    // Day numbers no date gives still split without overflow: the month is returned and
    // in range, and the small ones continue the calendar backwards from 1 January 1.
    int day, month, year;
    EXPECT_EQ(g_datecomplete(0, day, month, year), 1);
    EXPECT_TRUE(day == 2 && month == 1 && year == 0) << day << "/" << month << "/" << year;
    EXPECT_EQ(g_datecomplete(-1, day, month, year), 1);
    EXPECT_TRUE(day == 1 && month == 1 && year == 0) << day << "/" << month << "/" << year;
    for (int n : {-1000000, 2147483647, -2147483647 - 1}) {
        // Even at the int limits the month is returned and in range, and the year's sign follows
        // the day number's sign.
        EXPECT_EQ(g_datecomplete(n, day, month, year), month) << n;
        EXPECT_TRUE(month >= 1 && month <= 12) << n;
        EXPECT_EQ(year > 0, n > 0) << n;
    }
    EXPECT_GT(g_numero_semaine(2147483647), 0);
    EXPECT_LT(g_numero_semaine(-2147483647 - 1), 0);
    EXPECT_EQ(g_nb_jours_annee_courante(2147483647, 12, 2024), -2147483315);
}

TEST(Calendar, WeekNumbers) {
    struct Case {
        Date date;
        int week;
    };
    // Days before a year's first week get week 0, as 1 to 3 January 2027 do. 31 December 2024
    // falls in week 53.
    const Case cases[] = {{{1, 1, 2024}, 1}, {{7, 1, 2024}, 1}, {{8, 1, 2024}, 2},
                          {{1, 1, 2026}, 1}, {{5, 1, 2026}, 2}, {{1, 1, 2027}, 0},
                          {{3, 1, 2027}, 0}, {{4, 1, 2027}, 1}, {{31, 12, 2024}, 53}};
    for (const auto& c : cases)
        EXPECT_EQ(g_numero_semaine(g_nb_jours(c.date.day, c.date.month, c.date.year)), c.week)
            << c.date.day << "/" << c.date.month << "/" << c.date.year;
}

TEST(Calendar, Names) {
    EXPECT_EQ(g_time_jour(0), "Lundi");
    EXPECT_EQ(g_time_jour(6), "Dimanche");
    EXPECT_EQ(g_time_jour(7), "");
    EXPECT_EQ(g_time_jour(-1), "");
    EXPECT_EQ(g_time_mois(0), "Janvier");
    EXPECT_EQ(g_time_mois(1), "Fevrier");
    EXPECT_EQ(g_time_mois(7), "Aout");
    EXPECT_EQ(g_time_mois(11), "Decembre");
    EXPECT_EQ(g_time_mois(12), "");
    EXPECT_EQ(g_time_mois(-1), "");
}

TEST(Today, FixedZoneOneHourAheadOfUtc) {
    int s, mi, h, d, mo, y;
    // 13 December 2026, 23:30:15 UTC is already 14 December at 00:30:15.
    long long utc = (static_cast<long long>(g_nb_jours(13, 12, 2026)) - 719526) * 86400 +
                    23 * 3600 + 30 * 60 + 15;
    // Takes seconds since the epoch and fills seconds, minutes, hour, day, month and year, in that
    // order.
    g_time_detail::date_at(utc, s, mi, h, d, mo, y);
    EXPECT_EQ(d, 14);
    EXPECT_EQ(mo, 12);
    EXPECT_EQ(y, 2026);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(mi, 30);
    EXPECT_EQ(s, 15);
    g_time_detail::date_at(utc - 3600, s, mi, h, d, mo, y);
    EXPECT_EQ(d, 13);
    EXPECT_EQ(h, 23);
}

TEST(Today, MatchesTheSystemClock) {
    auto at = [](long long utc) {
        int v[6];
        g_time_detail::date_at(utc, v[0], v[1], v[2], v[3], v[4], v[5]);
        return std::vector<int>(v, v + 6);
    };
    // Two clock reads bracket the call, so a second boundary crossed during it still matches one
    // of them.
    timeval before{}, after{};
    gettimeofday(&before, nullptr);
    int v[6];
    g_date_aujourdhui(v[0], v[1], v[2], v[3], v[4], v[5]);
    gettimeofday(&after, nullptr);
    std::vector<int> today(v, v + 6);
    EXPECT_TRUE(today == at(before.tv_sec) || today == at(after.tv_sec));
}

TEST(Stopwatch, MeasuresUserCpuTime) {
    g_chrono chrono;
    EXPECT_EQ(chrono.CumulGet(), 0);
    // Stop reports in the unit this resolution gives; the test treats 20 as 20 ms.
    EXPECT_EQ(chrono.resolution(), 1000);
    chrono.Go();
    // Burn user CPU time until the stopwatch sees at least 20 ms.
    volatile unsigned long sink = 0;
    // The deadline keeps a machine that gets little CPU time from hanging the test.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (chrono.Stop() < 20 && std::chrono::steady_clock::now() < give_up)
        for (int i = 0; i < 100000; ++i)
            sink = sink + static_cast<unsigned long>(i);
    long elapsed = chrono.Stop();
    EXPECT_GE(elapsed, 20);
    EXPECT_GE(chrono.Get(), elapsed);
    long total = chrono.StopAndAdd();
    EXPECT_GE(total, elapsed);
    EXPECT_EQ(chrono.CumulGet(), total);
    // StopAndAdd adds the time since Go to the running total. The second call therefore adds at
    // least total again, giving at least twice the total.
    EXPECT_GE(chrono.StopAndAdd(), 2 * total);
}

} // namespace
