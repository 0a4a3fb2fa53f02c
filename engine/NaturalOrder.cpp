#include "engine/NaturalOrder.h"

#include "platform/DirSearch.h"

#include <QChar>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdint>

namespace {

// The key's bytes: a dot is 1, a number is kNumber followed by its length
// and its digits, any other character its folded code point plus 2 written
// as UTF-8 writes code points (which keeps their order). So no byte is 0,
// and the number's mark is the byte the digit "0" itself would get.
constexpr char kDot = 1;
constexpr char kNumber = '0' + 2;

// Writes weight `w` at `out` in UTF-8's form; returns the end.
char* PutWeight(char32_t w, char* out)
{
    if (w < 0x80) {
        *out++ = char(w);
    } else if (w < 0x800) {
        *out++ = char(0xC0 | w >> 6);
        *out++ = char(0x80 | (w & 0x3F));
    } else if (w < 0x10000) {
        *out++ = char(0xE0 | w >> 12);
        *out++ = char(0x80 | (w >> 6 & 0x3F));
        *out++ = char(0x80 | (w & 0x3F));
    } else {
        *out++ = char(0xF0 | w >> 18);
        *out++ = char(0x80 | (w >> 12 & 0x3F));
        *out++ = char(0x80 | (w >> 6 & 0x3F));
        *out++ = char(0x80 | (w & 0x3F));
    }
    return out;
}

// Ends a number whose mark sits at `mark`, followed by one byte for its
// length and its significant digits (as '0'..'9') up to `end`; returns the
// number's end. The length goes first, so that a longer number is a larger
// one; a length of 254 digits or more takes four more bytes.
char* FinishNumber(char* mark, char* end)
{
    const std::size_t length = std::size_t(end - mark - 2);
    if (length < 0xFE) {
        mark[1] = char(length + 1);
        return end;
    }
    mark[1] = char(0xFF);
    std::memmove(mark + 6, mark + 2, length);
    std::size_t rest = length;
    for (int i = 3; i >= 0; --i) {
        mark[2 + i] = char(rest % 255 + 1);
        rest /= 255;
    }
    return end + 4;
}

bool IsDecimalDigit(char16_t c)
{
    return c < 0x80 ? c >= u'0' && c <= u'9' : QChar::isDigit(c);
}

// A Chinese numeral: its digit (0..9) or its multiplier (10, 100, ...);
// -1 for any other character.
int ChineseNumeral(char16_t c)
{
    switch (c) {
    case u'〇': case u'零': return 0;
    case u'一': return 1;
    case u'二': case u'两': case u'兩': return 2;
    case u'三': return 3;
    case u'四': return 4;
    case u'五': return 5;
    case u'六': return 6;
    case u'七': return 7;
    case u'八': return 8;
    case u'九': return 9;
    case u'十': return 10;
    case u'百': return 100;
    case u'千': return 1000;
    case u'万': case u'萬': return 10000;
    default: return -1;
    }
}

// The value of a run of Chinese numerals with at least one multiplier
// (十二, 三百零五, 两万三千); what no one writes still gets some value.
// Kept below 10^18 so that it cannot overflow.
std::uint64_t ChineseValue(QStringView run)
{
    constexpr std::uint64_t kCap = 1'000'000'000'000'000'000ULL;
    std::uint64_t total = 0, section = 0, digit = 0;
    bool haveDigit = false;
    for (QChar ch : run) {
        const int v = ChineseNumeral(ch.unicode());
        if (v < 10) {
            digit = std::uint64_t(v);
            haveDigit = true;
        } else if (v < 10000) {
            // A multiplier without a digit before it counts once: 十二 is 12.
            section += (haveDigit ? digit : 1) * std::uint64_t(v);
            digit = 0;
            haveDigit = false;
        } else {
            section += digit;
            total = std::min(kCap, (total + (section == 0 && !haveDigit ? 1 : section)) * 10000);
            section = digit = 0;
            haveDigit = false;
        }
        section = std::min(section, kCap);
    }
    return std::min(kCap, total + section + digit);
}

} // namespace

void AppendNaturalKey(QStringView name, std::string& key)
{
    // Room for the longest key a name of n code units makes: a character
    // takes at most three bytes per unit, a number two more than its digits
    // (four more beyond 253 of them), and a Chinese numeral up to five
    // digits (万 is 10000).
    const qsizetype n = name.size();
    const std::size_t room = std::size_t(n) * 7 + 8;
    char local[2048];
    std::string large;
    char* const buffer = room <= sizeof local ? local : (large.resize(room), large.data());
    char* out = buffer;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = name[i].unicode();
        if (c == u'.') {
            *out++ = kDot;
            ++i;
        } else if (IsDecimalDigit(c)) {
            char* const mark = out;
            out += 2;
            *mark = kNumber;
            for (; i < n && IsDecimalDigit(name[i].unicode()); ++i) {
                const char16_t u = name[i].unicode();
                const int d = u < 0x80 ? u - u'0' : QChar::digitValue(u);
                if (d != 0 || out > mark + 2)
                    *out++ = char('0' + d);
            }
            out = FinishNumber(mark, out);
        } else if (c < 0x80) {
            *out++ = char((c >= u'A' && c <= u'Z' ? c + 32 : c) + 2);
            ++i;
        } else if (ChineseNumeral(c) >= 0) {
            const qsizetype from = i;
            bool multiplied = false;
            for (; i < n && ChineseNumeral(name[i].unicode()) >= 0; ++i)
                multiplied = multiplied || ChineseNumeral(name[i].unicode()) >= 10;
            char* const mark = out;
            out += 2;
            *mark = kNumber;
            if (multiplied) {
                char digits[24] = {};
                const auto end = std::to_chars(digits, digits + sizeof digits, ChineseValue(name.mid(from, i - from))).ptr;
                if (digits[0] != '0')
                    out = std::copy(digits, end, out);
            } else {
                // Digit by digit, as in 二〇二三.
                for (qsizetype j = from; j < i; ++j) {
                    const int d = ChineseNumeral(name[j].unicode());
                    if (d != 0 || out > mark + 2)
                        *out++ = char('0' + d);
                }
            }
            out = FinishNumber(mark, out);
        } else {
            char32_t cp = c;
            if (QChar::isHighSurrogate(c) && i + 1 < n && name[i + 1].isLowSurrogate()) {
                cp = QChar::surrogateToUcs4(c, name[i + 1].unicode());
                ++i;
            }
            ++i;
            out = PutWeight(QChar::toCaseFolded(cp) + 2, out);
        }
    }
    key.append(buffer, out);
}

std::string NaturalKey(QStringView name)
{
    std::string key;
    AppendNaturalKey(name, key);
    return key;
}

int NaturalCompare(QStringView a, QStringView b)
{
    if (const int c = NaturalKey(a).compare(NaturalKey(b)))
        return c;
    return plat::NtfsLess(a, b) ? -1 : plat::NtfsLess(b, a) ? 1 : 0;
}
