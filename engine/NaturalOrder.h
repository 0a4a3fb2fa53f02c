#pragma once

#include <QStringView>

#include <string>

// The order file managers list names in, "Scan 2" before "Scan 10":
//
// - A run of decimal digits is one number, compared by value whatever its
//   length; ASCII and full-width digits (and those of other scripts) alike.
// - A run of Chinese numerals (〇零一二两三四五六七八九十百千万, 兩, 萬) is a number too,
//   read as Chinese writes it: 第十二集 is 12, 一百零五 is 105, 二〇二三 is
//   2023. Numbers of either kind compare with each other by value, so 第3集
//   comes before 第十集.
// - Other characters compare without regard to case, by code point after
//   case folding (Chinese text thus by code point), except that a dot comes
//   before every other character: "event.c" < "event.h" < "event2.c". A
//   number sits where the digit "0" does, after space and "-" and before
//   "_" and letters: "a" < "a.txt" < "a b" < "a1" < "a_b" < "ab".
// - Names equal by all of this (a number written with more or fewer leading
//   zeros, another case, another kind of digit) keep the folder search's
//   order between them: upper-cased code units, then exact code units. So
//   "A01" < "A1" < "a1": more leading zeros first, as version sort does.

// Appends the bytes that order `name` as above: comparing two keys as
// unsigned bytes (shorter first when one is the start of the other) gives
// the natural order up to the final tie-break. A key never holds a zero
// byte, so keys joined with one compare field by field.
void AppendNaturalKey(QStringView name, std::string& key);

std::string NaturalKey(QStringView name);

// Negative, zero or positive as `a` comes before, is, or comes after `b`
// in natural order; zero only for equal names.
int NaturalCompare(QStringView a, QStringView b);

inline bool NaturalLess(QStringView a, QStringView b)
{
    return NaturalCompare(a, b) < 0;
}
