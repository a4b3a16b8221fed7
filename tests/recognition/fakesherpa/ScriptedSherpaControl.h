#pragma once

// What the scripted sherpa-onnx stand-in records and how a test steers it.
// Its detector calls a sample loud at |x| >= 0.1, starts a stretch at the
// first loud sample, and hands the stretch over (up to its last loud sample)
// after 16 windows without a loud one, or at a flush. Its recognizer answers
// "n=<sample count>" for any piece that is not digital silence, and the
// language tag the test chose.
struct ScriptedSherpaStats {
    int recognizersCreated;
    int recognizersDestroyed;
    int detectorsCreated;
    int detectorsDestroyed;
    int liveStreams;
    int liveResults;
    int liveSegments;
    long long samplesFed; // to the detector, over the process
    float bufferSeconds;
    int numThreads;
    int featureDim;
    int sampleRate;
    int useItn;
    int detectorWindow;
    float detectorThreshold;
    float detectorMaxSpeech;
    int detectorSampleRate;
    char language[16];
    char decodingMethod[32];
    char provider[16];
    char model[512];
    char tokens[512];
    char detectorModel[512];
    int decodeCount;
    int decodeLengths[64];
};

extern "C" {
void scriptedSherpaReset(void);
// nullptr: the result carries no language at all.
void scriptedSherpaSetLanguageTag(const char *tag);
void scriptedSherpaSetDetectedReported(int reported);
void scriptedSherpaSetFailures(int recognizer, int detector);
void scriptedSherpaStats(ScriptedSherpaStats *stats);
}
