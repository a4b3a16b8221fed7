/*
 * Opens ONNX Runtime and then the sherpa-onnx C API with dlopen, fills a table of function
 * pointers by symbol name, and hands the table out only when the library reports the release the
 * record declarations match. load() does this work without touching kept state; loaded() runs it
 * once under a mutex and keeps what came out. Failures are returned as a LocalAIError with
 * localized text, and the technical cause of a failed open, symbol or version check goes to the
 * log. Neither library is closed again, so the pointers stay valid for the rest of the process.
 */
#include "recognition/SherpaOnnxLibrary.h"

#include "services/KlemvoLogger.h"
#include "services/Localization.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <dlfcn.h>

namespace {

constexpr const char *runtimeFile = "libonnxruntime.so";
constexpr const char *apiFile = "libsherpa-onnx-c-api.so";

// Call it straight after the failed dlopen: dlerror() reports the latest failure and clears it, so
// another dl call in between would lose the reason.
LocalAIError openFailure(const SherpaOnnxLibrary::LogFunction &log)
{
    const char *reason = dlerror();
    log(KlemvoLogger::Level::error,
                                QStringLiteral("sherpa-onnx 加载失败：") +
                                    QString::fromUtf8(reason ? reason : "dlopen failed"));
    return LocalAIError::modelUnavailable(localizedMessage("多语增强组件加载失败，请改用 whisper.cpp"));
}

LocalAIError wrongVersion()
{
    return LocalAIError::modelUnavailable(localizedMessage("多语增强组件版本不对，请重新安装 Klemvo"));
}

// F is deduced from the table's field, so the cast yields the declared pointer type. dlsym knows
// names only, so a signature in SherpaOnnxAPI that differs from the library's goes unnoticed here.
template <typename F>
bool lookUp(void *handle, const char *symbol, F &field)
{
    void *address = dlsym(handle, symbol);
    if (!address)
        return false;
    field = reinterpret_cast<F>(address);
    return true;
}

} // namespace

SherpaOnnxLibrary &SherpaOnnxLibrary::shared()
{
    // Never destroyed: the exit hook may still unload the engine through it.
    static SherpaOnnxLibrary *library = new SherpaOnnxLibrary(privateLibraryFolder());
    return *library;
}

SherpaOnnxLibrary::SherpaOnnxLibrary(QString folder, LogFunction log)
    : folder_(std::move(folder))
    , log_(std::move(log))
{
    // Calling an empty std::function throws, so the default goes in here and load() can use log_
    // unchecked.
    if (!log_)
        log_ = [](KlemvoLogger::Level level, const QString &message) { KlemvoLogger::localAI().log(level, message); };
}

QString SherpaOnnxLibrary::privateLibraryFolder()
{
    // applicationDirPath() needs the application object. shared() asks for the folder once, so its
    // first call must come after that object exists, or the empty folder stays for the whole
    // process.
    if (!QCoreApplication::instance())
        return {};
    const QDir applicationDir(QCoreApplication::applicationDirPath());
    // Beside the program, in the build tree's lib/klemvo, or where the
    // installation puts it.
    for (const QString &candidate :
         {applicationDir.path(), applicationDir.filePath(QStringLiteral("lib/klemvo")),
          applicationDir.filePath(QStringLiteral(KLEMVO_PRIVATE_LIB_FROM_PROGRAM))}) {
        // Only the C API file decides; a missing runtime shows up later, in load(). The canonical
        // path is absolute, as load() demands.
        if (QFileInfo(QDir(candidate).filePath(QString::fromLatin1(apiFile))).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

SherpaOnnxLoadOutcome SherpaOnnxLibrary::load() const
{
    if (folder_.isEmpty() || !QDir::isAbsolutePath(folder_) || !QFileInfo(folder_).isDir())
        return LocalAIError::modelUnavailable(localizedMessage("多语增强组件缺失，请重新安装 Klemvo"));
    const QDir folder(folder_);
    // Absolute paths only: dlopen searches the library path for a bare name.
    const QByteArray runtimePath = QFile::encodeName(folder.absoluteFilePath(QString::fromLatin1(runtimeFile)));
    const QByteArray apiPath = QFile::encodeName(folder.absoluteFilePath(QString::fromLatin1(apiFile)));
    // The C API resolves ONNX Runtime's symbols through the global scope.
    if (!dlopen(runtimePath.constData(), RTLD_NOW | RTLD_GLOBAL))
        return openFailure(log_);
    // RTLD_NOW resolves the functions at once, so a missing one fails here and not in the middle
    // of a recognition. RTLD_LOCAL keeps these symbols out of the global scope; they are reached
    // through the handle.
    void *api = dlopen(apiPath.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!api)
        return openFailure(log_);

    SherpaOnnxAPI f;
    // Stops at the first missing symbol; the partly filled table is then dropped.
    const bool found = lookUp(api, "SherpaOnnxCreateOfflineRecognizer", f.createOfflineRecognizer)
        && lookUp(api, "SherpaOnnxDestroyOfflineRecognizer", f.destroyOfflineRecognizer)
        && lookUp(api, "SherpaOnnxCreateOfflineStream", f.createOfflineStream)
        && lookUp(api, "SherpaOnnxDestroyOfflineStream", f.destroyOfflineStream)
        && lookUp(api, "SherpaOnnxAcceptWaveformOffline", f.acceptWaveformOffline)
        && lookUp(api, "SherpaOnnxDecodeOfflineStream", f.decodeOfflineStream)
        && lookUp(api, "SherpaOnnxGetOfflineStreamResult", f.getOfflineStreamResult)
        && lookUp(api, "SherpaOnnxDestroyOfflineRecognizerResult", f.destroyOfflineRecognizerResult)
        && lookUp(api, "SherpaOnnxCreateVoiceActivityDetector", f.createVoiceActivityDetector)
        && lookUp(api, "SherpaOnnxDestroyVoiceActivityDetector", f.destroyVoiceActivityDetector)
        && lookUp(api, "SherpaOnnxVoiceActivityDetectorAcceptWaveform", f.vadAcceptWaveform)
        && lookUp(api, "SherpaOnnxVoiceActivityDetectorEmpty", f.vadEmpty)
        && lookUp(api, "SherpaOnnxVoiceActivityDetectorDetected", f.vadDetected)
        && lookUp(api, "SherpaOnnxVoiceActivityDetectorPop", f.vadPop)
        && lookUp(api, "SherpaOnnxVoiceActivityDetectorClear", f.vadClear)
        && lookUp(api, "SherpaOnnxVoiceActivityDetectorFront", f.vadFront)
        && lookUp(api, "SherpaOnnxDestroySpeechSegment", f.destroySpeechSegment)
        && lookUp(api, "SherpaOnnxVoiceActivityDetectorReset", f.vadReset)
        && lookUp(api, "SherpaOnnxVoiceActivityDetectorFlush", f.vadFlush);
    if (!found) {
        log_(KlemvoLogger::Level::error, QStringLiteral("sherpa-onnx 缺符号"));
        return wrongVersion();
    }
    // Our declarations of the records match one release only.
    const char *(*versionOf)() = nullptr;
    // Asked before any record is passed to the library. The match is exact, so "1.13.5" is refused
    // as well, and a missing version function counts as a wrong version.
    const char *version = lookUp(api, "SherpaOnnxGetVersionStr", versionOf) ? versionOf() : nullptr;
    if (!version || std::strcmp(version, requiredVersion) != 0) {
        log_(KlemvoLogger::Level::error, QStringLiteral("sherpa-onnx 版本不对：") +
                                        QString::fromUtf8(version ? version : "?"));
        return wrongVersion();
    }
    return f;
}

SherpaOnnxLoadOutcome SherpaOnnxLibrary::loaded()
{
    // Held during the load, so a second caller waits and gets the same outcome instead of opening
    // the libraries again.
    std::lock_guard guard(lock_);
    if (!loaded_)
        loaded_ = load();
    return *loaded_;
}

std::optional<SherpaOnnxLoadOutcome> SherpaOnnxLibrary::loadedIfTried()
{
    // An empty optional means nobody has tried yet; a failed attempt comes back as a LocalAIError
    // inside it.
    std::lock_guard guard(lock_);
    return loaded_;
}
