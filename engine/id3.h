// The tag interface, the engine's exception and its fixed messages.
#pragma once

#include <string>

// The only exception the engine throws. `message` is the complete English
// text (UTF-8), ready to be shown to the user.
struct TID3Exception {
    std::string message;
};

// What every tag class does. Tag objects are created and destroyed as their
// concrete class, never through this interface, so the destructor is
// protected and not virtual.
class TID3 {
public:
    // Stores `fileName` (UTF-8) in the object, then calls Read.
    virtual void Open(const std::string& fileName) = 0;
    // True when the last Read found a tag of the class's kind.
    virtual bool HasTag() = 0;
    virtual std::string& GetVersion() = 0;
    virtual void Read() = 0;
    virtual void Write() = 0;

protected:
    TID3() = default;
    TID3(const TID3&) = default;
    TID3& operator=(const TID3&) = default;
    ~TID3() = default;
};

// The engine's messages, exactly as the user sees them.
inline constexpr const char* kNoFileMessage = "Does not specify a file!";
inline constexpr const char* kV1YearLengthMessage = "The Year tag must be 4 letters!";
inline constexpr const char* kV1YearDigitsMessage = "The year tag can only include digital number!";
inline constexpr const char* kV1TrackDigitsMessage = "The track tag can only include digital number!";
inline constexpr const char* kV2YearLengthMessage = "The YEAR tag must be 4 letters!";
inline constexpr const char* kFooterAndPaddingMessage =
    "Frame format error:Have tag foot and padding together!";

// "Can't open the file " + fileName + "!"
std::string OpenFailureMessage(const std::string& fileName);
// "Can't write the file " + fileName + "!"
std::string WriteFailureMessage(const std::string& fileName);
// "Unsupported ID3v2 tag version " + versionText + "!"
std::string UnsupportedVersionMessage(const std::string& versionText);
// "Can't write the file " + fileName + ": " + reason + "!", for a write the
// engine refuses before touching the file because it would lose or damage
// something the file holds.
std::string RefusedWriteMessage(const std::string& fileName, const std::string& reason);
