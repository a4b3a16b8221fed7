/* Stands in for ONNX Runtime: the loader only needs it to open. */
__attribute__((visibility("default"))) int FakeOnnxRuntimePresent(void) { return 1; }
