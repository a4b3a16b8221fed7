/*
 * Fills the engine's function table with the whisper.cpp functions linked into the program.
 */
#include "recognition/WhisperCppFunctions.h"

WhisperCppFunctions WhisperCppFunctions::linked()
{
    // Entries start out null and the engine calls them unchecked, so a new table member needs its
    // assignment here too.
    WhisperCppFunctions f;
    f.contextDefaultParams = whisper_context_default_params;
    f.initFromFileWithParams = whisper_init_from_file_with_params;
    f.free = whisper_free;
    f.fullDefaultParams = whisper_full_default_params;
    f.full = whisper_full;
    f.pcmToMel = whisper_pcm_to_mel;
    f.langAutoDetect = whisper_lang_auto_detect;
    f.langStr = whisper_lang_str;
    f.fullNSegments = whisper_full_n_segments;
    f.fullLangId = whisper_full_lang_id;
    f.fullGetSegmentText = whisper_full_get_segment_text;
    f.fullGetSegmentT0 = whisper_full_get_segment_t0;
    f.fullGetSegmentT1 = whisper_full_get_segment_t1;
    return f;
}
