/*
 * Writes a date-time into the caller's buffer digit by digit: date, time or both as the value's
 * part says, with a fraction only when the nanoseconds are not zero.
 */
#include "platform/odbc/DateTimeText.h"

namespace odbc {

namespace {

// Needs a value of zero or more and a width of at most 9, the size of the array. Digits beyond the
// width would be lost, which the range check in appendDateTimeText rules out.
void appendDigits(std::string& out, int value, int width) {
  char digits[9];
  for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
  out.append(digits, static_cast<std::size_t>(width));
}

bool within(int value, int least, int most) {
  return value >= least && value <= most;
}

}  // namespace

void appendDateTimeText(std::string& out, const ado::DateTime& value) {
  using Part = ado::DateTime::Part;
  const bool fixedWidth = within(value.year, 0, 9999) && within(value.month, 0, 99) && within(value.day, 0, 99) &&
                          within(value.hour, 0, 99) && within(value.minute, 0, 99) && within(value.second, 0, 99) &&
                          within(value.nanosecond, 0, 999999999);
  if (!fixedWidth) {
    out += value.text();  // signs and wider numbers as the value itself writes them
    return;
  }
  if (value.part != Part::Time) {
    appendDigits(out, value.year, 4);
    out += '-';
    appendDigits(out, value.month, 2);
    out += '-';
    appendDigits(out, value.day, 2);
    if (value.part == Part::Date) return;
    out += ' ';
  }
  appendDigits(out, value.hour, 2);
  out += ':';
  appendDigits(out, value.minute, 2);
  out += ':';
  appendDigits(out, value.second, 2);
  if (value.nanosecond == 0) return;
  int fraction = value.nanosecond, width = 9;
  // Ends because the fraction is not zero. 50000000 ns becomes 5 with width 2, written as .05.
  for (; fraction % 10 == 0; fraction /= 10) --width;
  out += '.';
  appendDigits(out, fraction, width);
}

}  // namespace odbc
