/* A stand-in for the sherpa-onnx C API with the loader's symbols; which
   ones exist and the version it reports are chosen at build time. */
#define EXPORT __attribute__((visibility("default")))
#define STUB(name) EXPORT void name(void) {}

STUB(SherpaOnnxCreateOfflineRecognizer)
STUB(SherpaOnnxDestroyOfflineRecognizer)
STUB(SherpaOnnxCreateOfflineStream)
STUB(SherpaOnnxDestroyOfflineStream)
STUB(SherpaOnnxAcceptWaveformOffline)
STUB(SherpaOnnxDecodeOfflineStream)
STUB(SherpaOnnxGetOfflineStreamResult)
STUB(SherpaOnnxDestroyOfflineRecognizerResult)
STUB(SherpaOnnxCreateVoiceActivityDetector)
STUB(SherpaOnnxDestroyVoiceActivityDetector)
STUB(SherpaOnnxVoiceActivityDetectorAcceptWaveform)
STUB(SherpaOnnxVoiceActivityDetectorEmpty)
STUB(SherpaOnnxVoiceActivityDetectorDetected)
STUB(SherpaOnnxVoiceActivityDetectorPop)
STUB(SherpaOnnxVoiceActivityDetectorClear)
STUB(SherpaOnnxVoiceActivityDetectorFront)
STUB(SherpaOnnxDestroySpeechSegment)
STUB(SherpaOnnxVoiceActivityDetectorReset)
#ifndef FAKE_SHERPA_WITHOUT_FLUSH
STUB(SherpaOnnxVoiceActivityDetectorFlush)
#endif

EXPORT const char *SherpaOnnxGetVersionStr(void) { return FAKE_SHERPA_VERSION; }
