#pragma once

#include "engine/PassProgress.h"
#include "platform/DirSearch.h"
#include "platform/FileSystem.h"
#include "platform/StringList.h"
#include "support/QelItems.h"

#include <QString>

#include <cstdint>
#include <vector>

// One file of the listed folder, split once at load time. Every name operation
// returns the new file name; with `rename` true it also renames the file
// within its folder (never over another file) and reports a refusal through
// `failed` and an empty NewFullName. With `rename` false nothing changes.
//
// A folder of a million files holds a million of these, so an entry keeps one
// string of its own, the file name: the folder's path and common extensions
// are shared between entries, and the full path and the base name are read
// out of the other parts when asked for.
class TRenameFile {
public:
    QString NewFullName;
    QString Dir;        // ends in "/"
    QString ExtName;    // "" or starts with "."
    QString FileName;

    // The path exactly as it was loaded.
    QString FullName() const;
    // The file name without its extension.
    QStringView BaseName() const { return QStringView(FileName).chopped(ExtName.size()); }

    void SetFullName(const QString& path);
    // As above; shares the folder and extension text with `previous` where equal.
    void SetFullName(const QString& path, const TRenameFile* previous);
    const QString& GetFileName() const { return FileName; }

    QString BaseNameUpper(bool rename, bool& failed);
    QString BaseNameLower(bool rename, bool& failed);
    QString BaseNameFirstUpper(bool rename, bool& failed);
    QString ExtNameUpper(bool rename, bool& failed);
    QString ExtNameLower(bool rename, bool& failed);
    QString NewExtName(const QString& ext, bool rename, bool& failed);
    QString NewBaseName(const QString& base, bool rename, bool& failed);
    QString ReplaceString(const QString& find, const QString& replace, bool rename, bool& failed);
    QString RemoveString(const QString& str, bool rename, bool& failed);
    QString RemoveStringExt(int first, int num, bool rename, bool& failed);
    QString InsertString(const QString& str, int pos, bool rename, bool& failed);
    // A name whose bytes are GB18030 and not text of the locale's codeset,
    // decoded as GB18030 (to be written in the codeset); a name that reads
    // as Chinese once undone from a wrong decoding (see MojibakeRepair),
    // so undone; any other unchanged.
    QString ConvertLegacyName(bool rename, bool& failed);

    QString MakeName(const QString& base, const QString& ext, bool rename, bool& failed);
    QString FirstLetterCase(bool upper, bool rename, bool& failed);

private:
    qsizetype BaseLength() const { return FileName.size() - ExtName.size(); }
    // MakeName's second half: `name` is the new base name and extension.
    QString Finish(QString name, bool rename, bool& failed);
    QString CaseOf(bool baseName, bool upper, bool rename, bool& failed);

    // A name whose bytes are not text of the codeset but GB18030 is shown
    // decoded, and edited as shown: `op` previews the edit on an entry that
    // holds the shown name, and the result is written in GB18030 again, so
    // that no edit splits a character. Null when the name is no such name.
    template <typename TOp>
    QString EditAsShown(TOp op, bool rename, bool& failed);
    // The name as shown, where it is shown decoded (see EditAsShown); else null.
    QString ShownLegacyName() const;

    // How much of Dir starts the loaded path: Dir may carry one "/" more
    // than the path had (the root, doubled separators), or be "./" for a
    // bare name.
    int FPathDirLength = 0;
    // Whether the name is shown decoded as GB18030: asked once, when an
    // operation first needs it; most names hold no byte of another encoding.
    enum class TShown : std::uint8_t { Unknown, AsIs, Legacy };
    mutable TShown FShown = TShown::Unknown;
};

// What a load lists beside the ordinary files: the folder's subfolders,
// and the names starting with "." (hidden files; hidden folders with
// Folders too). "." and ".." never.
struct TListing {
    bool Folders = false;
    bool Hidden = false;
    bool operator==(const TListing&) const = default;
};

// The paths a load with `listing` lists, in the folder search's order, into
// `paths`; the rest of the folder's names into `others` ("." and ".." never),
// and the listed entries' inode numbers into `inodes` where given.
void ListFolder(TStringList* paths, const QString& dir, const QString& mask, TListing listing, QStringList* others,
                std::vector<std::uint64_t>* inodes = nullptr, const plat::TReadProgress& progress = {});

// The files of one folder that match one mask, in the order the folder
// search returns them; owns its entries.
class TRenameFiles {
public:
    TRenameFiles();
    ~TRenameFiles();
    TRenameFiles(const TRenameFiles&) = delete;
    TRenameFiles& operator=(const TRenameFiles&) = delete;

    // `mask` starts with "/" ("/*.*"): the search pattern is dir + mask.
    // `progress` hears first of the reading of the folder, every 1,024th
    // name read, with a total of 0 (not known yet): a stop there lists
    // nothing. Then of every 256th entry made, and of the last; a stop there
    // keeps the entries made so far.
    // `listing` adds subfolders and hidden names to the files the mask
    // matches. With `only`, lists just the files of those names (file names
    // without the folder) among those; the folder's other entries join
    // OtherNames, so that they still stand in a rename's way.
    void LoadFiles(const QString& dir, const QString& mask, const TPassProgress& progress = {},
                   TListing listing = {}, const QStringList* only = nullptr);
    TRenameFile* GetItem(int index) const { return Items->Get(index); }
    int GetCount() const { return Items->Count(); }
    // What the listed folder's file system takes, and its case rule, as
    // learned by the last load.
    const plat::TFolderRules& Rules() const { return FRules; }
    // What the last load listed beside the files.
    TListing Listing() const { return FListing; }
    // The folder's entries the last load did not list, as it found them:
    // hidden ones, subfolders and what the mask leaves out. Any of them may
    // stand in a rename's way.
    const QStringList& OtherNames() const { return FOtherNames; }
    // The inode number of entry `index` as the folder's listing gave it
    // (0 where it gave none): what a rename pass's journal tells the file by
    // where the file system keeps its numbers, without looking it up again.
    std::uint64_t ListedInode(int index) const
    {
        return std::size_t(index) < FInodes.size() ? FInodes[std::size_t(index)] : 0;
    }

private:
    plat::TFolderRules FRules;
    TListing FListing;
    QStringList FOtherNames;
    std::vector<std::uint64_t> FInodes;
    qel::TItems<TRenameFile>* Items;
    TStringList* FileList;
};
