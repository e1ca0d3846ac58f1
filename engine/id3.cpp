/*
 * Builds the engine's fixed error messages that need a file name, version text or reason spliced
 * in unchanged. Each message ends with an exclamation mark.
 */
#include "engine/id3.h"

std::string OpenFailureMessage(const std::string& fileName) {
    return "Can't open the file " + fileName + "!";
}

std::string WriteFailureMessage(const std::string& fileName) {
    return "Can't write the file " + fileName + "!";
}

// The version text is used as given: "2.5" gives "Unsupported ID3v2 tag version 2.5!".
std::string UnsupportedVersionMessage(const std::string& versionText) {
    return "Unsupported ID3v2 tag version " + versionText + "!";
}

std::string RefusedWriteMessage(const std::string& fileName, const std::string& reason) {
    return "Can't write the file " + fileName + ": " + reason + "!";
}
