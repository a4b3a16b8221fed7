#pragma once

class CueFindReplace;
class CueListViewState;
class CueTimeShift;
class SubtitleBurnStyle;
class SubtitleSplit;
class SubtitleState;
class SubtitleTranslationRun;

// One file's subtitle document with the parts beside it, as the views are
// handed them: each view takes the parts it shows by name, and only the
// document itself for its own cues and signals. This is where a view
// builder turns a document into its parts; no view reaches a part through
// the document. References into the document: valid while it lives.
struct SubtitleDocumentParts {
    SubtitleState &document;
    SubtitleSplit &split;
    SubtitleTranslationRun &translation;
    SubtitleBurnStyle &burnStyle;
    CueListViewState &cueList;
    CueFindReplace &findReplace;
    CueTimeShift &timeShift;

    static SubtitleDocumentParts of(SubtitleState &document);
};
