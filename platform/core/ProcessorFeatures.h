#pragma once

// What of the processor the program's own cryptography uses: the SHA extensions for deriving the
// database key, the AES instructions for its pages.
struct ProcessorFeatures {
    bool shaExtensions = false;
    bool aesInstructions = false;

    // This processor's, unless a test stands others in (ScopedOverride) to take the way of processors
    // without them.
    static const ProcessorFeatures& current();
};
