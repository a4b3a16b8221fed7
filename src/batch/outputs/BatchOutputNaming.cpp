/*
 * Builds the names of output folders, videos and subtitles from paths and style settings. Only
 * outputFolderPath looks at the disk, to prefer a folder that is already there; the rest work on
 * strings alone. languageTag feeds videoSuffix, and partialURL turns a finished video's URL into
 * the one used during the burn. Video suffixes follow the naming style, while subtitle names take
 * their mode from modeTag whatever the style. Changing a string here means outputs already on disk
 * under the old name no longer match.
 */
#include "batch/outputs/BatchOutputNaming.h"

#include "services/Localization.h"
#include "translation/TranslationLanguage.h"

#include <QChar>
#include <QDir>
#include <QFileInfo>

namespace BatchOutputNaming {

namespace {

// The last path component's extension; empty without one.
QString extensionOf(const QString &name)
{
    // Only the last component counts, so a dot in a folder name is not taken for an extension:
    // "a.b/clip" gives an empty string.
    const QString fileName = name.section(QLatin1Char('/'), -1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

// Letters, marks and numbers of every script pass, so a Chinese language name survives. Spaces,
// brackets, slashes and other punctuation do not.
bool keptInTag(char32_t codePoint)
{
    if (codePoint == U'_' || codePoint == U'-')
        return true;
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    // Marks are kept because a decomposed accent is a code point of its own and would otherwise be
    // lost from its letter.
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

QString modeTag(BilingualDisplayMode mode)
{
    // There is no default case, so a compiler can warn when a new mode is not handled. The empty
    // return below is for a value outside the enumerators.
    switch (mode) {
    case BilingualDisplayMode::bilingual:
        return QStringLiteral("bilingual");
    case BilingualDisplayMode::bilingualTranslatedFirst:
        return QStringLiteral("bilingual-translated-first");
    case BilingualDisplayMode::originalOnly:
        return QStringLiteral("original");
    case BilingualDisplayMode::translatedOnly:
        return QStringLiteral("translated");
    }
    return {};
}

} // namespace

QString outputFolderName()
{
    return localized("Klemvo 批量字幕输出");
}

QString outputFolderPath(const QString &base)
{
    const QDir folder(base);
    // The names the folder has in each interface language; the first one
    // is also the name every earlier version gave it.
    const QStringList earlier{QStringLiteral("Klemvo 批量字幕输出"), QStringLiteral("Klemvo 批次字幕輸出"),
                              QStringLiteral("Klemvo Batch Subtitles")};
    const QString current = outputFolderName();
    // The current language's folder is tried first, so it wins when folders under several of the
    // names exist. A plain file under the name does not count.
    if (QFileInfo(folder.filePath(current)).isDir())
        return folder.filePath(current);
    for (const QString &name : earlier)
        if (QFileInfo(folder.filePath(name)).isDir())
            return folder.filePath(name);
    // Only a path is returned; the folder is not made here.
    return folder.filePath(current);
}

QString leftoverFolderName()
{
    return QStringLiteral("扫描到的临时文件");
}

const QSet<QString> &followableContainers()
{
    static const QSet<QString> containers{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v")};
    return containers;
}

QString languageTag(const QString &targetLanguageName)
{
    if (const auto row = TranslationLanguage::find(targetLanguageName))
        return row->id;
    QString kept;
    // Goes by whole code points, so a character stored as a surrogate pair is judged as one. A
    // name without a row such as "Old Norse (runes)" gives "OldNorserunes".
    for (char32_t codePoint : targetLanguageName.toUcs4()) {
        if (keptInTag(codePoint))
            kept.append(QString::fromUcs4(&codePoint, 1));
    }
    return kept.isEmpty() ? QStringLiteral("translated") : kept;
}

QString videoSuffix(BilingualDisplayMode mode, BatchNamingStyle namingStyle, const QString &languageTag)
{
    const bool chinese = namingStyle == BatchNamingStyle::chineseSuffix;
    switch (mode) {
    case BilingualDisplayMode::bilingual:
        return chinese ? QStringLiteral("_双语字幕") : QStringLiteral("-bilingual");
    case BilingualDisplayMode::bilingualTranslatedFirst:
        return chinese ? QStringLiteral("_双语字幕_译上原下") : QStringLiteral("-bilingual-translated-first");
    case BilingualDisplayMode::originalOnly:
        return chinese ? QStringLiteral("_原文字幕") : QStringLiteral("-original");
    case BilingualDisplayMode::translatedOnly:
        // The tag belongs to the second branch only, since + binds tighter than ?: here. With "en"
        // the result is "-en"; the Chinese suffix carries no language.
        return chinese ? QStringLiteral("_字幕烧录") : QStringLiteral("-") + languageTag;
    }
    return {};
}

QString srtFileName(BilingualDisplayMode mode, SentenceSplitter::Tier tier, std::optional<int> maxCharsPerCue,
                    BatchSplitTiming splitTiming)
{
    const QString tag = modeTag(mode);
    // With the original tier and no length limit the name is the mode alone, such as
    // "bilingual.srt", and the split timing is left out of it.
    if (tier == SentenceSplitter::Tier::original && !maxCharsPerCue)
        return tag + QStringLiteral(".srt");
    QStringList parts{tag, SentenceSplitter::rawValue(tier)};
    if (maxCharsPerCue)
        parts << QString::number(*maxCharsPerCue);
    if (splitTiming == BatchSplitTiming::afterTranslation)
        parts << QStringLiteral("译后");
    return parts.join(QLatin1Char('-')) + QStringLiteral(".srt");
}

QString outputExtension(const QString &sourceName, BatchOutputContainer container)
{
    if (container == BatchOutputContainer::mp4)
        return QStringLiteral("mp4");
    const QString extension = extensionOf(sourceName).toLower();
    // Compared in lower case: "clip.MOV" gives "mov", while "clip.mkv" falls back to "mp4".
    return followableContainers().contains(extension) ? extension : QStringLiteral("mp4");
}

QString relativePath(const QUrl &file, const QUrl &folder)
{
    const QString filePath = QDir::cleanPath(file.toLocalFile());
    QString folderPath = QDir::cleanPath(folder.toLocalFile());
    // The root folder already ends with a slash, and a second one would match no clean path. An
    // empty folder also turns into "/" here, which every absolute path starts with; the check on
    // the original path below keeps that case out.
    if (!folderPath.endsWith(QLatin1Char('/')))
        folderPath += QLatin1Char('/');
    // The folder's path must end at a path separator: /V/课程2/a.mp4 is not
    // below /V/课程.
    if (!folder.toLocalFile().isEmpty() && filePath.startsWith(folderPath)) {
        // For /V/课程/s1/ep01.mp4 below /V/课程 this leaves "s1/ep01.mp4".
        QString rest = filePath.mid(folderPath.size());
        while (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        while (rest.endsWith(QLatin1Char('/')))
            rest.chop(1);
        if (!rest.isEmpty())
            return rest;
    }
    return QFileInfo(filePath).fileName();
}

QUrl partialURL(const QUrl &finalURL)
{
    const QFileInfo info(finalURL.toLocalFile());
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    // The extension stays last, so the partial keeps its video file type. The added "." and
    // ".partial" are 1 + 8 = 9 bytes, which partialNameExtraBytes must match.
    QString partialName = QLatin1Char('.') + base + QStringLiteral(".partial");
    if (dot >= 0)
        partialName += name.mid(dot);
    return QUrl::fromLocalFile(info.dir().filePath(partialName));
}

} // namespace BatchOutputNaming
