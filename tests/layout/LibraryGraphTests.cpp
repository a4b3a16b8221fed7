// The layout's rules, checked on the tree as configured: the libraries link
// without a cycle and never to a higher level, nothing below the widget kit
// reaches the widget module (by a link, or by an include in any spelling), and
// a file includes only headers of its own library or of one its library links. The configure step writes the graph (see
// cmake/KlemvoLibraryGraph.cmake); the test reads it and every source under
// src/. Static libraries let both faults through until a link order or a
// new executable happens to expose them, so they are caught here instead.

#include "SourceFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Library {
    QString name;
    QStringList links;
    QStringList sources;
    int level = 0;
    bool linksWidgets = false;
};

struct Graph {
    QHash<QString, Library> libraries;
    QHash<QString, QString> ownerOfFile;   // absolute path -> library
};

Graph readGraph()
{
    Graph graph;
    QFile file(QStringLiteral(KLEMVO_LIBRARY_GRAPH));
    if (!file.open(QIODevice::ReadOnly))
        return graph;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 6)
            continue;
        Library library;
        library.name = fields[0];
        library.links = fields[2].split(u';', Qt::SkipEmptyParts);
        library.sources = fields[3].split(u';', Qt::SkipEmptyParts);
        library.level = fields[4].toInt();
        library.linksWidgets = fields[5] == u"1";
        graph.libraries.insert(library.name, library);
        for (const QString &source : std::as_const(library.sources))
            graph.ownerOfFile.insert(QDir::cleanPath(source), library.name);
    }
    return graph;
}

using layout::sourceRoot;

// A header no library lists belongs to the library of its .cpp, or else to the
// library that lists most files in its folder (or the nearest folder above).
QString ownerOf(const Graph &graph, const QString &path)
{
    if (auto it = graph.ownerOfFile.constFind(path); it != graph.ownerOfFile.constEnd())
        return *it;
    const QFileInfo info(path);
    const QString sibling = info.path() + u'/' + info.completeBaseName() + u".cpp";
    if (auto it = graph.ownerOfFile.constFind(sibling); it != graph.ownerOfFile.constEnd())
        return *it;
    for (QString dir = info.path(); dir.startsWith(sourceRoot()); dir = QFileInfo(dir).path()) {
        QHash<QString, int> counts;
        for (auto it = graph.ownerOfFile.constBegin(); it != graph.ownerOfFile.constEnd(); ++it) {
            if (QFileInfo(it.key()).path() == dir && !graph.libraries.value(it.value()).sources.isEmpty())
                ++counts[it.value()];
        }
        QString best;
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
            if (best.isEmpty() || it.value() > counts.value(best) || (it.value() == counts.value(best) && it.key() < best))
                best = it.key();
        }
        if (!best.isEmpty())
            return best;
        if (dir == sourceRoot())
            break;
    }
    return {};
}

QSet<QString> reachable(const Graph &graph, const QString &from)
{
    QSet<QString> seen;
    QStringList pending{from};
    while (!pending.isEmpty()) {
        const QString name = pending.takeLast();
        for (const QString &link : graph.libraries.value(name).links) {
            if (!seen.contains(link)) {
                seen.insert(link);
                pending.append(link);
            }
        }
    }
    return seen;
}

QStringList sourceFiles(const QString &root = sourceRoot()) { return layout::sourceFilesUnder(root); }

// Quoted includes resolve beside the including file first, then from src/.
QStringList includedFiles(const QString &path)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList resolved;
    for (auto match = include.globalMatch(text); match.hasNext();) {
        const QString name = match.next().captured(1);
        for (const QString &base : {QFileInfo(path).path(), sourceRoot()}) {
            const QString candidate = QDir::cleanPath(base + u'/' + name);
            if (QFileInfo::exists(candidate)) {
                resolved.append(candidate);
                break;
            }
        }
    }
    return resolved;
}

QString relative(const QString &path) { return QDir(sourceRoot()).relativeFilePath(path); }

// What Qt installs under its include root, split by module: the widget
// modules (QtWidgets and every QtXxxWidgets, each of which pulls it in) and
// the bare header names only a widget module holds (QtWidgets also carries
// qaction.h, which lives in QtGui, so that name alone says nothing).
struct QtHeaders {
    QSet<QString> widgetModules;
    QSet<QString> widgetOnlyNames;
};

QtHeaders readQtHeaders()
{
    QtHeaders headers;
    const QDir root(QStringLiteral(KLEMVO_QT_INCLUDE_ROOT));
    QSet<QString> widgetNames;
    QSet<QString> otherNames;
    for (const QString &module : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const bool widgets = module.startsWith(u"Qt") && module.endsWith(u"Widgets");
        if (widgets)
            headers.widgetModules.insert(module);
        for (const QString &name : QDir(root.filePath(module)).entryList(QDir::Files))
            (widgets ? widgetNames : otherNames).insert(name);
    }
    headers.widgetOnlyNames = widgetNames - otherNames;
    return headers;
}

// <QtWidgets>, <QtWidgets/QWidget>, "QtWidgets/qlabel.h" name their module;
// <QWidget> and <qlabel.h> are found through the module's own folder.
bool isWidgetHeader(const QtHeaders &qt, const QString &name)
{
    if (qt.widgetModules.contains(name.section(u'/', 0, 0)))
        return true;
    return !name.contains(u'/') && qt.widgetOnlyNames.contains(name);
}

// Every include of a file under `root` that names a widget header, quoted or
// angled, when the file belongs to a library below the widget kit. A file's
// library is the one its place under src/ gives it, so a scratch tree laid
// out like src/ is judged as the real one would be. A quoted name that is a
// file of the tree is a header of ours, not Qt's.
QStringList widgetIncludesBelowTheKit(const Graph &graph, const QtHeaders &qt, const QString &root)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*([<"])([^>"]+)[>"])re"),
                                            QRegularExpression::MultilineOption);
    const int kitLevel = graph.libraries.value(QStringLiteral("klemvo_ui_widgets")).level;
    QStringList faults;
    for (const QString &file : sourceFiles(root)) {
        const QString place = QDir(root).relativeFilePath(file);
        const QString owner = ownerOf(graph, QDir::cleanPath(sourceRoot() + u'/' + place));
        if (owner.isEmpty() || graph.libraries.value(owner).level >= kitLevel)
            continue;
        QFile text(file);
        if (!text.open(QIODevice::ReadOnly))
            continue;
        for (auto match = include.globalMatch(QString::fromUtf8(text.readAll())); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            const QString name = found.captured(2).trimmed();
            if (found.captured(1) == u"\""
                && (QFileInfo::exists(QFileInfo(file).path() + u'/' + name) || QFileInfo::exists(root + u'/' + name)))
                continue;
            if (isWidgetHeader(qt, name))
                faults.append(QStringLiteral("%1 (%2) includes %3").arg(place, owner, found.captured(0).trimmed()));
        }
    }
    return faults;
}

TEST(LibraryGraph, TheConfiguredGraphIsReadable)
{
    const Graph graph = readGraph();
    ASSERT_FALSE(graph.libraries.isEmpty()) << "no graph at " << KLEMVO_LIBRARY_GRAPH;
    EXPECT_TRUE(graph.libraries.contains(QStringLiteral("klemvo")));
}

TEST(LibraryGraph, NoLibraryReachesItselfThroughItsLinks)
{
    const Graph graph = readGraph();
    QStringList cycles;
    for (auto it = graph.libraries.constBegin(); it != graph.libraries.constEnd(); ++it) {
        if (reachable(graph, it.key()).contains(it.key()))
            cycles.append(it.key());
    }
    cycles.sort();
    EXPECT_TRUE(cycles.isEmpty()) << "libraries on a link cycle: " << cycles.join(u", ").toStdString();
}

TEST(LibraryGraph, EveryLibraryLinksOnlyItsOwnLevelOrALowerOne)
{
    const Graph graph = readGraph();
    QStringList faults;
    for (const Library &library : graph.libraries) {
        for (const QString &link : library.links) {
            if (graph.libraries.contains(link) && graph.libraries.value(link).level > library.level)
                faults.append(QStringLiteral("%1 (level %2) links %3 (level %4)")
                                  .arg(library.name)
                                  .arg(library.level)
                                  .arg(link)
                                  .arg(graph.libraries.value(link).level));
        }
    }
    faults.sort();
    EXPECT_TRUE(faults.isEmpty()) << "links upwards:\n  " << faults.join(u"\n  ").toStdString();
}

TEST(LibraryGraph, NothingBelowTheWidgetKitReachesTheWidgetModule)
{
    const Graph graph = readGraph();
    ASSERT_TRUE(graph.libraries.contains(QStringLiteral("klemvo_ui_widgets")));
    const int kitLevel = graph.libraries.value(QStringLiteral("klemvo_ui_widgets")).level;
    QStringList faults;
    for (const Library &library : graph.libraries) {
        if (library.level >= kitLevel)
            continue;
        QSet<QString> reached = reachable(graph, library.name);
        reached.insert(library.name);
        for (const QString &name : reached) {
            if (graph.libraries.value(name).linksWidgets) {
                faults.append(library.name + u" through " + name);
                break;
            }
        }
    }
    faults.sort();
    EXPECT_TRUE(faults.isEmpty()) << "core libraries reaching Qt Widgets:\n  " << faults.join(u"\n  ").toStdString();
}

TEST(LibraryGraph, EveryFileIncludesOnlyHeadersOfLibrariesItsLibraryLinks)
{
    const Graph graph = readGraph();
    QHash<QString, QSet<QString>> allowed;
    QStringList faults;
    QStringList orphans;
    for (const QString &file : sourceFiles()) {
        const QString owner = ownerOf(graph, file);
        if (owner.isEmpty()) {
            orphans.append(relative(file));
            continue;
        }
        if (!allowed.contains(owner))
            allowed.insert(owner, reachable(graph, owner));
        for (const QString &header : includedFiles(file)) {
            const QString headerOwner = ownerOf(graph, header);
            if (headerOwner.isEmpty() || headerOwner == owner || allowed.value(owner).contains(headerOwner))
                continue;
            faults.append(QStringLiteral("%1 (%2) includes %3 of %4").arg(relative(file), owner, relative(header), headerOwner));
        }
    }
    EXPECT_TRUE(orphans.isEmpty()) << "files no library holds:\n  " << orphans.join(u"\n  ").toStdString();
    EXPECT_TRUE(faults.isEmpty()) << "includes across an unlinked boundary:\n  " << faults.join(u"\n  ").toStdString();
}

TEST(LibraryGraph, NothingBelowTheWidgetKitIncludesAWidgetHeader)
{
    const Graph graph = readGraph();
    ASSERT_TRUE(graph.libraries.contains(QStringLiteral("klemvo_ui_widgets")));
    const QtHeaders qt = readQtHeaders();
    ASSERT_TRUE(qt.widgetModules.contains(QStringLiteral("QtWidgets"))) << "no QtWidgets under " << KLEMVO_QT_INCLUDE_ROOT;
    const QStringList faults = widgetIncludesBelowTheKit(graph, qt, sourceRoot());
    EXPECT_TRUE(faults.isEmpty()) << "widget headers below the kit:\n  " << faults.join(u"\n  ").toStdString();
}

// The include check, on a scratch copy of a core folder with one line planted
// in it: every spelling of a widget header is found below the kit, the same
// line is the kit's own business, and headers of other modules or of the tree
// pass.
TEST(LibraryGraph, AWidgetHeaderPlantedBelowTheKitIsFoundInEverySpelling)
{
    const Graph graph = readGraph();
    ASSERT_TRUE(graph.libraries.contains(QStringLiteral("klemvo_ui_widgets")));
    const QtHeaders qt = readQtHeaders();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString root = scratch.path();
    // A real core folder, copied whole, and one file of the kit.
    QStringList copied;
    for (const QString &file : sourceFiles(sourceRoot() + QStringLiteral("/watch"))) {
        const QString target = root + u'/' + relative(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        ASSERT_TRUE(QFile::copy(file, target));
        copied.append(target);
    }
    ASSERT_FALSE(copied.isEmpty());
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/ui/widgets")));
    const QString kitFile = root + QStringLiteral("/ui/widgets/Planted.cpp");
    // A header of the tree that shares a name with one of Qt's.
    QFile namesake(root + QStringLiteral("/watch/qlabel.h"));
    ASSERT_TRUE(namesake.open(QIODevice::WriteOnly));
    namesake.close();
    ASSERT_TRUE(widgetIncludesBelowTheKit(graph, qt, root).isEmpty()) << "the copy fails before anything is planted";

    const QString coreFile = copied.first();
    QFile original(coreFile);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray clean = original.readAll();
    original.close();
    auto plant = [](const QString &path, const QByteArray &before, const QByteArray &line) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return file.write(line + "\n" + before) >= 0;
    };

    struct Case {
        const char *line;
        bool widget;
    };
    const Case cases[] = {
        {"#include <QWidget>", true},
        {"#include <QtWidgets/QWidget>", true},
        {"#include <QtWidgets>", true},
        {"#include \"QtWidgets/qlabel.h\"", true},
        {"#include <qlabel.h>", true},
        {"#include \"QLabel\"", true},
        {"  #  include<QtWidgets/QApplication>", true},
        {"#include <QString>", false},
        {"#include <QtGui/QColor>", false},
        {"#include <qaction.h>", false},
        {"#include <QtCore>", false},
        {"#include \"qlabel.h\"", false},
        {"// #include <QWidget>", false},
    };
    for (const Case &planted : cases) {
        SCOPED_TRACE(planted.line);
        ASSERT_TRUE(plant(coreFile, clean, planted.line));
        const QStringList below = widgetIncludesBelowTheKit(graph, qt, root);
        if (planted.widget) {
            ASSERT_EQ(below.size(), 1) << below.join(u"; ").toStdString();
            EXPECT_TRUE(below.first().startsWith(QDir(root).relativeFilePath(coreFile) + u" ("))
                << below.first().toStdString();
        } else {
            EXPECT_TRUE(below.isEmpty()) << below.join(u"; ").toStdString();
        }
        ASSERT_TRUE(plant(coreFile, clean, QByteArray()));

        // The kit's own file may say the same.
        ASSERT_TRUE(plant(kitFile, QByteArray(), planted.line));
        EXPECT_TRUE(widgetIncludesBelowTheKit(graph, qt, root).isEmpty()) << "the kit itself was faulted";
        ASSERT_TRUE(QFile::remove(kitFile));
    }
}

} // namespace
