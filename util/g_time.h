#pragma once
/// Time of day, user CPU stopwatch and calendar helpers.
///
/// `gettimeofday` and `usleep` are the system's own: this header makes them available.

#include "util/string_type.h"

#include <sys/time.h>
#include <unistd.h>

/// Stopwatch of the process's user CPU time, in milliseconds.
class g_chrono {
  public:
    /// Starts a measure.
    void Go();
    /// User CPU milliseconds since `Go`.
    long Stop();
    /// Adds the milliseconds since `Go` to the accumulated value and returns the new total.
    long StopAndAdd();
    /// User CPU milliseconds since `Go` (the same time base as `Stop`).
    long Get();
    /// The accumulated value.
    long CumulGet() const { return cumul_; }
    /// Ticks per second of the values above.
    long resolution() const { return 1000; }

  private:
    long start_ = 0;
    long cumul_ = 0;
};

/// True for Gregorian leap years.
bool g_annee_bissextile(int year);
/// Day of the year, 0 for 1 January.
int g_nb_jours_annee_courante(int day, int month, int year);
/// Day number (1 January 1970 is 719526; modulo 7 gives the weekday, 0 for Monday),
/// or -1 when the month is outside 1..12, the year <= 0 or the day outside 1..31.
int g_nb_jours(int day, int month, int year);
/// Splits a day number into its date; returns the month.
int g_datecomplete(int day_number, int& day, int& month, int& year);
/// Week number within its year: weeks start on Monday, and days before the first Monday are
/// week 0 when 1 January falls on Friday to Sunday.
int g_numero_semaine(int day_number);
/// Current local date and time of a fixed zone one hour ahead of UTC, without daylight saving.
void g_date_aujourdhui(int& seconds, int& minutes, int& hours, int& day, int& month, int& year);
/// French name of a weekday (0 for Monday), or the empty text outside 0..6.
String g_time_jour(int weekday);
/// French name of a month (0 for January), or the empty text outside 0..11.
String g_time_mois(int month);

namespace g_time_detail {
/// The date and time that `g_date_aujourdhui` gives at these seconds since 1970 UTC.
void date_at(long long utc_seconds, int& seconds, int& minutes, int& hours, int& day, int& month,
             int& year);
} // namespace g_time_detail
