#pragma once
/// Byte strings and their conversions, checks and editing.
///
/// Nothing here throws or keeps state between calls: malformed text gives a neutral result
/// (0, 0.0, false or the value of the digit rule), and callers that must know whether text
/// is well formed call the matching check first (`checkint` before `Stol`, `checkdouble`
/// before `Stod`).

#include <string>

/// The system's 8-bit byte string (ISO 8859-1 text unless stated otherwise).
using String = std::string;

// ---- Conversions from text ----------------------------------------------------------------

/// Newly allocated NUL-terminated copy of the bytes; the caller releases it with delete[].
char* Stoa(const String& s);
/// Decimal reading without validation: every byte after the first adds (byte - 48);
/// wraps around in 32 bits.
int Stoi(const String& s);
/// As `Stoi`; the value is that of 32-bit wraparound, sign-extended to `long`.
long Stol(const String& s);
/// As `Stoi` in 64-bit arithmetic.
long long Stoll(const String& s);
/// Decimal number with the given separator; 0.0 when `checkdouble` refuses the text.
double Stod(const String& s, char separator);
/// Unsigned hexadecimal reading; non-digits count as 0, only the last eight digits matter.
int Stouhex(const String& s);
/// Hexadecimal reading as a two's-complement number of 4 x length bits.
int Stoshex(const String& s);
/// Unsigned base-2 reading without validation.
int Stoubin(const String& s);
/// Base-2 reading as a two's-complement number whose first byte is the sign bit.
int Stosbin(const String& s);
/// Hexadecimal from the first occurrence of the marker on, or decimal when it is absent.
int Stoloruhex(const String& marker, const String& text);
/// Hexadecimal of the part before the marker; decimal (with a trace line) when it is absent.
int Stohex(const String& text, const String& marker);

// ---- Case and search ----------------------------------------------------------------------

/// Copy with `A`..`Z` lowered; every other byte unchanged.
String downcase(const String& s);
/// Copy with `a`..`z` raised; bytes 0x80..0xFF dropped.
String upcase(const String& s);
/// ISO 8859-1 text raised, with the French accented letters mapped to plain capitals.
String upcase_accent(const String& s);
/// UTF-8 text raised, with the French (and a few more) accented letters mapped to capitals.
String upcase_accent2(const String& s);
/// One-character string.
String ctoS(char c);
/// True when the pattern occurs in the text.
bool contains(const String& text, const String& pattern);
/// Index of the first occurrence of the pattern in the text, -1 if none.
int find(const String& text, const String& pattern);
/// Number of bytes equal to c.
int char_occurences(const String& s, char c);
/// Word character of the tokenizer: ASCII letter, digit, `_`, `.`, `,` or `@`.
bool est_lc(char c);

// ---- Syntax checks ------------------------------------------------------------------------

/// One or more decimal digits.
bool checkuint(const String& s);
/// `checkuint`, optionally after one leading `-`.
bool checkint(const String& s);
/// Non-empty text whose first byte is a decimal digit.
bool beginbynumber(const String& s);
/// Exactly the texts that `Stod` converts with this separator.
bool checkdouble(const String& s, char separator);
/// Hexadecimal digits only (the empty text included).
bool checkhex(const String& s);
/// Hexadecimal digits followed by a final lower-case `h`.
bool checkhexintel(const String& s);
/// `0` and `1` only (the empty text included).
bool checkbin(const String& s);
/// Letter of ISO 8859-1 (the multiplication and division signs are not letters).
bool check_ISO_8859_1_alphabetical_letter(char c);
/// Identifier: ASCII letter, then letters, digits or `_`, ending on a letter or digit.
bool checkvarname(const String& s);
/// As `checkvarname`, but the first byte may also be `_`.
bool checkvarname_with_pre_underscore(const String& s);

// ---- Distance and number to text ----------------------------------------------------------

/// Edit distance; -1 (with a message on standard error) when a text is longer than 998 bytes.
int levenshtein(const String& a, const String& b);
/// Decimal digits of the low 32 bits (the width of the system's unsigned long), no sign:
/// a negative int passed here prints as its 32-bit pattern.
String unslong2S(unsigned long v);
/// Decimal digits, no sign.
String unslonglong2S(unsigned long long v);
/// Decimal text with `-` for negatives.
String long2S(long v);
/// Decimal text with `-` for negatives.
String longlong2S(long long v);
/// Base-8 digits of the low 32 bits written as the letters `A`..`H`.
String unslongbyS(unsigned long v);
/// The low 8 bits as exactly eight `0`/`1`, most significant first.
String bin8toS(int v);
/// The low 4 bits as one lower-case hexadecimal digit.
String hex1toS(int v);
/// The low 8 bits as two lower-case hexadecimal digits.
String hex2toS(int v);
/// The low 16 bits as four lower-case hexadecimal digits.
String hex4toS(int v);
/// The low 32 bits as eight lower-case hexadecimal digits.
String hex8toS(long v);
/// Fixed-point text with the given number of decimals (an exact half rounds down).
String dtoS(double x, int decimals);

// ---- Cutting ------------------------------------------------------------------------------

/// Bytes from position p to the end.
String my_after(const String& s, int p);
/// The first n bytes (the whole text when shorter).
String my_before(const String& s, int n);
/// Bytes from start up to but not including end.
String my_at(const String& s, int start, int end);
/// The text without its first and last byte.
String bdelete(const String& s);
/// The text without leading and trailing spaces (0x20 only).
String cancel_begin_end_spaces(const String& s);
/// As `cancel_begin_end_spaces`, then every inner space replaced by c.
String clever_substitute_space(const String& s, char c);

// ---- Splitting ----------------------------------------------------------------------------

/// Bytes before the first separator; `rest` receives the bytes after it (empty if none).
String next_record(const String& s, char separator, String& rest);
/// As above with any byte of the NUL-terminated set; `found` receives it, or a space.
String next_record(const String& s, const char* separators, String& rest, char& found);
/// Bytes before the last separator; `rest` receives the bytes after it (empty if none).
String last_record(const String& s, char separator, String& rest);
/// Next token (a word, a negative number or one other byte) after leading separators;
/// `rest` receives the text from the first byte after the token.
String next_Stringtoken(const String& s, char separator, String& rest);

// ---- Searching and replacing --------------------------------------------------------------

/// Position where the word starts as a whole token, -1 if it never does.
int find_token(const String& text, const String& word);
/// True when the word occurs as a whole token.
bool contains_token(const String& text, const String& word);
/// The text with every whole-word occurrence of the word replaced.
String substitute_token(const String& text, const String& word, const String& replacement);
/// The text with every occurrence of the pattern replaced, left to right, without overlap.
String substitute_string(const String& text, const String& pattern, const String& replacement);
/// Every byte c replaced by the replacement text.
String substitute_char(const String& text, char c, const String& replacement);
/// Every byte c replaced by d.
String substitute_char(const String& text, char c, char d);
/// Underscores escaped for LaTeX.
String latex_String_filter(const String& text);
/// UTF-8 text with quotes, French letters and a few signs turned into RTF escapes.
String rtf_String_filter(const String& text);

// ---- Paths --------------------------------------------------------------------------------

/// Bytes after the last `/`.
String extract_filename_name(const String& path);
/// Bytes before the last `/`; "." without `/`, "/" for a file at the root.
String extract_filename_path(const String& path);
/// The path without the extension of its file name.
String supress_filename_extension(const String& path);
/// The process's current directory.
String my_current_directory();
/// Path leading from the base directory (the current one when empty) to the target.
String relative_directory_path(const String& target, const String& base);
