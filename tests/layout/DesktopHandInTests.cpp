// The desktop the application reaches the file manager through is the one
// main() hands in: a view, a sheet or a model that picked the real desktop
// for itself when none was given would open the user's file manager from a
// test, and would go past a stand-in the assembly chose. Only main() names
// the real one; everything else takes what it is handed.

#include "SourceFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using layout::sourceRoot;

// The files under `root` (laid out like src/) that reach the real desktop
// themselves.
QStringList filesReachingTheRealDesktop(const QString &root)
{
    static const QRegularExpression call(QStringLiteral(R"(\bDesktopServices\s*::\s*standard\s*\()"));
    const QStringList allowed{QStringLiteral("main.cpp"), QStringLiteral("app/DesktopServices.h"),
                              QStringLiteral("app/DesktopServices.cpp")};
    QStringList found;
    for (const QString &file : layout::sourceFilesUnder(root)) {
        const QString place = QDir(root).relativeFilePath(file);
        if (allowed.contains(place))
            continue;
        QFile source(file);
        if (source.open(QIODevice::ReadOnly) && QString::fromUtf8(source.readAll()).contains(call))
            found.append(place);
    }
    return found;
}

TEST(DesktopHandIn, OnlyMainNamesTheRealDesktop)
{
    ASSERT_FALSE(layout::sourceFilesUnder(sourceRoot()).isEmpty());
    const QStringList found = filesReachingTheRealDesktop(sourceRoot());
    EXPECT_TRUE(found.isEmpty()) << "reach the real desktop themselves:\n  " << found.join(u"\n  ").toStdString();
}

// The rule finds a fallback however it is spelled.
TEST(DesktopHandIn, AFallbackToTheRealDesktopIsFound)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(QDir().mkpath(scratch.filePath(QStringLiteral("ui/convert"))));
    QFile planted(scratch.filePath(QStringLiteral("ui/convert/Planted.cpp")));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("auto d = desktop ? desktop : DesktopServices :: standard ();\n");
    planted.close();
    QFile main(scratch.filePath(QStringLiteral("main.cpp")));
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    main.write("AssembledApplication klemvo(DesktopServices::standard());\n");
    main.close();
    EXPECT_EQ(filesReachingTheRealDesktop(scratch.path()), QStringList{QStringLiteral("ui/convert/Planted.cpp")});
}

} // namespace
