#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "services/LocalizedMessage.h"

#include <functional>
#include <optional>
#include <vector>

class SettingsStore;

// The eight on-device models, in catalogue order; the first seven are the
// recognition models.
enum class LocalModelID {
    whisperCppLargeV3Turbo,
    whisperCppLargeV3,
    whisperCppLargeV2,
    whisperCppMedium,
    coreMLLargeV3Turbo,
    coreMLLargeV3,
    senseVoice,
    hymt2,
};

// The two hubs every model file is mirrored on, in the order they are tried.
enum class LocalModelSource { huggingFace, modelScope };

QString sourceRawValue(LocalModelSource source);
// "Hugging Face" / "ModelScope", as log lines name them.
QString sourceLabel(LocalModelSource source);
// "hf" / "ms", the tag in a partial file's name.
QString sourceTag(LocalModelSource source);
inline const QList<LocalModelSource> &allSources()
{
    static const QList<LocalModelSource> sources{LocalModelSource::huggingFace, LocalModelSource::modelScope};
    return sources;
}

// The repository that holds a file on each hub.
struct LocalModelRepo {
    QString huggingFace;
    QString modelScope;

    // The file's address on that hub; nothing when the hub's host is not an
    // accepted base (see ModelHubSettings) or the repository is unknown.
    std::optional<QUrl> downloadURL(const QString &path, LocalModelSource source) const;
    bool operator==(const LocalModelRepo &) const = default;
};

struct LocalModelFile {
    QString relativePath;
    qint64 size = 0;
    LocalModelRepo source;
    QString remotePath;
    std::optional<QString> modelScopePath;

    QString remotePathFor(LocalModelSource source) const;
    bool operator==(const LocalModelFile &) const = default;
};

// Where the models come from: a deployment setting. The hosts must be https
// (http only on a loopback address, for tests); every download path is made
// from catalogue constants below these bases.
struct ModelHubSettings {
    QUrl huggingFaceHost{QStringLiteral("https://huggingface.co")};
    QUrl modelScopeHost{QStringLiteral("https://www.modelscope.cn")};
    LocalModelRepo whisperCpp{QStringLiteral("ggerganov/whisper.cpp"), QStringLiteral("ostrel/tesselwhisper-ggml-models")};
    LocalModelRepo senseVoice{QStringLiteral("csukuangfj/sherpa-onnx-sense-voice-zh-en-ja-ko-yue-2024-07-17"),
                              QStringLiteral("marsk/sherpa-onnx-sense-voice-zh-en-ja-ko-yue")};
    LocalModelRepo hymt2{QStringLiteral("tencent/Hy-MT2-1.8B-GGUF"), QStringLiteral("Tencent-Hunyuan/Hy-MT2-1.8B-GGUF")};
    LocalModelRepo tokenizer{QStringLiteral("openai/whisper-large-v3"), QStringLiteral("openai-mirror/whisper-large-v3")};
    // The CoreML conversions, one identifier on both hubs. None is published
    // for this platform, where those models cannot run.
    QString coreMLConversions;

    // https, or http to a loopback address.
    static bool isAcceptedAddress(const QUrl &url);
};

// The facts of the machine the catalogue reads. Each is a provider so tests
// can stand in for the machine; the defaults read the real system.
struct LocalModelEnvironment {
    std::function<quint64()> physicalMemoryBytes;
    // The space an unprivileged user may fill on the volume of an existing path.
    std::function<std::optional<qint64>(const QString &existingPath)> availableBytes;
    std::function<QString()> modelsRoot;
    std::function<QString()> osBuild;
    ModelHubSettings hubs;

    static LocalModelEnvironment systemDefaults();
    static LocalModelEnvironment current();
    static void setCurrent(const LocalModelEnvironment &environment);
};

namespace LocalModels {

const QList<LocalModelID> &allCases();
const QList<LocalModelID> &recognitionModels();

QString rawValue(LocalModelID id);
std::optional<LocalModelID> fromRawValue(const QString &raw);

QString folderName(LocalModelID id);
// Empty for hymt2, which no recognition choice selects.
QString engineIdentifier(LocalModelID id);
QString modelName(LocalModelID id);
QString displayName(LocalModelID id);
// The same kept to be written in the interface language when shown.
LocalizedMessage displayNameMessage(LocalModelID id);
QString summary(LocalModelID id);

std::vector<LocalModelFile> files(LocalModelID id);
qint64 totalBytes(LocalModelID id);
// The catalogue sizes of the files not present with exactly that size.
qint64 missingBytes(LocalModelID id);

// XDG data folder + "Klemvo/Models" (not created here).
QString modelsRootPath();
QString modelFolder(LocalModelID id);
QString filePath(LocalModelID id, const LocalModelFile &file);
std::optional<qint64> fileSize(const QString &path);

std::optional<LocalizedMessage> unavailableReason(LocalModelID id);
// Why the CoreML conversions cannot be had here, written when shown.
LocalizedMessage coreMLUnavailableMessage();
std::optional<LocalModelID> fromChoice(const QString &engine, const QString &model);

std::optional<QString> whisperCppModelPath(LocalModelID id);
std::optional<QString> hymt2ModelFilePath(LocalModelID id);
bool prefersGreedyDecoding(LocalModelID id);
std::optional<QString> sileroVADModelPath();

QStringList outdatedVersionPaths(LocalModelID id);
bool needsRedownloadAfterUpdate(LocalModelID id);

// Free space on the volume of `path`, or of its nearest existing ancestor.
std::optional<qint64> freeDiskBytes(const QString &path);
std::optional<qint64> freeDiskBytes();

QString currentOSBuild();
bool isCoreMLVariantPrepared(const QString &variant, SettingsStore &defaults);
void markCoreMLVariantPrepared(const QString &variant, SettingsStore &defaults);

// The variant folder of a CoreML model inside the `coreml` folder; nothing
// for the other models.
std::optional<QString> coreMLVariant(LocalModelID id);

inline constexpr const char *coreMLTurboVariant = "openai_whisper-large-v3-v20240930_626MB";
inline constexpr const char *coreMLLargeV3Variant = "openai_whisper-large-v3_947MB";

} // namespace LocalModels
