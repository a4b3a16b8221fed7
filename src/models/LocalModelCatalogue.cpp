/*
 * Maps each local model id to its names, its files with exact byte sizes, their download addresses
 * and their place on disk, and tells whether this computer can run it. A static row table gives
 * the names, while files() builds the file list from the current hub settings; the size totals and
 * the redownload test start from that list. Machine facts and hub settings come from one
 * LocalModelEnvironment, which current() hands out as a copy and setCurrent() replaces, so a
 * change takes effect from the next call. Nothing here fetches anything, and a file counts as
 * complete by its size alone.
 */
#include "models/LocalModelCatalogue.h"

#include "services/Localization.h"
#include "services/LoopbackOrHttps.h"
#include "services/SettingsStore.h"
#include "services/PrivateTemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>
#include <cmath>
#include <mutex>

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

std::mutex environmentMutex;

// Call this only with environmentMutex held, since the reference it returns is the shared object
// itself. The defaults are built on first use, inside that lock, so systemDefaults() must not call
// current(): the mutex is not recursive and the thread would wait for itself.
LocalModelEnvironment &storedEnvironment()
{
    static LocalModelEnvironment environment = LocalModelEnvironment::systemDefaults();
    return environment;
}

struct ModelRow {
    const char *raw;
    const char *folder;
    const char *engine;
    const char *model;
};

const ModelRow &row(LocalModelID id)
{
    static const std::array<ModelRow, 8> rows{{
        {"whisperCpp.large-v3-turbo", "whisper.cpp", "whisperCpp", "large-v3-turbo"},
        {"whisperCpp.large-v3", "whisper.cpp", "whisperCpp", "large-v3"},
        {"whisperCpp.large-v2", "whisper.cpp", "whisperCpp", "large-v2"},
        {"whisperCpp.medium", "whisper.cpp", "whisperCpp", "medium"},
        {"coreML.large-v3-turbo", "coreml", "coreML", "large-v3-turbo"},
        {"coreML.large-v3", "coreml", "coreML", "large-v3"},
        {"senseVoice", "sensevoice", "senseVoice", ""},
        {"hymt2", "hymt2", "", ""},
    }};
    return rows[static_cast<size_t>(id)];
}

struct VariantEntry {
    const char *name;
    qint64 turbo;
    qint64 largeV3;
};

// Both CoreML models have the same file names but different sizes, hence one row with two columns.
// The sizes must be exact: model.mil of the audio encoder is 934263 bytes for turbo and 1138803
// for large-v3, and a number from the wrong column would leave a finished file counted as missing.
const std::array<VariantEntry, 17> variantEntries{{
    {"AudioEncoder.mlmodelc/analytics/coremldata.bin", 243, 243},
    {"AudioEncoder.mlmodelc/coremldata.bin", 348, 348},
    {"AudioEncoder.mlmodelc/metadata.json", 1922, 1933},
    {"AudioEncoder.mlmodelc/model.mil", 934263, 1138803},
    {"AudioEncoder.mlmodelc/weights/weight.bin", 421968768, 353908416},
    {"MelSpectrogram.mlmodelc/analytics/coremldata.bin", 243, 243},
    {"MelSpectrogram.mlmodelc/coremldata.bin", 329, 329},
    {"MelSpectrogram.mlmodelc/metadata.json", 1850, 1878},
    {"MelSpectrogram.mlmodelc/model.mil", 10143, 10166},
    {"MelSpectrogram.mlmodelc/weights/weight.bin", 373376, 373376},
    {"TextDecoder.mlmodelc/analytics/coremldata.bin", 243, 243},
    {"TextDecoder.mlmodelc/coremldata.bin", 633, 637},
    {"TextDecoder.mlmodelc/metadata.json", 4924, 4959},
    {"TextDecoder.mlmodelc/model.mil", 217177, 1943315},
    {"TextDecoder.mlmodelc/weights/weight.bin", 203199860, 590719924},
    {"config.json", 1149, 1163},
    {"generation_config.json", 2767, 2810},
}};

// The name serves as both local and remote path. Pass modelScopePath only when ModelScope stores
// the file under another name.
LocalModelFile plainFile(const QString &name, qint64 size, const LocalModelRepo &repo,
                         std::optional<QString> modelScopePath = std::nullopt)
{
    return LocalModelFile{name, size, repo, name, std::move(modelScopePath)};
}

// The variant name is part of both the local and the remote path, which keeps the two models apart
// in their shared folder.
std::vector<LocalModelFile> coreMLFiles(bool turbo, const ModelHubSettings &hubs)
{
    const QString variant = QString::fromLatin1(turbo ? LocalModels::coreMLTurboVariant : LocalModels::coreMLLargeV3Variant);
    const LocalModelRepo repo{hubs.coreMLConversions, hubs.coreMLConversions};
    std::vector<LocalModelFile> result;
    for (const VariantEntry &entry : variantEntries) {
        const QString path = variant + QLatin1Char('/') + QString::fromLatin1(entry.name);
        result.push_back(LocalModelFile{path, turbo ? entry.turbo : entry.largeV3, repo, path, std::nullopt});
    }
    const std::array<std::pair<const char *, qint64>, 3> tokenizer{{
        {"tokenizer.json", 2480617}, {"tokenizer_config.json", 282843}, {"config.json", 1272}}};
    // The tokenizer comes from its own repository, where the files lie at the top level, so only
    // the local path gets the folder prefix. That prefix also keeps its config.json (1272 bytes)
    // from colliding with the variant's. Both CoreML models use these same local files, so once
    // one model has them, missingBytes() no longer counts their 2764732 bytes for the other.
    for (const auto &[name, size] : tokenizer) {
        const QString remote = QString::fromLatin1(name);
        result.push_back(LocalModelFile{QStringLiteral("tokenizer-large-v3/") + remote, size, hubs.tokenizer, remote,
                                        std::nullopt});
    }
    return result;
}

// Meant for the two large whisper.cpp models only: any id other than whisperCppLargeV3 gets the
// Large v2 wording. Returns nothing when the model may run.
std::optional<LocalizedMessage> memoryReason(LocalModelID id)
{
    const quint64 bytes = LocalModelEnvironment::current().physicalMemoryBytes();
    // Zero means the memory size could not be read; the model is then offered rather than blocked
    // on a guess.
    if (bytes == 0)
        return std::nullopt;
    const double gigabytes = static_cast<double>(bytes) / 1073741824.0;
    if (gigabytes >= 12.0)
        return std::nullopt;
    // Rounded for display only, after the comparison: 7.6 is shown as 8.
    const LocalizedMessage rounded = verbatimMessage(QString::number(static_cast<qint64>(std::round(gigabytes))));
    return id == LocalModelID::whisperCppLargeV3
        ? localizedMessageFormat("这台电脑内存约 %1$@ GB，完整版需要 12 GB 以上，请改用 Turbo", {rounded})
        : localizedMessageFormat("这台电脑内存约 %1$@ GB，Large v2 需要 12 GB 以上，请改用 Turbo", {rounded});
}

} // namespace

// Like the label and tag below, this treats every value except huggingFace as ModelScope, so a
// third source would need a change in all three functions.
QString sourceRawValue(LocalModelSource source)
{
    return source == LocalModelSource::huggingFace ? QStringLiteral("huggingFace") : QStringLiteral("modelScope");
}

QString sourceLabel(LocalModelSource source)
{
    return source == LocalModelSource::huggingFace ? QStringLiteral("Hugging Face") : QStringLiteral("ModelScope");
}

QString sourceTag(LocalModelSource source)
{
    return source == LocalModelSource::huggingFace ? QStringLiteral("hf") : QStringLiteral("ms");
}

bool ModelHubSettings::isAcceptedAddress(const QUrl &url)
{
    return LoopbackOrHttps::isAllowed(url);
}

// Returns nothing when the repository has no name for this source, when the host address is not
// accepted, or when the result is not a valid URL. The hub settings are read on each call, so a
// changed host applies to the next address built.
std::optional<QUrl> LocalModelRepo::downloadURL(const QString &path, LocalModelSource source) const
{
    const ModelHubSettings hubs = LocalModelEnvironment::current().hubs;
    const QString repository = source == LocalModelSource::huggingFace ? huggingFace : modelScope;
    QUrl base = source == LocalModelSource::huggingFace ? hubs.huggingFaceHost : hubs.modelScopeHost;
    if (repository.isEmpty() || !ModelHubSettings::isAcceptedAddress(base))
        return std::nullopt;
    // Slashes stay as they are so that subfolders remain path segments; other reserved characters
    // are escaped.
    QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    if (encoded.isEmpty())
        encoded = path;
    // A host may carry a path of its own, so it is kept and its trailing slashes dropped to avoid
    // a double one. With base path "/mirror/", repository "a/b" and file "x y.bin", the Hugging
    // Face path becomes "/mirror/a/b/resolve/main/x%20y.bin".
    QString basePath = base.path(QUrl::FullyEncoded);
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    const QString suffix = source == LocalModelSource::huggingFace
        ? QStringLiteral("/") + repository + QStringLiteral("/resolve/main/") + encoded
        : QStringLiteral("/models/") + repository + QStringLiteral("/resolve/master/") + encoded;
    // The path is already percent-encoded here; a mode that expects decoded text would escape the
    // percent signs a second time.
    base.setPath(basePath + suffix, QUrl::StrictMode);
    if (!base.isValid())
        return std::nullopt;
    return base;
}

QString LocalModelFile::remotePathFor(LocalModelSource which) const
{
    if (which == LocalModelSource::modelScope && modelScopePath)
        return *modelScopePath;
    return remotePath;
}

LocalModelEnvironment LocalModelEnvironment::systemDefaults()
{
    LocalModelEnvironment environment;
    environment.physicalMemoryBytes = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        return pages > 0 && pageSize > 0 ? static_cast<quint64>(pages) * static_cast<quint64>(pageSize) : quint64(0);
    };
    environment.availableBytes = [](const QString &path) -> std::optional<qint64> {
        struct statvfs fs {};
        if (statvfs(QFile::encodeName(path).constData(), &fs) != 0)
            return std::nullopt;
        // f_bavail counts the blocks an unprivileged process may use, in units of f_frsize, so
        // space reserved for root is left out.
        return static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_frsize);
    };
    environment.modelsRoot = [] {
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // Never a fixed name in the shared temporary folder: only this
        // process's own one will do.
        if (base.isEmpty())
            base = PrivateTemporaryFolder::path().value_or(QString());
        return QDir(base).filePath(QStringLiteral("Klemvo/Models"));
    };
    // The kernel release stands for the system build here, read once per process, with "0.0.0"
    // when uname gives nothing.
    environment.osBuild = [] {
        static const QString build = [] {
            struct utsname name {};
            if (uname(&name) == 0 && name.release[0] != '\0')
                return QString::fromLocal8Bit(name.release);
            return QStringLiteral("0.0.0");
        }();
        return build;
    };
    return environment;
}

// The copy lets callers run the environment's functions after the lock is released, so a slow disk
// query does not hold up other threads.
LocalModelEnvironment LocalModelEnvironment::current()
{
    std::lock_guard lock(environmentMutex);
    return storedEnvironment();
}

void LocalModelEnvironment::setCurrent(const LocalModelEnvironment &environment)
{
    std::lock_guard lock(environmentMutex);
    storedEnvironment() = environment;
}

namespace LocalModels {

const QList<LocalModelID> &allCases()
{
    static const QList<LocalModelID> cases{
        LocalModelID::whisperCppLargeV3Turbo, LocalModelID::whisperCppLargeV3, LocalModelID::whisperCppLargeV2,
        LocalModelID::whisperCppMedium,       LocalModelID::coreMLLargeV3Turbo, LocalModelID::coreMLLargeV3,
        LocalModelID::senseVoice,             LocalModelID::hymt2};
    return cases;
}

// Takes the first seven entries, which leaves out the translation model. This depends on hymt2
// staying last in allCases(); a new recognition model must go before it and the count must grow.
const QList<LocalModelID> &recognitionModels()
{
    static const QList<LocalModelID> cases = allCases().mid(0, 7);
    return cases;
}

QString rawValue(LocalModelID id) { return QString::fromUtf8(row(id).raw); }

// The match is exact and case-sensitive, and an unknown string gives nothing instead of a default
// model.
std::optional<LocalModelID> fromRawValue(const QString &raw)
{
    for (LocalModelID id : allCases()) {
        if (rawValue(id) == raw)
            return id;
    }
    return std::nullopt;
}

QString folderName(LocalModelID id) { return QString::fromUtf8(row(id).folder); }
QString engineIdentifier(LocalModelID id) { return QString::fromUtf8(row(id).engine); }
QString modelName(LocalModelID id) { return QString::fromUtf8(row(id).model); }

QString displayName(LocalModelID id) { return displayNameMessage(id).text(); }

LocalizedMessage displayNameMessage(LocalModelID id)
{
    switch (id) {
    case LocalModelID::whisperCppLargeV3Turbo:
        return localizedMessage("whisper.cpp · Large v3 Turbo（推荐）");
    case LocalModelID::whisperCppLargeV3:
        return localizedMessage("whisper.cpp · Large v3 完整版");
    case LocalModelID::whisperCppLargeV2:
        return localizedMessage("whisper.cpp · Large v2");
    case LocalModelID::whisperCppMedium:
        return localizedMessage("whisper.cpp · Medium");
    case LocalModelID::coreMLLargeV3Turbo:
        return verbatimMessage(QStringLiteral("CoreML · Large v3 Turbo"));
    case LocalModelID::coreMLLargeV3:
        return verbatimMessage(QStringLiteral("CoreML · Large v3"));
    case LocalModelID::senseVoice:
        return localizedMessage("多语增强（中/粤/英/日/韩）");
    // Leaving the switch here gives the translation model the final return, which also covers a
    // value outside the enum.
    case LocalModelID::hymt2:
        break;
    }
    return localizedMessage("Hy-MT2 离线翻译模型（1.8B）");
}

QString summary(LocalModelID id)
{
    switch (id) {
    case LocalModelID::whisperCppLargeV3Turbo:
        return localized("速度快、准确率高，大多数视频选它就行");
    case LocalModelID::whisperCppLargeV3:
        return localized("准确率最高，速度明显慢，需要 12 GB 以上内存");
    case LocalModelID::whisperCppLargeV2:
        return localized("比 Turbo 慢、比完整版快，需要 12 GB 以上内存");
    case LocalModelID::whisperCppMedium:
        return localized("文件小，速度接近 Turbo");
    case LocalModelID::coreMLLargeV3Turbo:
        return localized("Apple 神经网络引擎加速，省电、发热低");
    case LocalModelID::coreMLLargeV3:
        return localized("Apple 神经网络引擎加速，准确率更高");
    case LocalModelID::senseVoice:
        return localized("普通话、粤语、中英混说、日语、韩语识别更准");
    case LocalModelID::hymt2:
        break;
    }
    return localized("腾讯官方翻译模型，本机离线运行，不联网、不产生费用");
}

// The sizes are what downloaded files are compared with, so a replaced remote file needs its new
// size here. Each whisper.cpp model must keep its model file first, because whisperCppModelPath()
// takes the front entry.
std::vector<LocalModelFile> files(LocalModelID id)
{
    const ModelHubSettings hubs = LocalModelEnvironment::current().hubs;
    switch (id) {
    case LocalModelID::whisperCppLargeV3Turbo:
        return {plainFile(QStringLiteral("ggml-large-v3-turbo.bin"), 1624555275, hubs.whisperCpp)};
    case LocalModelID::whisperCppLargeV3:
        return {plainFile(QStringLiteral("ggml-large-v3.bin"), 3095033483, hubs.whisperCpp)};
    case LocalModelID::whisperCppLargeV2:
        return {plainFile(QStringLiteral("ggml-large-v2.bin"), 3094623691, hubs.whisperCpp, QStringLiteral("ggml-large.bin"))};
    case LocalModelID::whisperCppMedium:
        return {plainFile(QStringLiteral("ggml-medium.bin"), 1533763059, hubs.whisperCpp)};
    case LocalModelID::coreMLLargeV3Turbo:
        return coreMLFiles(true, hubs);
    case LocalModelID::coreMLLargeV3:
        return coreMLFiles(false, hubs);
    case LocalModelID::senseVoice:
        return {plainFile(QStringLiteral("model.int8.onnx"), 239233841, hubs.senseVoice),
                plainFile(QStringLiteral("tokens.txt"), 315894, hubs.senseVoice)};
    case LocalModelID::hymt2:
        return {plainFile(QStringLiteral("Hy-MT2-1.8B-Q4_K_M.gguf"), 1133080448, hubs.hymt2)};
    }
    return {};
}

qint64 totalBytes(LocalModelID id)
{
    qint64 total = 0;
    for (const LocalModelFile &file : files(id))
        total += file.size;
    return total;
}

// A file of the wrong size counts in full, not by the bytes it lacks, and an absent one has no
// size and so never matches. For senseVoice with only tokens.txt in place the result is 239233841
// of 239549735 bytes.
qint64 missingBytes(LocalModelID id)
{
    qint64 missing = 0;
    for (const LocalModelFile &file : files(id)) {
        if (fileSize(filePath(id, file)) != file.size)
            missing += file.size;
    }
    return missing;
}

QString modelsRootPath() { return LocalModelEnvironment::current().modelsRoot(); }

QString modelFolder(LocalModelID id) { return QDir(modelsRootPath()).filePath(folderName(id)); }

QString filePath(LocalModelID id, const LocalModelFile &file) { return QDir(modelFolder(id)).filePath(file.relativePath); }

// No value means the path does not exist, which differs from 0 for an empty file.
std::optional<qint64> fileSize(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return info.size();
}

LocalizedMessage coreMLUnavailableMessage()
{
    return localizedMessage("CoreML 模型只能在 macOS 上运行，Linux 上无法使用");
}

// No value means nothing speaks against the model; it does not say that its files are downloaded.
std::optional<LocalizedMessage> unavailableReason(LocalModelID id)
{
    switch (id) {
    case LocalModelID::whisperCppLargeV3:
    case LocalModelID::whisperCppLargeV2:
        return memoryReason(id);
    case LocalModelID::coreMLLargeV3Turbo:
    case LocalModelID::coreMLLargeV3:
        return coreMLUnavailableMessage();
    default:
        return std::nullopt;
    }
}

// SenseVoice has a single model, so its engine name alone decides and the model text is ignored.
// Searching only the recognition models matters: hymt2 has an empty engine and model name, and two
// empty strings would otherwise select it.
std::optional<LocalModelID> fromChoice(const QString &engine, const QString &model)
{
    for (LocalModelID id : recognitionModels()) {
        if (engine != engineIdentifier(id))
            continue;
        if (id == LocalModelID::senseVoice || model == modelName(id))
            return id;
    }
    return std::nullopt;
}

// Gives the place where the file belongs without checking that it is there.
std::optional<QString> whisperCppModelPath(LocalModelID id)
{
    switch (id) {
    case LocalModelID::whisperCppLargeV3Turbo:
    case LocalModelID::whisperCppLargeV3:
    case LocalModelID::whisperCppLargeV2:
    case LocalModelID::whisperCppMedium:
        return filePath(id, files(id).front());
    default:
        return std::nullopt;
    }
}

std::optional<QString> hymt2ModelFilePath(LocalModelID id)
{
    if (id != LocalModelID::hymt2)
        return std::nullopt;
    // This name must stay equal to the one in files(), or the path would point beside the
    // downloaded model.
    return QDir(modelFolder(id)).filePath(QStringLiteral("Hy-MT2-1.8B-Q4_K_M.gguf"));
}

bool prefersGreedyDecoding(LocalModelID id)
{
    return id == LocalModelID::whisperCppLargeV2 || id == LocalModelID::whisperCppMedium;
}

std::optional<QString> sileroVADModelPath()
{
    // The application folder is known only once a QCoreApplication exists.
    if (!QCoreApplication::instance())
        return std::nullopt;
    const QDir applicationDir(QCoreApplication::applicationDirPath());
    // Beside the program, in its build tree, or where the installation puts it.
    for (const QString &candidate : {applicationDir.filePath(QStringLiteral("silero_vad.onnx")),
                                     applicationDir.filePath(QStringLiteral("share/klemvo/silero_vad.onnx")),
                                     applicationDir.filePath(QStringLiteral("../share/klemvo/silero_vad.onnx"))}) {
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return std::nullopt;
}

QStringList outdatedVersionPaths(LocalModelID id)
{
    if (id != LocalModelID::coreMLLargeV3Turbo)
        return {};
    return {QDir(modelFolder(id)).filePath(QStringLiteral("openai_whisper-large-v3-v20240930_turbo_632MB"))};
}

// True when the current files are incomplete and an earlier version's folder is still there, which
// tells an update from a model that was never downloaded. The first file that does not match
// settles the answer; if all match, a leftover old folder does not matter.
bool needsRedownloadAfterUpdate(LocalModelID id)
{
    for (const LocalModelFile &file : files(id)) {
        if (fileSize(filePath(id, file)) == file.size)
            continue;
        for (const QString &path : outdatedVersionPaths(id)) {
            if (QFileInfo::exists(path))
                return true;
        }
        return false;
    }
    return false;
}

// The folder may not exist before the first download, and statvfs fails on a missing path, so the
// nearest existing ancestor is measured instead. If "/data/a/b" is wanted and only "/data" exists,
// two steps up reach it.
std::optional<qint64> freeDiskBytes(const QString &path)
{
    // Cleaning removes a trailing slash, so each step up really drops one folder.
    QString current = QDir::cleanPath(QDir(path).absolutePath());
    // Stops at a path with a single slash; if even "/data" is missing, the root below takes over.
    while (!QFileInfo::exists(current) && current.count(QLatin1Char('/')) >= 2)
        current = QFileInfo(current).path();
    if (!QFileInfo::exists(current)) {
        if (QFileInfo::exists(QStringLiteral("/")))
            current = QStringLiteral("/");
    }
    return LocalModelEnvironment::current().availableBytes(current);
}

std::optional<qint64> freeDiskBytes() { return freeDiskBytes(modelsRootPath()); }

QString currentOSBuild() { return LocalModelEnvironment::current().osBuild(); }

// Entries have the form variant|build, so after a kernel update the old entry no longer matches
// and the variant counts as unprepared again. A missing list counts as empty.
bool isCoreMLVariantPrepared(const QString &variant, SettingsStore &defaults)
{
    const QStringList list = defaults.stringListValue(QStringLiteral("LocalAICoreMLPreparedVariants")).value_or(QStringList{});
    return list.contains(variant + QLatin1Char('|') + currentOSBuild());
}

void markCoreMLVariantPrepared(const QString &variant, SettingsStore &defaults)
{
    QStringList list = defaults.stringListValue(QStringLiteral("LocalAICoreMLPreparedVariants")).value_or(QStringList{});
    const QString entry = variant + QLatin1Char('|') + currentOSBuild();
    // Marking twice leaves the list unwritten. Entries of earlier builds are kept, so going back
    // to one finds its variant still marked.
    if (list.contains(entry))
        return;
    list << entry;
    defaults.setStringList(QStringLiteral("LocalAICoreMLPreparedVariants"), list);
}

} // namespace LocalModels

// Returns the same constants that coreMLFiles() puts at the start of its paths, so the result is
// also the variant's folder name inside modelFolder(id).
std::optional<QString> LocalModels::coreMLVariant(LocalModelID id)
{
    if (id == LocalModelID::coreMLLargeV3Turbo)
        return QString::fromLatin1(coreMLTurboVariant);
    if (id == LocalModelID::coreMLLargeV3)
        return QString::fromLatin1(coreMLLargeV3Variant);
    return std::nullopt;
}
