#pragma once

#include "engine/FileMetadata.h"
#include "engine/MetaNames.h"
#include "engine/RowOrder.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class TRenameFile;
class TRenameFiles;

// What a rename operation reads besides the entry, one field per value the
// user sets. A plain value: the window copies its controls into it, the
// command line its options.
struct TRenameSettings {
    enum TNumberTarget { NumberNone, NumberBaseName, NumberExtName };

    QString NewExt;                // new extension, with or without its dot
    QString Find, Replace;         // find and replace
    QString Remove;                // removed wherever it stands
    int RemoveFirst = 1;           // removed range: first character (from 1)
    int RemoveCount = 1;           // and how many
    QString Insert;                // inserted text
    int InsertPos = 1;             // where, counted from 1
    qint32 NumberStart = 1;
    qint32 NumberStep = 1;
    int NumberWidth = 1;           // zero-padded to this many digits
    QString NumberPrefix, NumberSuffix;
    TNumberTarget NumberTarget = NumberNone;   // none: numbering names nothing
    // Names from what the files hold (see MetaNames.h for the patterns).
    TDateSource DateSource = TDateSource::TakenOrModified;
    QString DatePattern = QStringLiteral("yyyyMMdd_HHmmss");
    QString TagPattern = QStringLiteral("{艺术家} - {标题}");
    // A name an earlier row or another file already has gets _1, _2, ...
    // instead of being refused.
    bool MakeDistinct = true;
};

// What an operation does to one entry.
struct TRenameStep {
    bool Named = false;    // false: the operation gives this entry no name
    bool Failed = false;   // renaming only: the rename was refused
    QString Name;
    QString Reason;        // why the operation left the entry its name; "" when it did not
};

// One rename operation with its settings and its numbering counter. A pass
// calls Start, then Step for every entry in the order the list shows them;
// preview and apply run the same steps, the apply with `rename` on.
//
// A new operation takes a code after the last one, the fields it reads in
// TRenameSettings and one case in Step.
class TRenameOperation {
public:
    // The operation codes; 0, 4 and 5 select nothing.
    enum TCode : quint32 {
        opNone = 0,
        opBaseNameUpper = 1,
        opBaseNameFirstUpper = 2,
        opBaseNameLower = 3,
        opExtNameUpper = 6,
        opExtNameLower = 7,
        opNewExtName = 8,
        opReplace = 9,
        opRemoveString = 10,
        opRemoveStringExt = 11,
        opNumber = 12,
        opInsert = 13,
        opConvertNames = 14,   // legacy names to the system's encoding
        opDateName = 15,       // base name from the date taken or modified
        opTagName = 16,        // base name from the tags
    };

    // A number wider than this could never be part of a file name (NAME_MAX
    // is 255 bytes); padding stops here instead of building gigabyte strings.
    static constexpr int MaxNumberWidth = 256;

    TCode Code = opNone;
    TRenameSettings Settings;
    // Where the date and tag names read the files; without one they name nothing.
    std::shared_ptr<IMetadataSource> Metadata;

    // Whether a code is chosen at all: with none a pass names nothing.
    bool IsChosen() const { return Code != opNone; }
    // Whether a row's name depends on the other rows' (the date and tag
    // names, made distinct), so that a pass needs Prepare first.
    bool NeedsPreparing() const { return Code == opDateName || Code == opTagName; }

    // Works out the new name of every row before a pass: the rows are the
    // entries of `files` in `order`, and Metadata is read for each. The
    // passes after it, preview and apply alike, give each row the name
    // prepared for it, until the next Prepare. Does nothing for the other
    // operations.
    void Prepare(const TRenameFiles& files, const TRowOrder& order = {});

    // Numbering starts again from NumberStart, and the rows from the first.
    void Start();
    // The new name of `entry`; with `rename` on the file is renamed too.
    TRenameStep Step(TRenameFile& entry, bool rename);

private:
    qint32 FNumber = 1;
    QString FNumberText;   // the row's prefix, number and suffix; its room is reused row after row
    struct TPrepared {
        const TRenameFile* Entry;
        QString Base;     // the new base name
        QString Reason;   // or why the entry keeps its name
    };
    std::vector<TPrepared> FPrepared;   // per row
    std::size_t FRow = 0;               // the row the next step is for

    TRenameStep Number(TRenameFile& entry, bool rename);
    TRenameStep PreparedStep(TRenameFile& entry, bool rename);
};
