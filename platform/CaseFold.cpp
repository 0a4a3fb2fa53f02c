#include "platform/CaseFold.h"

#include <algorithm>
#include <iterator>

namespace plat {

namespace {

// exFAT and NTFS up-case a name one UTF-16 code unit at a time, through a
// table the volume carries. The tables that volumes are formatted with
// (exFAT's recommended one, and the one NTFS volumes get) agree with Qt's
// upper-case mapping of the unit except at the code units below: letters
// Unicode gave a capital after those tables were fixed (kept as they are
// there, Delta 0), title-case digraphs and other letters whose upper case
// is a letter of another use (µ, ı, ſ, ǅ: kept), and a few Greek letters
// with iota the tables map to their title case. Code units First, First +
// Step, ... up to Last map to unit + Delta.
struct TRun {
    char16_t First;
    char16_t Last;
    std::uint8_t Step;
    int Delta;
};

constexpr TRun kExFatDifferences[] = {
    {0x00B5, 0x00B5, 1, 0}, {0x0131, 0x0131, 1, 0}, {0x017F, 0x017F, 1, 0}, {0x01C5, 0x01C5, 1, 0},
    {0x01C8, 0x01C8, 1, 0}, {0x01CB, 0x01CB, 1, 0}, {0x01F2, 0x01F2, 1, 0}, {0x023A, 0x023A, 1, 10795},
    {0x023E, 0x023E, 1, 10792}, {0x023F, 0x0240, 1, 0}, {0x0250, 0x0252, 1, 0}, {0x025C, 0x025C, 1, 0},
    {0x0261, 0x0261, 1, 0}, {0x0265, 0x0266, 1, 0}, {0x026A, 0x026C, 2, 0}, {0x0271, 0x0271, 1, 0},
    {0x0282, 0x0282, 1, 0}, {0x0287, 0x0287, 1, 0}, {0x029D, 0x029E, 1, 0}, {0x0345, 0x0345, 1, 0},
    {0x0371, 0x0373, 2, 0}, {0x0377, 0x0377, 1, 0}, {0x03D0, 0x03D1, 1, 0}, {0x03D5, 0x03D7, 1, 0},
    {0x03F0, 0x03F1, 1, 0}, {0x03F3, 0x03F5, 2, 0}, {0x0515, 0x052F, 2, 0}, {0x10D0, 0x10FA, 1, 0},
    {0x10FD, 0x10FF, 1, 0}, {0x13F8, 0x13FD, 1, 0}, {0x1C80, 0x1C88, 1, 0}, {0x1D79, 0x1D79, 1, 0},
    {0x1D8E, 0x1D8E, 1, 0}, {0x1E9B, 0x1E9B, 1, 0}, {0x1EFB, 0x1EFF, 2, 0}, {0x1F80, 0x1F87, 1, 8},
    {0x1F90, 0x1F97, 1, 8}, {0x1FA0, 0x1FA7, 1, 8}, {0x1FB3, 0x1FB3, 1, 9}, {0x1FBE, 0x1FBE, 1, 0},
    {0x1FCC, 0x1FCC, 1, -9}, {0x1FFC, 0x1FFC, 1, -9}, {0x2C5F, 0x2C5F, 1, 0}, {0x2C65, 0x2C66, 1, 0},
    {0x2C73, 0x2C73, 1, 0}, {0x2CEC, 0x2CEE, 2, 0}, {0x2CF3, 0x2CF3, 1, 0}, {0x2D27, 0x2D27, 1, 0},
    {0x2D2D, 0x2D2D, 1, 0}, {0xA641, 0xA66D, 2, 0}, {0xA681, 0xA69B, 2, 0}, {0xA723, 0xA72F, 2, 0},
    {0xA733, 0xA76F, 2, 0}, {0xA77A, 0xA77C, 2, 0}, {0xA77F, 0xA787, 2, 0}, {0xA78C, 0xA78C, 1, 0},
    {0xA791, 0xA793, 2, 0}, {0xA794, 0xA794, 1, 0}, {0xA797, 0xA7A9, 2, 0}, {0xA7B5, 0xA7C3, 2, 0},
    {0xA7C8, 0xA7CA, 2, 0}, {0xA7D1, 0xA7D1, 1, 0}, {0xA7D7, 0xA7D9, 2, 0}, {0xA7F6, 0xA7F6, 1, 0},
    {0xAB53, 0xAB53, 1, 0}, {0xAB70, 0xABBF, 1, 0},
};

constexpr TRun kNtfsDifferences[] = {
    {0x00B5, 0x00B5, 1, 0}, {0x0131, 0x0131, 1, 0}, {0x017F, 0x017F, 1, 0}, {0x01C5, 0x01C5, 1, 0},
    {0x01C8, 0x01C8, 1, 0}, {0x01CB, 0x01CB, 1, 0}, {0x01F2, 0x01F2, 1, 0}, {0x023F, 0x0240, 1, 0},
    {0x0252, 0x0252, 1, 0}, {0x025C, 0x025C, 1, 0}, {0x0261, 0x0261, 1, 0}, {0x0265, 0x0266, 1, 0},
    {0x026A, 0x026C, 2, 0}, {0x0282, 0x0282, 1, 0}, {0x0287, 0x0287, 1, 0}, {0x029D, 0x029E, 1, 0},
    {0x0345, 0x0345, 1, 0}, {0x03C2, 0x03C2, 1, 0}, {0x03D0, 0x03D1, 1, 0}, {0x03D5, 0x03D6, 1, 0},
    {0x03F0, 0x03F1, 1, 0}, {0x03F3, 0x03F5, 2, 0}, {0x0525, 0x052F, 2, 0}, {0x10D0, 0x10FA, 1, 0},
    {0x10FD, 0x10FF, 1, 0}, {0x13F8, 0x13FD, 1, 0}, {0x1C80, 0x1C88, 1, 0}, {0x1D8E, 0x1D8E, 1, 0},
    {0x1E9B, 0x1E9B, 1, 0}, {0x1F80, 0x1F87, 1, 8}, {0x1F90, 0x1F97, 1, 8}, {0x1FA0, 0x1FA7, 1, 8},
    {0x1FB3, 0x1FB3, 1, 9}, {0x1FBE, 0x1FBE, 1, 0}, {0x1FC3, 0x1FC3, 1, 9}, {0x1FF3, 0x1FF3, 1, 9},
    {0x2C5F, 0x2C5F, 1, 0}, {0x2CEC, 0x2CEE, 2, 0}, {0x2CF3, 0x2CF3, 1, 0}, {0x2D27, 0x2D27, 1, 0},
    {0x2D2D, 0x2D2D, 1, 0}, {0xA661, 0xA661, 1, 0}, {0xA699, 0xA69B, 2, 0}, {0xA791, 0xA793, 2, 0},
    {0xA794, 0xA794, 1, 0}, {0xA797, 0xA7A9, 2, 0}, {0xA7B5, 0xA7C3, 2, 0}, {0xA7C8, 0xA7CA, 2, 0},
    {0xA7D1, 0xA7D1, 1, 0}, {0xA7D7, 0xA7D9, 2, 0}, {0xA7F6, 0xA7F6, 1, 0}, {0xAB53, 0xAB53, 1, 0},
    {0xAB70, 0xABBF, 1, 0},
};

template <std::size_t N>
char16_t Upcase(char16_t c, const TRun (&differences)[N])
{
    const TRun* end = std::end(differences);
    const TRun* run = std::upper_bound(std::begin(differences), end, c,
                                       [](char16_t unit, const TRun& r) { return unit < r.First; });
    if (run != std::begin(differences)) {
        --run;
        if (c <= run->Last && (c - run->First) % run->Step == 0)
            return char16_t(c + run->Delta);
    }
    if (QChar::isSurrogate(c))
        return c;
    const char32_t upper = QChar::toUpper(char32_t(c));
    return QChar::requiresSurrogates(upper) ? c : char16_t(upper);
}

} // namespace

char16_t UpcaseUnit(char16_t unit, TCaseFold fold)
{
    if (unit < 0x80)
        return unit >= u'a' && unit <= u'z' ? char16_t(unit - 0x20) : unit;
    switch (fold) {
    case TCaseFold::ExFat:
        return Upcase(unit, kExFatDifferences);
    case TCaseFold::Ntfs:
        return Upcase(unit, kNtfsDifferences);
    default:
        return unit;
    }
}

QString CaseKey(QStringView name, TCaseFold fold)
{
    if (fold == TCaseFold::Unicode)
        return name.toString().toCaseFolded();
    QString key(name.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        out[i] = fold == TCaseFold::Ascii ? (c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c) : UpcaseUnit(c, fold);
    }
    return key;
}

bool SameNameIgnoringCase(QStringView a, QStringView b, TCaseFold fold)
{
    if (a.size() != b.size() && fold != TCaseFold::Unicode)
        return false;
    return CaseKey(a, fold) == CaseKey(b, fold);
}

} // namespace plat
