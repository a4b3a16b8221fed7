/*
 * Turns a command line into a request, or into a text to print with an exit status, and turns a
 * request into the strings that travel over the bus. parse() sets the result's request only in its
 * last step, so an empty request tells the caller to print the message and leave with the status.
 * Help and version keep status 0; a wrong command line gives 2.
 */
#include "app/LaunchRequest.h"

#include "app/ExternalFileHandoff.h"
#include "app/KlemvoBus.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

// SingleInstance::forward relies on the empty text for open: with no files either, it calls
// Activate instead of Open.
QString LaunchRequest::actionName() const
{
    // A plain open travels without an action.
    if (request == AppState::ExternalRequest::open)
        return {};
    return ExternalFileHandoff::requestName(request);
}

QStringList LaunchRequest::filesForBus() const
{
    QStringList texts;
    for (const QUrl &url : files)
        texts.append(KlemvoBus::textForBus(url));
    return texts;
}

LaunchParseResult LaunchRequest::parse(const QStringList &arguments, const QString &workingFolder)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Klemvo"));
    const QCommandLineOption action(QStringLiteral("action"),
                                    QStringLiteral("What to do with the files: compress or remux."),
                                    QStringLiteral("compress|remux"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    parser.addOption(action);
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Video or audio files to open."),
                                 QStringLiteral("[files...]"));

    LaunchParseResult result;
    // parse() only reports errors, where process() would print and exit by itself. Errors are
    // checked first, so an unknown option next to --help still ends with status 2.
    if (!parser.parse(arguments)) {
        result.message = parser.errorText() + QLatin1Char('\n') + parser.helpText();
        result.exitStatus = 2;
        return result;
    }
    if (parser.isSet(help)) {
        result.message = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.message = QCoreApplication::applicationName() + QLatin1Char(' ')
                         + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return result;
    }

    LaunchRequest request;
    if (parser.isSet(action)) {
        const QString name = parser.value(action);
        // requestFromName reads an empty name as open, so "--action=" is caught here and refused
        // together with an explicit "open".
        const auto kind = name.isEmpty() ? std::nullopt : KlemvoBus::requestFromName(name);
        if (!kind || *kind == AppState::ExternalRequest::open) {
            result.message = QStringLiteral("--action takes compress or remux, not \"%1\"\n").arg(name);
            result.exitStatus = 2;
            return result;
        }
        request.request = *kind;
    }
    const QDir base(workingFolder);
    for (const QString &argument : parser.positionalArguments()) {
        // An empty argument would resolve to the working folder itself.
        if (argument.isEmpty())
            continue;
        // Paths, absolute or not, are local files; everything with a scheme
        // goes on as a URL and is judged by the running instance.
        const bool hasScheme = argument.contains(QLatin1String("://")) || argument.startsWith(QLatin1String("file:"));
        // With the folder /home/a/v, "../b.mkv" becomes /home/a/b.mkv. A name like "a:b.mkv" has
        // no "://" and also counts as a path.
        if (!hasScheme)
            request.files.append(QUrl::fromLocalFile(QDir::cleanPath(base.absoluteFilePath(argument))));
        else
            request.files.append(KlemvoBus::urlFromOutside(argument));
    }
    result.request = request;
    return result;
}
