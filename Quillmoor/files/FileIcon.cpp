/*
 * Chooses an entry's symbol and colour in a fixed order: directories first, then the extension,
 * then the execute bits, and finally a plain document. The extensions come from the table of
 * families, which is turned into a hash at the first lookup.
 */
#include "Quillmoor/files/FileIcon.h"

#include "QuillmoorSSH/files/RemotePath.h"

#include <QHash>

namespace qm::FileIcon {

namespace {

struct Family {
    const char* extensions;
    const char* symbol;
    const char* hex;

    Style style() const { return {symbol, hex}; }
};

// Has a name of its own because style() also gives it to executable files whose extension is not
// in the table.
constexpr Family programs{"sh bash zsh fish command ps1 bat", "terminal.fill", "#5FD38A"};

constexpr Family families[] = {
    {"zip tar gz tgz bz2 xz 7z rar zst lz4", "doc.zipper", "#E5A13A"},
    programs,
    {"txt md log rst csv tsv nfo", "doc.text.fill", "#C9D1D9"},
    {"py js ts swift c h cpp go rs rb php java kt pl lua sql html htm css scss vue jsx tsx",
     "chevron.left.forwardslash.chevron.right", "#B48CF2"},
    {"json yml yaml toml ini conf cfg xml plist env properties", "gearshape.fill", "#8A93AB"},
    {"png jpg jpeg gif svg webp heic bmp tif tiff ico", "photo.fill", "#4FD1D9"},
    {"pdf", "doc.richtext.fill", "#F2626B"},
    {"mp3 wav flac m4a ogg aac", "music.note", "#F27BB8"},
    {"mp4 mov mkv avi webm m4v", "film.fill", "#F27BB8"},
    {"pem key pub crt cer p12 gpg asc", "key.fill", "#F5C25C"},
    {"iso dmg img qcow2 vmdk", "opticaldiscdrive.fill", "#8A93AB"},
    {"jar war deb rpm apk pkg", "shippingbox.fill", "#D9905A"},
    {"db sqlite sqlite3", "cylinder.split.1x2.fill", "#7DB3FF"},
};

QHash<QByteArray, Style> stylesByExtension()
{
    QHash<QByteArray, Style> styles;
    for (const Family& family : families) {
        // Extensions must be in lower case and parted by exactly one space, as the lookup lowers
        // the name's extension and split() would turn a double space into an empty key. If two
        // families list the same extension, the later one wins.
        for (const QByteArray& extension : QByteArray(family.extensions).split(' '))
            styles.insert(extension, family.style());
    }
    return styles;
}

} // namespace

Style folder()
{
    return {"folder.fill", "#5AA9F5"};
}

Style style(const FileEntry& entry)
{
    if (entry.isDirectoryLike())
        return folder();
    static const QHash<QByteArray, Style> styles = stylesByExtension();
    // Any of the three execute bits is enough: 0755 counts, 0644 does not, nor does an unknown
    // mode.
    const bool isExecutable = entry.mode.value_or(0) & 0111;
    // A known extension outweighs the bits, so run.py with mode 0755 still looks like source code.
    return styles.value(RemotePath::extension(entry.name).toLower(),
                        isExecutable ? programs.style() : Style{"doc.fill", "#8A93AB"});
}

} // namespace qm::FileIcon
