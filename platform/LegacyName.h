#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Names written by other systems in the Chinese encodings of Windows, and
// names that went through a wrong decoding on their way here.
namespace plat {

// `bytes` read as GB18030, where they are GB18030 text throughout: a null
// QString otherwise. A byte 0x80 that starts no character is the euro sign,
// as Windows' Chinese code page writes it.
QString DecodeGb18030(const QByteArray& bytes);

// The file name (as DecodeFileName holds names) whose bytes are `text` in
// GB18030, the euro sign as the one byte 0x80 where `euroAsOneByte`.
QString Gb18030FileName(QStringView text, bool euroAsOneByte = false);

// Whether the bytes of the file name `name` hold the byte 0x80 as a
// character of its own (Windows' euro sign).
bool HasEuroByte(QStringView name);

// Where `name` is valid text that reads as Chinese once its characters are
// taken back to the bytes they were wrongly decoded from: as CP437 (archive
// tools that know no other encoding) or as Latin-1 / Windows-1252 (text
// decoded twice), those bytes read as GB18030. Only a reading made of
// common Chinese characters, from a name whose other characters look like
// such a mis-decoding, is given; a null QString otherwise.
QString MojibakeRepair(QStringView name);

} // namespace plat
