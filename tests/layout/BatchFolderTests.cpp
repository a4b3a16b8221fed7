// The batch library's folders, checked on the tree: each part of the batch
// list keeps its files in a folder of its own, so a file's place says whose
// it is. A source without a header of its name holds members of a class
// whose header lies beside it and opens with a line saying which of the
// class's concerns it holds; a class's own header lies with the part that
// uses it; nothing lies loose in src/batch itself. The
// compiler accepts a source in any folder, so a file moved or added in the
// wrong one would otherwise go unnoticed.

#include "SourceFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString batchRoot() { return QDir::cleanPath(QStringLiteral(KLEMVO_SOURCE_DIR) + u"/src/batch"); }

// The classes a source defines members of: `Class::member(` at the start of
// a declaration, past a return type that may itself name a nested type.
QSet<QString> classesDefinedIn(const QString &text)
{
    static const QRegularExpression definition(
        QStringLiteral(R"re(^(?![\s/#])[^\n(]*?\b([A-Z]\w*)::~?[A-Za-z_]\w*\s*\()re"),
        QRegularExpression::MultilineOption);
    QSet<QString> classes;
    for (auto match = definition.globalMatch(text); match.hasNext();)
        classes.insert(match.next().captured(1));
    return classes;
}

// The part folders whose files include a header named `name`, spelled
// "batch/<folder>/<name>", leaving out the header's own source.
QSet<QString> foldersIncluding(const QString &root, const QString &headerPath)
{
    const QFileInfo header(headerPath);
    const QRegularExpression include(QStringLiteral(R"re(#include\s+"batch/[\w/]*\b%1")re")
                                         .arg(QRegularExpression::escape(header.fileName())));
    QSet<QString> folders;
    for (const QString &file : layout::sourceFilesUnder(root)) {
        const QFileInfo info(file);
        if (file == headerPath
            || (info.path() == header.path() && info.completeBaseName() == header.completeBaseName()))
            continue;
        QFile source(file);
        if (source.open(QIODevice::ReadOnly) && QString::fromUtf8(source.readAll()).contains(include))
            folders.insert(QDir(root).relativeFilePath(info.path()));
    }
    return folders;
}

// Every file under `root` (laid out like src/batch) that is out of place.
QStringList misplacedFiles(const QString &root)
{
    QStringList faults;
    // A class with its own header can sit in any folder and pass the rules
    // below; it is out of place when its own folder never uses it and one
    // other part alone does. The list, which ties the parts together, uses
    // every part's own class; the shared folder is shared.
    for (const QString &file : layout::sourceFilesUnder(root)) {
        const QFileInfo info(file);
        const QString folder = QDir(root).relativeFilePath(info.path());
        if (info.suffix() != u"h" || info.path() == root || folder == u"common")
            continue;
        const QSet<QString> users = foldersIncluding(root, file);
        if (users.size() == 1 && !users.contains(folder) && !users.contains(QStringLiteral("list")))
            faults.append(QDir(root).relativeFilePath(file)
                          + QStringLiteral(" is used only by %1/, whose part it is").arg(*users.cbegin()));
    }
    for (const QString &file : layout::sourceFilesUnder(root)) {
        const QFileInfo info(file);
        const QString place = QDir(root).relativeFilePath(file);
        if (info.path() == root) {
            faults.append(place + QStringLiteral(" lies in no part's folder"));
            continue;
        }
        if (info.suffix() != u"cpp" || QFileInfo::exists(info.path() + u'/' + info.completeBaseName() + u".h"))
            continue;
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly)) {
            faults.append(place + QStringLiteral(" cannot be read"));
            continue;
        }
        const QString text = QString::fromUtf8(source.readAll());
        if (!text.startsWith(u"//"))
            faults.append(place + QStringLiteral(" does not open with a line on what it holds"));
        const QSet<QString> classes = classesDefinedIn(text);
        if (classes.isEmpty())
            faults.append(place + QStringLiteral(" has no header of its name and defines no class's members"));
        QStringList elsewhere;
        for (const QString &name : classes) {
            if (!QFileInfo::exists(info.path() + u'/' + name + u".h"))
                elsewhere.append(name);
        }
        elsewhere.sort();
        if (!elsewhere.isEmpty())
            faults.append(place + QStringLiteral(" defines members of %1, whose header is not beside it")
                                      .arg(elsewhere.join(u", ")));
    }
    return faults;
}

TEST(BatchFolders, EveryFileLivesInAPartsFolderBesideTheClassItDefines)
{
    ASSERT_FALSE(layout::sourceFilesUnder(batchRoot()).isEmpty()) << "no sources under " << batchRoot().toStdString();
    const QStringList faults = misplacedFiles(batchRoot());
    EXPECT_TRUE(faults.isEmpty()) << "out of place:\n  " << faults.join(u"\n  ").toStdString();
}

// The check, on a scratch copy of src/batch with one change made to it: a
// file moved or added where it does not belong is found, and a part that
// moves whole with its own header passes.
TEST(BatchFolders, AFilePutInTheWrongPlaceIsFound)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString root = scratch.path() + QStringLiteral("/batch");
    for (const QString &file : layout::sourceFilesUnder(batchRoot())) {
        const QString target = root + u'/' + QDir(batchRoot()).relativeFilePath(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        ASSERT_TRUE(QFile::copy(file, target));
    }
    ASSERT_TRUE(misplacedFiles(root).isEmpty()) << "the copy fails before anything is changed";

    const auto write = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    };
    const auto move = [&root](const QString &from, const QString &to) {
        return QFile::rename(root + u'/' + from, root + u'/' + to);
    };

    struct Case {
        const char *what;
        std::function<bool()> change;
        std::function<bool()> undo;
        const char *found; // the start of the one fault, or none
    };
    const Case cases[] = {
        {"a source of the run control's members put among the outputs",
         [&] { return move(QStringLiteral("run/BatchRunPlanning.cpp"), QStringLiteral("outputs/BatchRunPlanning.cpp")); },
         [&] { return move(QStringLiteral("outputs/BatchRunPlanning.cpp"), QStringLiteral("run/BatchRunPlanning.cpp")); },
         "outputs/BatchRunPlanning.cpp defines members of BatchRunControl"},
        {"a run phase put among the outputs without its header",
         [&] { return move(QStringLiteral("run/BatchBurnPhase.cpp"), QStringLiteral("outputs/BatchBurnPhase.cpp")); },
         [&] { return move(QStringLiteral("outputs/BatchBurnPhase.cpp"), QStringLiteral("run/BatchBurnPhase.cpp")); },
         "outputs/BatchBurnPhase.cpp defines members of BatchBurnPhase"},
        {"a header left at the top",
         [&] { return move(QStringLiteral("common/BatchRunTask.h"), QStringLiteral("BatchRunTask.h")); },
         [&] { return move(QStringLiteral("BatchRunTask.h"), QStringLiteral("common/BatchRunTask.h")); },
         "BatchRunTask.h lies in no part's folder"},
        {"a source of loose functions without a header",
         [&] { return write(root + QStringLiteral("/list/BatchLoose.cpp"), "// Helpers.\n\nint helper() { return 0; }\n"); },
         [&] { return QFile::remove(root + QStringLiteral("/list/BatchLoose.cpp")); },
         "list/BatchLoose.cpp has no header of its name"},
        {"a source of the list's members that says nothing of them",
         [&] {
             return write(root + QStringLiteral("/list/BatchQuiet.cpp"),
                          "#include \"batch/list/BatchSubtitleManager.h\"\n\nvoid BatchSubtitleManager::quiet() {}\n");
         },
         [&] { return QFile::remove(root + QStringLiteral("/list/BatchQuiet.cpp")); },
         "list/BatchQuiet.cpp does not open with a line"},
        {"a run phase's helper moved whole among the outputs",
         [&] { return move(QStringLiteral("run/BatchDocumentSplit.h"), QStringLiteral("outputs/BatchDocumentSplit.h")); },
         [&] { return move(QStringLiteral("outputs/BatchDocumentSplit.h"), QStringLiteral("run/BatchDocumentSplit.h")); },
         "outputs/BatchDocumentSplit.h is used only by run/"},
        {"a part moved whole to a folder of its own",
         [&] { return QDir(root).rename(QStringLiteral("style"), QStringLiteral("pictures")); },
         [&] { return QDir(root).rename(QStringLiteral("pictures"), QStringLiteral("style")); },
         nullptr},
    };
    for (const Case &planted : cases) {
        SCOPED_TRACE(planted.what);
        ASSERT_TRUE(planted.change());
        const QStringList faults = misplacedFiles(root);
        if (planted.found) {
            ASSERT_EQ(faults.size(), 1) << faults.join(u"; ").toStdString();
            EXPECT_TRUE(faults.first().startsWith(QString::fromUtf8(planted.found))) << faults.first().toStdString();
        } else {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u"; ").toStdString();
        }
        ASSERT_TRUE(planted.undo());
    }
}

} // namespace
