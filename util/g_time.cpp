// Stopwatch and calendar.

#include "util/g_time.h"

#include <sys/resource.h>

namespace {

// Index 0 is Monday, the same weekday that a day number modulo 7 gives as 0.
constexpr const char* weekday_names[7] = {"Lundi",    "Mardi",  "Mercredi", "Jeudi",
                                          "Vendredi", "Samedi", "Dimanche"};
constexpr const char* month_names[12] = {"Janvier",   "Fevrier", "Mars",     "Avril",
                                         "Mai",       "Juin",    "Juillet",  "Aout",
                                         "Septembre", "Octobre", "Novembre", "Decembre"};

// Combines seconds and microseconds into milliseconds: 2 s and 345678 µs give 2345.
long user_cpu_milliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long>(usage.ru_utime.tv_sec) * 1000 +
           static_cast<long>(usage.ru_utime.tv_usec) / 1000;
}

// Takes the month from 1 to 12; February gets 29 days only when `leap` is set.
int month_length(int month, bool leap) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap ? 29 : lengths[month - 1];
}

} // namespace

void g_chrono::Go() {
    // getrusage reads the calling process itself: no handle to keep.
    start_ = user_cpu_milliseconds();
}

long g_chrono::Stop() {
    return user_cpu_milliseconds() - start_;
}

// The start is not moved, so a second call without `Go` adds the time since the same start again.
long g_chrono::StopAndAdd() {
    cumul_ += Stop();
    return cumul_;
}

long g_chrono::Get() {
    return Stop();
}

// 1900 gives false (divisible by 100, not 400), 2000 gives true.
bool g_annee_bissextile(int year) {
    if (year % 4 != 0)
        return false;
    return year % 100 != 0 || year % 400 == 0;
}

int g_nb_jours_annee_courante(int day, int month, int year) {
    // Computed in 64 bits so that absurd arguments wrap instead of overflowing.
    long long d = day;
    long long m = month;
    // Counts the days before month m as if February had 30 days; the case split handles the 31-day
    // July and August pair. March gives 61, and the next line takes away 2 for a 28-day February
    // (1 more for 0-based days), so 1 March comes out as 59.
    long long t = m > 7 ? 31 * m - ((m - 8) >> 1) - 34 : 31 * m - ((m - 1) >> 1) - 31;
    long long result = m < 3 ? t + d - 1 : t + d - 3 + (g_annee_bissextile(year) ? 1 : 0);
    return static_cast<int>(result);
}

int g_nb_jours(int day, int month, int year) {
    if (month < 1 || month > 12 || year <= 0 || day < 1 || day > 31)
        return -1;
    long long y = year;
    // Trace for 1 January 1970: 719050 + 492 + 4 - 19 + 1 (not leap) + 0 - 2 = 719526.
    long long n = 365 * y + y / 4 + y / 400 - y / 100 + (g_annee_bissextile(year) ? 0 : 1) +
                  g_nb_jours_annee_courante(day, month, year) - 2;
    return static_cast<int>(n);
}

int g_datecomplete(int day_number, int& day, int& month, int& year) {
    // Estimates the year from the mean Gregorian year length; the remainder then corrects it by at
    // most one year.
    int y = static_cast<int>(day_number / 365.242191);
    long long r = static_cast<long long>(day_number) - g_nb_jours(1, 1, y);
    long long d = r + 1;
    bool leap = g_annee_bissextile(y);
    // A remainder past the estimated year's last day moves the date into the next year, and the
    // leap flag is recomputed for it.
    if (leap && d > 366) {
        d = r - 365;
        ++y;
        leap = g_annee_bissextile(y);
    } else if (!leap && d >= 366) {
        d = r - 364;
        ++y;
        leap = g_annee_bissextile(y);
    }
    int m = 1;
    while (m < 12 && d > month_length(m, leap)) {
        d -= month_length(m, leap);
        ++m;
    }
    day = static_cast<int>(d);
    month = m;
    year = y;
    return m;
}

int g_numero_semaine(int day_number) {
    int day, month, year;
    g_datecomplete(day_number, day, month, year);
    long long b = g_nb_jours(1, 1, year);
    long long c = b % 7;
    long long n = day_number;
    if (c == 0)
        return static_cast<int>((n - b + 7) / 7);
    // c is the weekday of 1 January. When it is 1 to 3 (Tuesday to Thursday), the first partial
    // week counts as week 1.
    return static_cast<int>((n - b + c) / 7 + (c < 4 ? 1 : 0));
}

void g_time_detail::date_at(long long utc_seconds, int& seconds, int& minutes, int& hours, int& day,
                            int& month, int& year) {
    // Moving back 82800 seconds (23 hours) and then one day forward shifts by one hour. For
    // example, 86400 gives s = 3600: day 719527 (2 January 1970), 01:00.
    long long s = utc_seconds - 82800;
    g_datecomplete(static_cast<int>(s / 86400 + 719527), day, month, year);
    long long q = s % 86400;
    seconds = static_cast<int>(q % 60);
    minutes = static_cast<int>((q / 60) % 60);
    hours = static_cast<int>(q / 3600);
}

void g_date_aujourdhui(int& seconds, int& minutes, int& hours, int& day, int& month, int& year) {
    timeval now{};
    gettimeofday(&now, nullptr);
    g_time_detail::date_at(now.tv_sec, seconds, minutes, hours, day, month, year);
}

// Any index outside 0..6 gives the empty text rather than reading past the table.
String g_time_jour(int weekday) {
    return weekday >= 0 && weekday < 7 ? String(weekday_names[weekday]) : String();
}

String g_time_mois(int month) {
    return month >= 0 && month < 12 ? String(month_names[month]) : String();
}
