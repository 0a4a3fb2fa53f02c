<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Aboutformfm</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>访问官方网站</source>
        <translation>Visit the website</translation>
    </message>
    <message>
        <source>发送电子邮件</source>
        <translation>Send an e-mail</translation>
    </message>
    <message>
        <source>Ralvinor：</source>
        <translation>Ralvinor: </translation>
    </message>
    <message>
        <source>版权所有 (C) 2011 Ralvinor 软件工作室</source>
        <translation>Copyright (C) 2011 Ralvinor Software Studio</translation>
    </message>
    <message>
        <source>授权方式：免费软件</source>
        <translation>License: freeware</translation>
    </message>
    <message>
        <source>更新日期：</source>
        <translation>Released: </translation>
    </message>
    <message>
        <source>官方网站：</source>
        <translation>Website: </translation>
    </message>
    <message>
        <source>电子邮箱：</source>
        <translation>E-mail: </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>选项 %1 需要一个值</source>
        <translation>option %1 needs a value</translation>
    </message>
    <message>
        <source>选项 %1 需要一个不小于 %2 的整数，而不是“%3”</source>
        <translation>option %1 needs a whole number of at least %2, not &quot;%3&quot;</translation>
    </message>
    <message>
        <source>选项 %1 需要一个整数，而不是“%2”</source>
        <translation>option %1 needs a whole number, not &quot;%2&quot;</translation>
    </message>
    <message>
        <source>一次只能做一件事：%1 和 %2</source>
        <translation>one thing at a time: %1 and %2</translation>
    </message>
    <message>
        <source>一次只能做一种操作：%1 和 %2</source>
        <translation>one operation at a time: %1 and %2</translation>
    </message>
    <message>
        <source>--replace 要查找的字符串不能为空</source>
        <translation>--replace needs a non-empty string to find</translation>
    </message>
    <message>
        <source>--remove-range 的两个数都在 1 到 1000 之间</source>
        <translation>--remove-range takes two numbers from 1 to 1000</translation>
    </message>
    <message>
        <source>--date-source 只认 taken、mtime、taken-or-mtime，而不是“%1”</source>
        <translation>--date-source takes taken, mtime or taken-or-mtime, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--filter 需要一个不含“/”的通配符，例如 *.jpg</source>
        <translation>--filter needs a wildcard without &quot;/&quot;, e.g. *.jpg</translation>
    </message>
    <message>
        <source>--sort 只认 name、natural、mtime、size、ext、taken，而不是“%1”</source>
        <translation>--sort takes name, natural, mtime, size, ext or taken, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>未知的选项：%1（ralvinor --help 列出所有选项）</source>
        <translation>unknown option: %1 (ralvinor --help lists them all)</translation>
    </message>
    <message>
        <source>--yes 只用于 --recover</source>
        <translation>--yes goes only with --recover</translation>
    </message>
    <message>
        <source>%1 不能与 %2 一起使用</source>
        <translation>%1 cannot be used with %2</translation>
    </message>
    <message>
        <source>%1 不带文件夹和其他选项</source>
        <translation>%1 takes no folder and no other options</translation>
    </message>
    <message>
        <source>没有指定操作（ralvinor --help 列出所有操作）</source>
        <translation>no operation given (ralvinor --help lists them all)</translation>
    </message>
    <message>
        <source>选项 %1 不能与 %2 一起使用</source>
        <translation>option %1 cannot be used with %2</translation>
    </message>
    <message>
        <source>没有指定文件夹</source>
        <translation>no folder given</translation>
    </message>
    <message>
        <source>一次只能处理一个文件夹：%1</source>
        <translation>one folder at a time: %1</translation>
    </message>
    <message>
        <source>不是文件夹：%1</source>
        <translation>not a folder: %1</translation>
    </message>
    <message>
        <source>正在读取文件夹…</source>
        <translation>Reading the folder…</translation>
    </message>
    <message>
        <source>已取消，没有改动任何文件</source>
        <translation>Cancelled, no file was changed</translation>
    </message>
    <message>
        <source>正在排序…</source>
        <translation>Sorting…</translation>
    </message>
    <message>
        <source>正在读取文件信息…</source>
        <translation>Reading file details…</translation>
    </message>
    <message>
        <source>没有要重命名的文件，没有改动任何文件</source>
        <translation>Nothing to rename, no file was changed</translation>
    </message>
    <message>
        <source>正在重命名…</source>
        <translation>Renaming…</translation>
    </message>
    <message>
        <source>未尝试</source>
        <translation>not tried</translation>
    </message>
    <message>
        <source>每个文件都已是原来的文件名，没有改动任何文件</source>
        <translation>Every file already has its old name, no file was changed</translation>
    </message>
    <message>
        <source>没有编号为“%1”的重命名记录（ralvinor --history 列出所有记录）</source>
        <translation>No rename record with the ID &quot;%1&quot; (ralvinor --history lists them all)</translation>
    </message>
    <message>
        <source>重命名记录“%1”不能使用，没有改动任何文件：%2</source>
        <translation>The rename record &quot;%1&quot; cannot be used, no file was changed: %2</translation>
    </message>
    <message>
        <source>正在撤销…</source>
        <translation>Undoing…</translation>
    </message>
    <message>
        <source> [y/N] </source>
        <translation> [y/N] </translation>
    </message>
    <message>
        <source>没有中断的重命名</source>
        <translation>No rename was cut short</translation>
    </message>
    <message>
        <source>有 %1 次中断的重命名；不在终端上，没有询问，也没有改动任何文件。要恢复它们改过名的文件，请运行 ralvinor --recover --yes</source>
        <translation>%1 renames were cut short; not on a terminal, so nothing was asked and no file was changed. To give their renamed files the old names back, run ralvinor --recover --yes</translation>
    </message>
    <message>
        <source>：撤销</source>
        <translation>: undoing</translation>
    </message>
    <message>
        <source>已保留磁盘上的现状；这次重命名仍在历史中，可以用 ralvinor --undo %1 撤销</source>
        <translation>The files stay as they are on disk; the rename stays in the history and can be undone with ralvinor --undo %1</translation>
    </message>
    <message>
        <source>--date：</source>
        <translation>--date: </translation>
    </message>
    <message>
        <source>--tags：</source>
        <translation>--tags: </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>。</source>
        <translation>. </translation>
    </message>
    <message>
        <source>用法：
  ralvinor [文件夹]                    打开窗口，可带一个文件夹或几个文件
  ralvinor 操作 [选项] 文件夹          不开窗口，重命名文件夹中的文件

操作（只选一个）：
  --upper-base                主文件名全部大写
  --lower-base                主文件名全部小写
  --first-upper               主文件名首字母大写
  --upper-ext                 扩展名全部大写
  --lower-ext                 扩展名全部小写
  --new-ext EXT               换成新扩展名
  --replace FIND REPLACE      把 FIND 替换为 REPLACE
  --number                    主文件名换成序号，可加：
      --start N  开始（默认 1）   --step N  增量（默认 1）   --digits N  位数（默认 1）
      --prefix S  前缀   --suffix S  后缀   --on-ext  序号作扩展名
  --remove S                  删除字符串 S
  --remove-range FIRST COUNT  从第 FIRST 个字符起删除 COUNT 个字符
  --insert S [--at POS]       在第 POS 个字符处（默认 1）添加字符串 S
  --to-utf8                   把 GB18030 编码的文件名转换为 UTF-8，可加：
      --include-folders  子文件夹的名称也转换（不进入子文件夹）
      --include-hidden   以“.”开头的隐藏文件也转换
  --date PATTERN              主文件名换成日期，PATTERN 用 Qt 的日期格式，例如 yyyyMMdd_HHmmss；
                              可含 {原文件名} 和 {序号}（{序号:3} 补足 3 位），可加：
      --date-source SOURCE  taken（拍摄日期）、mtime（修改时间）、
                            taken-or-mtime（拍摄日期，没有时用修改时间，默认）
  --tags PATTERN              主文件名换成标签，例如 &quot;{艺术家} - {标题}&quot;、&quot;{音轨:2} {标题}&quot;；
                              字段：{艺术家} {标题} {专辑} {音轨} {年份} {相机型号} {镜头} {原文件名}
  --no-dedupe                 （--date、--tags）重名时不添加序号 _1、_2……，而是不重命名

选项：
  --filter MASK               文件过滤（通配符，默认 *.*）
  --sort KEY                  列表顺序，序号按此顺序：name（默认，文件夹搜索的顺序）、
                              natural（自然顺序）、mtime（修改时间）、size（大小）、
                              ext（扩展名）、taken（拍摄日期）
  --reverse                   倒序
  --dry-run                   只列出计划，不改动任何文件
  --help                      显示本帮助

重命名历史（每次重命名之前先写入 $XDG_STATE_HOME/ralvinor/，默认 ~/.local/state/ralvinor/）：
  --history                   列出以往的重命名，最新的在前，每行以制表符分隔：
                              编号、时间、文件夹、操作、文件数、状态（done、undone、
                              partly-undone、interrupted、running；无法读取的记录为 unreadable）
  --undo ID                   撤销编号为 ID 的重命名：已改名的文件恢复原来的文件名，
                              此后被改名、移动或替换的文件不动并报告原因
  --recover [--yes]           找到中断的重命名（程序被终止、断电），恢复已改名的文件；
                              在终端上先询问，--yes 不询问；不在终端上又没有 --yes 时不做任何改动

输出：每个文件一行，以制表符分隔：旧文件名、新文件名、结果、原因。
结果为 rename、unchanged、refused（试运行），或 renamed、unchanged、refused、failed、not-tried。
文件名中的反斜杠、制表符、换行符和其他控制字符写作 \\、\t、\n、\xHH，
不是 UTF-8 的字节也写作 \xHH。

撤销和恢复的输出：每个文件一行：现在的文件名、原来的文件名、结果（restored、refused、
missing、replaced、not-tried）、原因。

退出状态：0 每个计划的重命名都已完成（撤销、恢复：每个文件都已恢复原来的文件名）；
1 有文件被拒绝或失败，或没有做（撤销、恢复）；2 用法错误或没有这个编号。
</source>
        <translation>Usage:
  ralvinor [FOLDER]                    open the window, with a folder or a few files
  ralvinor OPERATION [OPTIONS] FOLDER  rename the folder&apos;s files without a window

Operations (choose one):
  --upper-base                base name in upper case
  --lower-base                base name in lower case
  --first-upper               base name with a capital first letter
  --upper-ext                 extension in upper case
  --lower-ext                 extension in lower case
  --new-ext EXT               a new extension
  --replace FIND REPLACE      replace FIND with REPLACE
  --number                    the base name becomes a number, with:
      --start N  first (default 1)   --step N  step (default 1)   --digits N  digits (default 1)
      --prefix S  prefix   --suffix S  suffix   --on-ext  number the extension
  --remove S                  delete the string S
  --remove-range FIRST COUNT  delete COUNT characters from character FIRST on
  --insert S [--at POS]       insert the string S at character POS (default 1)
  --to-utf8                   convert GB18030 file names to UTF-8, with:
      --include-folders  convert subfolder names too (not their contents)
      --include-hidden   convert hidden files (names starting with &quot;.&quot;) too
  --date PATTERN              the base name becomes a date, PATTERN in Qt&apos;s date format, e.g. yyyyMMdd_HHmmss;
                              may hold {原文件名} (old name) and {序号} (number; {序号:3} pads to 3 digits), with:
      --date-source SOURCE  taken (date taken), mtime (modification time),
                            taken-or-mtime (date taken, else modification time; default)
  --tags PATTERN              the base name from tags, e.g. &quot;{艺术家} - {标题}&quot;, &quot;{音轨:2} {标题}&quot;;
                              fields: {艺术家} artist, {标题} title, {专辑} album, {音轨} track, {年份} year,
                              {相机型号} camera model, {镜头} lens, {原文件名} old name
  --no-dedupe                 (--date, --tags) leave a file alone instead of adding _1, _2... to a repeated name

Options:
  --filter MASK               file filter (wildcards, default *.*)
  --sort KEY                  list order, which numbering follows: name (default, the folder search&apos;s order),
                              natural (natural order), mtime (modification time), size (size),
                              ext (extension), taken (date taken)
  --reverse                   reverse order
  --dry-run                   only list the plan, change no file
  --help                      show this help

Rename history (written before each rename to $XDG_STATE_HOME/ralvinor/, default ~/.local/state/ralvinor/):
  --history                   list past renames, newest first, one per line, tab-separated:
                              ID, time, folder, operation, file count, state (done, undone,
                              partly-undone, interrupted, running; unreadable for a record that cannot be read)
  --undo ID                   undo the rename with this ID: renamed files get their old names back;
                              files renamed, moved or replaced since are left alone, with the reason
  --recover [--yes]           find renames cut short (program killed, power lost) and give the
                              renamed files their old names back; asks first on a terminal, --yes does not ask;
                              not on a terminal and without --yes, nothing is changed

Output: one line per file, tab-separated: old name, new name, result, reason.
Results: rename, unchanged, refused (dry run), or renamed, unchanged, refused, failed, not-tried.
Backslashes, tabs, newlines and other control characters in names are written \\, \t, \n, \xHH,
bytes that are not UTF-8 as \xHH.

Output of undo and recover: one line per file: current name, old name, result (restored, refused,
missing, replaced, not-tried), reason.

Exit status: 0 every planned rename was done (undo, recover: every file has its old name back);
1 a file was refused or failed, or nothing was done (undo, recover); 2 usage error or no such ID.
</translation>
    </message>
</context>
<context>
    <name>DirTree</name>
    <message>
        <source>桌面</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>主文件夹</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>文件系统</source>
        <translation>File System</translation>
    </message>
</context>
<context>
    <name>FileListModel</name>
    <message>
        <source>文件名含有控制字符，原样为：
</source>
        <translation>The name holds control characters; as it is:
</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>文件名（%1）</source>
        <translation>Name (%1)</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
</context>
<context>
    <name>MetaNames</name>
    <message>
        <source>文件名模式为空</source>
        <translation>The name pattern is empty</translation>
    </message>
    <message>
        <source>文件名模式不能含有“/”</source>
        <translation>The name pattern cannot contain &quot;/&quot;</translation>
    </message>
    <message>
        <source>字段缺少“}”：%1</source>
        <translation>A field lacks its &quot;}&quot;: %1</translation>
    </message>
    <message>
        <source>未知字段：%1</source>
        <translation>Unknown field: %1</translation>
    </message>
    <message>
        <source>新文件名为空</source>
        <translation>The new name is empty</translation>
    </message>
    <message>
        <source>新文件名太长</source>
        <translation>The new name is too long</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>没有拍摄日期</source>
        <translation>no date taken</translation>
    </message>
    <message>
        <source>没有日期</source>
        <translation>no date</translation>
    </message>
    <message>
        <source>没有标签：%1</source>
        <translation>no tag: %1</translation>
    </message>
</context>
<context>
    <name>MetaPages</name>
    <message>
        <source>重名时添加序号</source>
        <translation>Number repeats</translation>
    </message>
    <message>
        <source>新文件名已被其他文件或前面的文件占用时，在后面加上 _1、_2……</source>
        <translation>When a new name is taken by another file or an earlier one, add _1, _2… to it</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>拍摄日期</source>
        <translation>Date taken</translation>
    </message>
    <message>
        <source>修改时间</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>拍摄日期，没有时用修改时间</source>
        <translation>Date taken, else modified</translation>
    </message>
    <message>
        <source>拍摄日期：照片的 EXIF 拍摄时间（没有时用数字化时间），或视频的录制时间</source>
        <translation>Date taken: a photo&apos;s EXIF date taken (else the date digitized), or a video&apos;s recording time</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>yyyy 年、MM 月、dd 日、HH 时、mm 分、ss 秒；原样保留的字母放在单引号中</source>
        <translation>yyyy year, MM month, dd day, HH hour, mm minute, ss second; put letters to keep as they are in single quotes</translation>
    </message>
    <message>
        <source>可用 {原文件名} {序号:3}</source>
        <translation>Also {原文件名} (name), {序号:3} (no.)</translation>
    </message>
    <message>
        <source>标签</source>
        <translation>Tags</translation>
    </message>
    <message>
        <source>字段：{艺术家} {标题} {专辑} {音轨} {年份} {相机型号} {镜头} {原文件名}；{音轨:2} 补足两位</source>
        <translation>Fields: {艺术家} artist {标题} title {专辑} album {音轨} track {年份} year {相机型号} camera {镜头} lens {原文件名} name; {音轨:2} 2 digits</translation>
    </message>
</context>
<context>
    <name>PassHistory</name>
    <message>
        <source>没有编号为“%1”的重命名记录</source>
        <translation>No rename record with the ID &quot;%1&quot;</translation>
    </message>
    <message>
        <source>无法打开重命名记录“%1”：%2</source>
        <translation>Cannot open the rename record &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>另一个 Ralvinor 正在进行或恢复这次重命名</source>
        <translation>Another Ralvinor is running or recovering this rename</translation>
    </message>
    <message>
        <source>原文件名,新文件名,备注
</source>
        <translation>Old name,New name,Note
</translation>
    </message>
    <message>
        <source>原文件名不是有效的 UTF-8，磁盘上的字节为 %1</source>
        <translation>The old name is not valid UTF-8; its bytes on disk are %1</translation>
    </message>
    <message>
        <source>新文件名不是有效的 UTF-8，磁盘上的字节为 %1</source>
        <translation>The new name is not valid UTF-8; its bytes on disk are %1</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>无法删除重命名记录“%1”：%2</source>
        <translation>Cannot delete the rename record &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>无法删除重命名记录“%1”</source>
        <translation>Cannot delete the rename record &quot;%1&quot;</translation>
    </message>
    <message>
        <source>重命名历史保留最近 %1 次重命名或 %2 MB 的记录，以先达到者为准；更早的会被删除。</source>
        <translation>The rename history keeps the last %1 renames or %2 MB of records, whichever comes first; older ones are deleted.</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>已撤销</source>
        <translation>Undone</translation>
    </message>
    <message>
        <source>部分撤销</source>
        <translation>Partly undone</translation>
    </message>
    <message>
        <source>中断</source>
        <translation>Interrupted</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>上次在文件夹“%1”中的重命名没有完成（已重命名 %2 个，共 %3 个）。要撤销已完成的重命名吗？</source>
        <translation>The last rename in the folder &quot;%1&quot; did not finish (%2 of %3 files renamed). Undo the renames that were done?</translation>
    </message>
</context>
<context>
    <name>PassJournal</name>
    <message>
        <source>这个文件不是 Ralvinor 的重命名记录</source>
        <translation>This file is not a Ralvinor rename record</translation>
    </message>
    <message>
        <source>重命名记录的开头已损坏</source>
        <translation>The start of the rename record is damaged</translation>
    </message>
    <message>
        <source>重命名记录含有无效的文件名或行，不能使用</source>
        <translation>The rename record holds an invalid name or line and cannot be used</translation>
    </message>
    <message>
        <source>重命名记录是空的或开头已损坏</source>
        <translation>The rename record is empty or its start is damaged</translation>
    </message>
    <message>
        <source>重命名记录“%1”无法读取：%2</source>
        <translation>The rename record &quot;%1&quot; cannot be read: %2</translation>
    </message>
    <message>
        <source>重命名记录“%1”无法读取</source>
        <translation>The rename record &quot;%1&quot; cannot be read</translation>
    </message>
    <message>
        <source>无法写入重命名记录：%1（%2）</source>
        <translation>Cannot write the rename record: %1 (%2)</translation>
    </message>
    <message>
        <source>无法写入重命名记录：%1</source>
        <translation>Cannot write the rename record: %1</translation>
    </message>
    <message>
        <source>文件夹“%1”不是完整的路径</source>
        <translation>The folder &quot;%1&quot; is not a full path</translation>
    </message>
    <message>
        <source>文件太多</source>
        <translation>too many files</translation>
    </message>
    <message>
        <source>无效的记录编号“%1”</source>
        <translation>invalid record ID &quot;%1&quot;</translation>
    </message>
    <message>
        <source>第 %1 行的文件名“%2”无效</source>
        <translation>the name &quot;%2&quot; in row %1 is invalid</translation>
    </message>
</context>
<context>
    <name>PassRecovery</name>
    <message>
        <source>撤销“%1”</source>
        <translation>Undo &quot;%1&quot;</translation>
    </message>
    <message>
        <source>恢复“%1”中断时留下的临时文件名</source>
        <translation>Recover the temporary names &quot;%1&quot; left when cut short</translation>
    </message>
    <message>
        <source>仍是原来的文件名</source>
        <translation>still has its old name</translation>
    </message>
    <message>
        <source>已重命名</source>
        <translation>renamed</translation>
    </message>
    <message>
        <source>停在临时文件名</source>
        <translation>stopped at a temporary name</translation>
    </message>
    <message>
        <source>文件已不在这里：此后被改名、移动或删除</source>
        <translation>the file is no longer here: renamed, moved or deleted since</translation>
    </message>
    <message>
        <source>这个文件名下已是另一个文件：此后被其他重命名或程序改名、移动或替换</source>
        <translation>another file has this name now: renamed, moved or replaced since by another rename or program</translation>
    </message>
    <message>
        <source>原文件名已被另一个文件占用</source>
        <translation>the old name is taken by another file</translation>
    </message>
    <message>
        <source>已取消，未尝试</source>
        <translation>cancelled, not tried</translation>
    </message>
    <message>
        <source>文件夹“%1”现在不在（可能没有挂载）。这次重命名的记录保留着，文件夹回来后可以再恢复。</source>
        <translation>The folder &quot;%1&quot; is not there now (perhaps not mounted). The record of this rename is kept; it can be recovered once the folder is back.</translation>
    </message>
</context>
<context>
    <name>QelCheckUpdate</name>
    <message>
        <source>有新版本软件是否查看？</source>
        <translation>A new version is out. Have a look?</translation>
    </message>
    <message>
        <source>询问</source>
        <translation>Question</translation>
    </message>
</context>
<context>
    <name>QelDialogs</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>询问</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>QelPopupForm</name>
    <message>
        <source>网站新闻</source>
        <translation>Site news</translation>
    </message>
    <message>
        <source>消息</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>无法读取文件 &quot;%1&quot;</source>
        <translation>Cannot read the file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>无法写入文件 &quot;%1&quot;</source>
        <translation>Cannot write the file &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>QelSystem</name>
    <message>
        <source>无法写入文件 &quot;%1&quot;</source>
        <translation>Cannot write the file &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>QelXmlFile</name>
    <message>
        <source> 没找到</source>
        <translation> not found</translation>
    </message>
</context>
<context>
    <name>RenameHistoryfm</name>
    <message>
        <source>重命名历史</source>
        <translation>Rename History</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>文件数</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>导出 CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>删除记录</source>
        <translation>Delete Record</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>Unreadable</translation>
    </message>
    <message>
        <source>确定撤销这次重命名，将 %1 个文件恢复为原来的文件名吗？</source>
        <translation>Undo this rename and give %1 files their old names back?</translation>
    </message>
    <message>
        <source>撤销重命名</source>
        <translation>Undo Rename</translation>
    </message>
    <message>
        <source>文件夹“%1”中在这次之后还有 %2 次重命名。
“全部撤销”从最新的一次起依次撤销，直到这一次；“只撤销这一次”只恢复这次改过名、此后没有再改动的文件。</source>
        <translation>The folder &quot;%1&quot; had %2 more renames after this one.
&quot;Undo All&quot; undoes them from the newest back to this one; &quot;Only This One&quot; restores only the files this rename changed that have not changed since.</translation>
    </message>
    <message>
        <source>全部撤销</source>
        <translation>Undo All</translation>
    </message>
    <message>
        <source>只撤销这一次</source>
        <translation>Only This One</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在撤销…</source>
        <translation>Undoing…</translation>
    </message>
    <message>
        <source>以下 %1 个文件未能恢复原来的文件名：</source>
        <translation>These %1 files could not get their old names back:</translation>
    </message>
    <message>
        <source>，已取消，其余 %1 个未尝试</source>
        <translation>, cancelled, %1 more not tried</translation>
    </message>
    <message>
        <source>，可再次撤销。</source>
        <translation>, can be undone again.</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>导出为 CSV</source>
        <translation>Export as CSV</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>无法写入“%1”：%2</source>
        <translation>Cannot write &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>已导出到 %1</source>
        <translation>Exported to %1</translation>
    </message>
    <message>
        <source>确定从历史中删除这次重命名的记录吗？文件不会改动，但以后不能再撤销这次重命名。</source>
        <translation>Delete the record of this rename from the history? No file changes, but this rename can no longer be undone.</translation>
    </message>
</context>
<context>
    <name>RenameProgressfm</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>RenameReportfm</name>
    <message>
        <source>重命名报告</source>
        <translation>Rename Report</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>RenameTexts</name>
    <message>
        <source>将重命名 %1 个文件，%2 个未改变，%3 个冲突</source>
        <translation>%1 to rename, %2 unchanged, %3 conflicts</translation>
    </message>
    <message>
        <source>已重命名 %1 个文件，%2 个失败</source>
        <translation>%1 renamed, %2 failed</translation>
    </message>
    <message>
        <source>已恢复 %1 个文件，%2 个失败</source>
        <translation>%1 restored, %2 failed</translation>
    </message>
    <message>
        <source>主文件名全部大写</source>
        <translation>Base name upper case</translation>
    </message>
    <message>
        <source>主文件名首字母大写</source>
        <translation>Base name first letter upper case</translation>
    </message>
    <message>
        <source>主文件名全部小写</source>
        <translation>Base name lower case</translation>
    </message>
    <message>
        <source>扩展名全部大写</source>
        <translation>Extension upper case</translation>
    </message>
    <message>
        <source>扩展名全部小写</source>
        <translation>Extension lower case</translation>
    </message>
    <message>
        <source>新扩展名“%1”</source>
        <translation>New extension &quot;%1&quot;</translation>
    </message>
    <message>
        <source>替换“%1”为“%2”</source>
        <translation>Replace &quot;%1&quot; with &quot;%2&quot;</translation>
    </message>
    <message>
        <source>删除字符串“%1”</source>
        <translation>Delete the string &quot;%1&quot;</translation>
    </message>
    <message>
        <source>删除第 %1 个字符起的 %2 个字符</source>
        <translation>Delete %2 characters from character %1</translation>
    </message>
    <message>
        <source>序号（%1，从 %2 起，增量 %3，%4 位%5）</source>
        <translation>Numbers (%1, from %2, step %3, %4 digits%5)</translation>
    </message>
    <message>
        <source>扩展名</source>
        <translation>extension</translation>
    </message>
    <message>
        <source>主文件名</source>
        <translation>base name</translation>
    </message>
    <message>
        <source>，“%1#%2”</source>
        <translation>, &quot;%1#%2&quot;</translation>
    </message>
    <message>
        <source>在第 %1 个字符处添加“%2”</source>
        <translation>Insert &quot;%2&quot; at character %1</translation>
    </message>
    <message>
        <source>转换文件名为 %1</source>
        <translation>Convert names to %1</translation>
    </message>
    <message>
        <source>“%1”已存在，不会覆盖它</source>
        <translation>&quot;%1&quot; exists and is not replaced</translation>
    </message>
    <message>
        <source>新文件名为空</source>
        <translation>The new name is empty</translation>
    </message>
    <message>
        <source>新文件名不能是“%1”</source>
        <translation>The new name cannot be &quot;%1&quot;</translation>
    </message>
    <message>
        <source>新文件名不能含有“/”</source>
        <translation>The new name cannot contain &quot;/&quot;</translation>
    </message>
    <message>
        <source>新文件名不能含有空字符</source>
        <translation>The new name cannot contain a NUL character</translation>
    </message>
    <message>
        <source>新文件名含有被截断的半个字符</source>
        <translation>The new name holds half of a cut character</translation>
    </message>
    <message>
        <source>新文件名含有系统编码无法表示的字符</source>
        <translation>The new name holds a character the system encoding cannot represent</translation>
    </message>
    <message>
        <source>控制字符</source>
        <translation>control characters</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 文件系统不允许文件名含有%2</source>
        <translation>The %1 file system does not allow %2 in names</translation>
    </message>
    <message>
        <source>%1 文件系统不允许文件名以点或空格结尾</source>
        <translation>The %1 file system does not allow names ending in a dot or space</translation>
    </message>
    <message>
        <source>%1 文件系统不允许使用设备名作文件名</source>
        <translation>The %1 file system does not allow device names as names</translation>
    </message>
    <message>
        <source>%1 文件系统只接受英文字母、数字和符号组成的文件名</source>
        <translation>The %1 file system accepts only names of Latin letters, digits and symbols</translation>
    </message>
    <message>
        <source>新文件名过长（%1最多 %2 %3，此名 %4）</source>
        <translation>The new name is too long (%1at most %2 %3, this one %4)</translation>
    </message>
    <message>
        <source>个字符单位</source>
        <translation>UTF-16 units</translation>
    </message>
    <message>
        <source>字节</source>
        <translation>bytes</translation>
    </message>
    <message>
        <source>新文件名无效</source>
        <translation>The new name is invalid</translation>
    </message>
    <message>
        <source>与第 %1 行“%2”的新文件名重复</source>
        <translation>Same new name as row %1 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>文件夹已满：%1 的根文件夹最多 %2 个目录项，长文件名每 13 个字符占一项</source>
        <translation>Folder full: the root folder of %1 holds at most %2 entries, a long name takes one per 13 characters</translation>
    </message>
    <message>
        <source>目标文件名已被占用</source>
        <translation>The new name is taken</translation>
    </message>
    <message>
        <source>文件已不存在（可能已被移动或删除）</source>
        <translation>The file no longer exists (perhaps moved or deleted)</translation>
    </message>
    <message>
        <source>没有权限</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>文件系统为只读</source>
        <translation>The file system is read-only</translation>
    </message>
    <message>
        <source>文件名过长</source>
        <translation>The name is too long</translation>
    </message>
    <message>
        <source>文件名无效或文件系统不接受</source>
        <translation>The name is invalid or the file system refuses it</translation>
    </message>
    <message>
        <source>文件名含有不完整或无法表示的字符</source>
        <translation>The name holds an incomplete or unrepresentable character</translation>
    </message>
    <message>
        <source>文件正被占用</source>
        <translation>The file is busy</translation>
    </message>
    <message>
        <source>磁盘或文件夹已满</source>
        <translation>The disk or folder is full</translation>
    </message>
    <message>
        <source>读写错误</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>不在同一文件系统上</source>
        <translation>Not on the same file system</translation>
    </message>
    <message>
        <source>路径中的某一级不是文件夹</source>
        <translation>A part of the path is not a folder</translation>
    </message>
    <message>
        <source>目标是一个文件夹</source>
        <translation>The target is a folder</translation>
    </message>
    <message>
        <source>符号链接层数过多</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>链接数过多</source>
        <translation>Too many links</translation>
    </message>
    <message>
        <source>文件系统已不可用（可能已被卸载）</source>
        <translation>The file system is gone (perhaps unmounted)</translation>
    </message>
    <message>
        <source>原来的文件名已被另一个文件占用，不会覆盖它</source>
        <translation>The old name is taken by another file, which is not replaced</translation>
    </message>
    <message>
        <source>此文件名不是系统编码（%1），按 GB18030 显示</source>
        <translation>This name is not in the system encoding (%1); shown as GB18030</translation>
    </message>
    <message>
        <source>此文件名不是系统编码（%1），无法识别的字节显示为 \xHH</source>
        <translation>This name is not in the system encoding (%1); unknown bytes are shown as \xHH</translation>
    </message>
    <message>
        <source>文件夹已满：%1 的卷上没有足够的空闲簇，文件夹无法再变大，长文件名每 13 个字符占一项</source>
        <translation>Folder full: the %1 volume has no free cluster left for the folder to grow; a long name takes one entry per 13 characters</translation>
    </message>
</context>
<context>
    <name>RenameWorkflow</name>
    <message>
        <source>，已取消，其余 %1 个未尝试</source>
        <translation>, cancelled, %1 more not tried</translation>
    </message>
    <message>
        <source>，文件系统已不可用（可能已被卸载或拔出），已停止，其余 %1 个未尝试</source>
        <translation>, the file system is gone (perhaps unmounted or unplugged), stopped, %1 more not tried</translation>
    </message>
    <message>
        <source>，此文件系统拒绝重命名时可能删除文件，遇到意外的失败已停止，其余 %1 个未尝试</source>
        <translation>, this file system may delete files when it refuses a rename; stopped at an unexpected failure, %1 more not tried</translation>
    </message>
    <message>
        <source>。没有重命名任何文件。</source>
        <translation>. No file was renamed.</translation>
    </message>
    <message>
        <source>没有重命名任何文件：</source>
        <translation>No file was renamed: </translation>
    </message>
    <message>
        <source>；新旧文件名此时都已被占用，文件暂名为“%1”，撤销时会恢复原来的文件名</source>
        <translation>; old and new names were both taken by then, the file is named &quot;%1&quot; for now, and undo restores its old name</translation>
    </message>
    <message>
        <source>文件系统在拒绝重命名时删除了文件 %1</source>
        <translation>The file system deleted the file %1 while refusing the rename</translation>
    </message>
    <message>
        <source>以下 %1 个文件未能重命名：</source>
        <translation>These %1 files could not be renamed:</translation>
    </message>
    <message>
        <source>。</source>
        <translation>. </translation>
    </message>
    <message>
        <source>（重命名记录未能写完：%1）</source>
        <translation> (the rename record could not be completed: %1)</translation>
    </message>
    <message>
        <source>确定撤销上次的重命名，将 %1 个文件恢复为原来的文件名吗？</source>
        <translation>Undo the last rename and give %1 files their old names back?</translation>
    </message>
    <message>
        <source>确定撤销上次在文件夹“%1”中的重命名，将 %2 个文件恢复为原来的文件名吗？</source>
        <translation>Undo the last rename in the folder &quot;%1&quot; and give %2 files their old names back?</translation>
    </message>
    <message>
        <source>没有恢复任何文件：</source>
        <translation>No file was restored: </translation>
    </message>
    <message>
        <source>以下 %1 个文件未能恢复原来的文件名：</source>
        <translation>These %1 files could not get their old names back:</translation>
    </message>
    <message>
        <source>，可再次撤销。</source>
        <translation>, can be undone again.</translation>
    </message>
</context>
<context>
    <name>SortOrder</name>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>自然顺序</source>
        <translation>Natural order</translation>
    </message>
    <message>
        <source>修改时间</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>扩展名</source>
        <translation>Extension</translation>
    </message>
    <message>
        <source>拍摄日期</source>
        <translation>Date taken</translation>
    </message>
</context>
<context>
    <name>StartupRecovery</name>
    <message>
        <source>重命名没有完成</source>
        <translation>Rename Not Finished</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>保留</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>正在撤销…</source>
        <translation>Undoing…</translation>
    </message>
    <message>
        <source>。</source>
        <translation>. </translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>将重命名 %1 个文件</source>
        <translation>%1 files will be renamed</translation>
    </message>
    <message>
        <source>，%1 个文件名不变</source>
        <translation>, %1 names stay the same</translation>
    </message>
    <message>
        <source>；%1 个文件名已存在，不会覆盖</source>
        <translation>; %1 names exist already and are not replaced</translation>
    </message>
    <message>
        <source>；%1 个新文件名与前面的文件重复，不会重命名</source>
        <translation>; %1 new names repeat an earlier file&apos;s and are not renamed</translation>
    </message>
    <message>
        <source>；%1 个新文件名无效，不会重命名</source>
        <translation>; %1 new names are invalid and are not renamed</translation>
    </message>
    <message>
        <source>；%1 个文件在只读的文件系统上，不会重命名</source>
        <translation>; %1 files are on a read-only file system and are not renamed</translation>
    </message>
    <message>
        <source>
确定应用新文件名吗？</source>
        <translation>
Apply the new names?</translation>
    </message>
    <message>
        <source>正在读取文件夹…</source>
        <translation>Reading the folder…</translation>
    </message>
    <message>
        <source>已取消读取文件夹：未列出任何文件</source>
        <translation>Reading the folder was cancelled: no file listed</translation>
    </message>
    <message>
        <source>已取消读取文件夹：只列出了 %1 个文件，其余 %2 个未列出</source>
        <translation>Reading the folder was cancelled: %1 files listed, %2 more not listed</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>已取消排序，按文件夹的顺序列出；</source>
        <translation>Sorting was cancelled, listed in the folder&apos;s order; </translation>
    </message>
    <message>
        <source>没有要重命名的文件</source>
        <translation>Nothing to rename</translation>
    </message>
    <message>
        <source>更改文件名</source>
        <translation>Rename Files</translation>
    </message>
    <message>
        <source>新文件名在确认期间有变化，已重新预览。
</source>
        <translation>The new names changed while you confirmed; previewed again.
</translation>
    </message>
    <message>
        <source>正在重命名…</source>
        <translation>Renaming…</translation>
    </message>
    <message>
        <source>文件夹的内容有变化，已重新读取并预览。
</source>
        <translation>The folder changed; read and previewed again.
</translation>
    </message>
    <message>
        <source>撤销重命名</source>
        <translation>Undo Rename</translation>
    </message>
    <message>
        <source>正在撤销…</source>
        <translation>Undoing…</translation>
    </message>
    <message>
        <source>正在读取文件信息…</source>
        <translation>Reading file details…</translation>
    </message>
    <message>
        <source>已取消排序</source>
        <translation>Sorting was cancelled</translation>
    </message>
    <message>
        <source>排序方式：%1，%2</source>
        <translation>Sorted by: %1, %2</translation>
    </message>
    <message>
        <source>降序</source>
        <translation>Descending</translation>
    </message>
    <message>
        <source>升序</source>
        <translation>Ascending</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>文件过滤</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>主文件名</source>
        <translation>Base name</translation>
    </message>
    <message>
        <source>全部小写</source>
        <translation>Lower case</translation>
    </message>
    <message>
        <source>全部大写</source>
        <translation>Upper case</translation>
    </message>
    <message>
        <source>首字母大写</source>
        <translation>Capitalize</translation>
    </message>
    <message>
        <source>扩展名</source>
        <translation>Extension</translation>
    </message>
    <message>
        <source>新扩展名</source>
        <translation>New ext.</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>查找字符串</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>替换字符串</source>
        <translation>Replace with</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>增量</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>位数</source>
        <translation>Digits</translation>
    </message>
    <message>
        <source>前缀</source>
        <translation>Prefix</translation>
    </message>
    <message>
        <source>后缀</source>
        <translation>Suffix</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除字符串</source>
        <translation>Delete text</translation>
    </message>
    <message>
        <source>扩展删除</source>
        <translation>Delete range</translation>
    </message>
    <message>
        <source>开始位置</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>删除字符数量</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>添加的字符</source>
        <translation>Text to insert</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>在左侧选择一个文件夹</source>
        <translation>Choose a folder on the left</translation>
    </message>
    <message>
        <source>查看报告</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>重命名历史…</source>
        <translation>Rename History…</translation>
    </message>
    <message>
        <source>转换文件名为 %1</source>
        <translation>Convert names to %1</translation>
    </message>
    <message>
        <source>排序方式</source>
        <translation>Sort By</translation>
    </message>
    <message>
        <source>，没有重命名任何文件。</source>
        <translation>, no file was renamed.</translation>
    </message>
    <message>
        <source>已取消读取文件信息：没有重命名任何文件</source>
        <translation>Reading file details was cancelled: no file was renamed</translation>
    </message>
    <message>
        <source>已取消读取文件信息：未预览</source>
        <translation>Reading file details was cancelled: not previewed</translation>
    </message>
    <message>
        <source>扩展名</source>
        <comment>numbering target</comment>
        <translation>Ext.</translation>
    </message>
    <message>
        <source>转换文件名为 %1（包括文件夹和隐藏文件）</source>
        <translation>Convert names to %1 (folders and hidden files too)</translation>
    </message>
    <message>
        <source>已选 %1 个文件</source>
        <translation>%1 files chosen</translation>
    </message>
    <message>
        <source>。输入或选择过滤条件，或选择其他文件夹，即列出文件夹中的全部文件。</source>
        <translation>. Type or pick a filter, or choose another folder, to list all the files of the folder.</translation>
    </message>
</context>
<context>
    <name>TSkinCtrlModule</name>
    <message>
        <source>最小化(&amp;N)</source>
        <translation>Mi&amp;nimize</translation>
    </message>
    <message>
        <source>最大化(&amp;X)</source>
        <translation>Ma&amp;ximize</translation>
    </message>
    <message>
        <source>关闭(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>还原(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>最小化到托盘(&amp;T)</source>
        <translation>Minimize to &amp;Tray</translation>
    </message>
    <message>
        <source>收缩(&amp;L)</source>
        <translation>Ro&amp;ll Up</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>最小化到托盘</source>
        <translation>Minimize to Tray</translation>
    </message>
    <message>
        <source>收缩</source>
        <translation>Roll Up</translation>
    </message>
    <message>
        <source>系统菜单</source>
        <translation>System Menu</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>全部选择</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Abort</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>忽略</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>全部否</source>
        <translation>No to All</translation>
    </message>
    <message>
        <source>全部是</source>
        <translation>Yes to All</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>向上一级</source>
        <translation>Up One Level</translation>
    </message>
    <message>
        <source>新建文件夹</source>
        <translation>New Folder</translation>
    </message>
    <message>
        <source>查看菜单</source>
        <translation>View Menu</translation>
    </message>
    <message>
        <source>拉伸</source>
        <translation>Stretch</translation>
    </message>
    <message>
        <source>文件名：</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>文件类型：</source>
        <translation>File type:</translation>
    </message>
    <message>
        <source>详细信息</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>大图标</source>
        <translation>Large Icons</translation>
    </message>
    <message>
        <source>小图标</source>
        <translation>Small Icons</translation>
    </message>
    <message>
        <source>列表</source>
        <translation>List</translation>
    </message>
    <message>
        <source>预览皮肤</source>
        <translation>Preview Skin</translation>
    </message>
    <message>
        <source>按钮</source>
        <translation>Button</translation>
    </message>
    <message>
        <source>文件已存在，要替换它吗？</source>
        <translation>The file exists. Replace it?</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>不再显示此消息</source>
        <translation>Do not show this message again</translation>
    </message>
    <message>
        <source>计算器</source>
        <translation>Calculator</translation>
    </message>
    <message>
        <source>基本颜色</source>
        <translation>Basic colors</translation>
    </message>
    <message>
        <source>自定义颜色</source>
        <translation>Custom colors</translation>
    </message>
    <message>
        <source>添加到自定义颜色</source>
        <translation>Add to Custom Colors</translation>
    </message>
    <message>
        <source>颜色：</source>
        <translation>Color:</translation>
    </message>
    <message>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>大小：</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>高度：</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>示例</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>字形</source>
        <translation>Font style</translation>
    </message>
    <message>
        <source>字符集：</source>
        <translation>Script:</translation>
    </message>
    <message>
        <source>删除这条记录吗？</source>
        <translation>Delete this record?</translation>
    </message>
    <message>
        <source>删除所有选中的记录吗？</source>
        <translation>Delete all selected records?</translation>
    </message>
    <message>
        <source>驱动器中没有磁盘，或驱动器未就绪</source>
        <translation>There is no disk in the drive, or the drive is not ready</translation>
    </message>
    <message>
        <source>驱动器号无效</source>
        <translation>Invalid drive letter</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>查找范围：</source>
        <translation>Look in:</translation>
    </message>
    <message>
        <source>修改日期</source>
        <translation>Date modified</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>Attributes</translation>
    </message>
    <message>
        <source>总大小</source>
        <translation>Total size</translation>
    </message>
    <message>
        <source>可用空间</source>
        <translation>Free space</translation>
    </message>
    <message>
        <source>打印机</source>
        <translation>Printer</translation>
    </message>
    <message>
        <source>属性...</source>
        <translation>Properties...</translation>
    </message>
    <message>
        <source>类型：</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>状态：</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>位置：</source>
        <translation>Where:</translation>
    </message>
    <message>
        <source>备注：</source>
        <translation>Comment:</translation>
    </message>
    <message>
        <source>打印范围</source>
        <translation>Print range</translation>
    </message>
    <message>
        <source>副本</source>
        <translation>Copies</translation>
    </message>
    <message>
        <source>份数：</source>
        <translation>Number of copies:</translation>
    </message>
    <message>
        <source>逐份打印</source>
        <translation>Collate</translation>
    </message>
    <message>
        <source>页码范围</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>选定范围</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>打印到文件</source>
        <translation>Print to file</translation>
    </message>
    <message>
        <source>从：</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>到：</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>纸张</source>
        <translation>Paper</translation>
    </message>
    <message>
        <source>纵向</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>横向</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>来源：</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>页边距（毫米）</source>
        <translation>Margins (millimeters)</translation>
    </message>
    <message>
        <source>页边距（英寸）</source>
        <translation>Margins (inches)</translation>
    </message>
    <message>
        <source>左：</source>
        <translation>Left:</translation>
    </message>
    <message>
        <source>右：</source>
        <translation>Right:</translation>
    </message>
    <message>
        <source>上：</source>
        <translation>Top:</translation>
    </message>
    <message>
        <source>下：</source>
        <translation>Bottom:</translation>
    </message>
    <message>
        <source>没有安装打印机。</source>
        <translation>No printer is installed.</translation>
    </message>
    <message>
        <source>查找下一个</source>
        <translation>Find Next</translation>
    </message>
    <message>
        <source>查找内容：</source>
        <translation>Find what:</translation>
    </message>
    <message>
        <source>向上</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>向下</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>全字匹配</source>
        <translation>Match whole word only</translation>
    </message>
    <message>
        <source>替换为：</source>
        <translation>Replace with:</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>全部替换</source>
        <translation>Replace All</translation>
    </message>
    <message>
        <source>其他颜色...</source>
        <translation>More Colors...</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>自定义...</source>
        <translation>Custom...</translation>
    </message>
    <message>
        <source>第一条记录</source>
        <translation>First record</translation>
    </message>
    <message>
        <source>上一条记录</source>
        <translation>Prior record</translation>
    </message>
    <message>
        <source>下一条记录</source>
        <translation>Next record</translation>
    </message>
    <message>
        <source>最后一条记录</source>
        <translation>Last record</translation>
    </message>
    <message>
        <source>插入记录</source>
        <translation>Insert record</translation>
    </message>
    <message>
        <source>删除记录</source>
        <translation>Delete record</translation>
    </message>
    <message>
        <source>编辑记录</source>
        <translation>Edit record</translation>
    </message>
    <message>
        <source>保存修改</source>
        <translation>Post edit</translation>
    </message>
    <message>
        <source>取消修改</source>
        <translation>Cancel edit</translation>
    </message>
    <message>
        <source>刷新数据</source>
        <translation>Refresh data</translation>
    </message>
</context>
</TS>
